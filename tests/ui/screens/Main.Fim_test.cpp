// The program itself, started on a database with its working pair and a backup due, and ended
// by the signals the system sends at a logout or a shutdown (SIGTERM), when its terminal goes
// (SIGHUP) and from the terminal (SIGINT).
#include "MainViewTestSupport.h"

#include "KV.GuardedApplication.h"
#include "KVTestHttpServer.h"
#include "LW.IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>

namespace {
using namespace mainviewtest;

class ProgramaTest : public MainViewTest
{
protected:
    void SetUp() override
    {
        MainViewTest::SetUp();
        {
            TMainView view;
            primeiraExecucao(view);
            ASSERT_TRUE(KVData::DefaultConnection()->Connected());
            FBanco = QFileInfo(KVData::DefaultConnection()->DatabaseName).canonicalFilePath();
            // "Sair" would ask about it.
            KVData::CreateQuery("update backupconfig set backupautomatico = 'S', datastart = current_date - 7, "
                                "dataprevista = current_date",
                                false)
                ->ExecSQL();
            view.DesconectarBancoDados();
        }
        // The program's configuration is named after it: the window's, with nothing that reaches
        // out to a server.
        const QString ini = TKVApplication::ConfigDirectory() + QStringLiteral("/dovrin.ini");
        QFile::remove(ini);
        ASSERT_TRUE(QFile::copy(TKVApplication::GetInstance()->ConfigFile(), ini));
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        TLWIniFile opcoes(ini);
        const QString ninguem = QStringLiteral("http://127.0.0.1:%1").arg(KVTestHttpServer::UnusedPort());
        opcoes.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("AUTOUPDATE"), QStringLiteral("FALSE"));
        opcoes.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("APIHOST"), ninguem);
        opcoes.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("STARTPAGE"), ninguem + QLatin1Char('/'));
        ASSERT_TRUE(opcoes.UpdateFile());
        // A session of its own: no copy of the program running elsewhere answers its start.
        ASSERT_TRUE(FSessao.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(FSessao.path()).constData(), 0700), 0);
        QFile::remove(TKVGuardedApplication::LogFile());
    }

    QProcessEnvironment Ambiente() const
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), FSessao.path());
        return ambiente;
    }

    // The process holds the database file open.
    bool Aberto(qint64 pid) const
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == FBanco)
                return true;
        return false;
    }

    QString FBanco;
    QTemporaryDir FSessao;
};

} // namespace

TEST_F(ProgramaTest, ASignalOfTheSystemEndsItAsSairDoesWithNoBoxAndTheDatabaseClosed)
{
    for (const int sinal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sinal);
        QProcess programa;
        programa.setProcessEnvironment(Ambiente());
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QStringLiteral(KV_PROGRAMA), QStringList());
        ASSERT_TRUE(programa.waitForStarted(60000));
        // Until it has the database open (or has ended on its own, which fails below).
        ASSERT_TRUE(kvtest::WaitFor(
            [&] { return programa.state() != QProcess::Running || Aberto(programa.processId()); }, 120000));
        // A program that is gone has no id: 0 would signal this whole process group.
        ASSERT_EQ(programa.state(), QProcess::Running);
        ASSERT_GT(programa.processId(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(programa.processId()), sinal), 0);
        ASSERT_TRUE(programa.waitForFinished(120000)) << "it still runs: a box waits for a click";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 0);
        QFile log(TKVGuardedApplication::LogFile());
        EXPECT_FALSE(log.exists()) << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
        QFile::remove(log.fileName());
        // The file opens here at once, and no attachment but this one is on it.
        KVTestDatabase::ConnectDefaultTo(FBanco);
        auto outros = KVData::CreateQuery(QStringLiteral("select count(*) as n from mon$attachments "
                                                         "where mon$attachment_id <> current_connection "
                                                         "and mon$system_flag = 0"),
                                          true);
        EXPECT_EQ(outros->FieldAsInteger(QStringLiteral("n")), 0);
        outros.reset();
        KVTestDatabase::DisconnectDefault();
    }
}
