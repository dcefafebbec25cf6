// The program's end on the signal the system sends, run in a process of its own (kv_fim_peer).
#include <gtest/gtest.h>

#include "KVTestDatabase.h"
#include "KVTestHttpServer.h"

#include <QProcess>

#include <csignal>

namespace {

// Starts the run and waits until it says it waits for the signal.
bool iniciar(QProcess& fim, const QStringList& argumentos)
{
    fim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fim.start(QStringLiteral(KV_FIM_PEER), argumentos);
    if (!fim.waitForStarted(60000))
        return false;
    while (!fim.canReadLine())
        if (!fim.waitForReadyRead(60000))
            return false;
    return fim.readLine().trimmed() == "pronto";
}

// The system's SIGTERM, and the run's end: false when it did not end normally with 0.
bool terminar(QProcess& fim)
{
    // A run that is gone has no id: 0 would signal this whole process group.
    const qint64 pid = fim.processId();
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGTERM) != 0 || !fim.waitForFinished(120000))
        return false;
    return fim.exitStatus() == QProcess::NormalExit && fim.exitCode() == 0;
}

} // namespace

// The start-up's version check still waits for a server that accepted it and never answers when
// the program ends: the check is cancelled and its thread awaited, and the program's end never
// races it (no abort, no "double free or corruption" from the secure connection's library
// cleaned up at exit under the check).
TEST(FimPrograma, AVersionCheckWaitingForASilentServerEndsWithTheProgram)
{
    const KVTestTls tls;
    int falhas = 0;
    for (int vez = 0; vez < 200; ++vez) {
        KVTestHttpServer silencioso(&tls);
        silencioso.SetHandler([](const KVTestHttpRequest&) {
            KVTestHttpReply calado;
            calado.NeverAnswer = true;
            return calado;
        });
        QProcess fim;
        ASSERT_TRUE(iniciar(fim, {QStringLiteral("versao"), silencioso.BaseUrl(), tls.CAFile()}));
        // The check's request is with the server, which holds it.
        ASSERT_TRUE(kvtest::WaitFor([&] { return silencioso.RequestCount() > 0; }, 60000));
        if (!terminar(fim)) {
            ++falhas;
            ADD_FAILURE() << "run " << vez << ": exit status " << fim.exitStatus() << ", code " << fim.exitCode();
        }
    }
    EXPECT_EQ(falhas, 0);
}

// The engine's client asked to shut down by the signal leaves the database to the program: the
// program's ending still reads it, then closes it itself.
TEST(FimPrograma, OnASignalTheDatabaseStaysOpenForTheProgramsOwnEnding)
{
    KVTestDatabase banco;
    ASSERT_TRUE(banco.IsValid());
    for (int vez = 0; vez < 5; ++vez) {
        QProcess fim;
        ASSERT_TRUE(iniciar(fim, {QStringLiteral("banco"), banco.Path()}));
        ASSERT_TRUE(terminar(fim));
        EXPECT_EQ(fim.readAll().trimmed().toStdString(), "lido") << "run " << vez;
    }
    // No attachment of the runs is left: the file opens here.
    EXPECT_TRUE(banco.Execute(QStringLiteral("create table depois (id integer)"))) << banco.ErrorText().toStdString();
}
