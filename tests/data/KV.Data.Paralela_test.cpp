#include "KV.Data.Paralela.h"

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KVWorkingDatabaseTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <atomic>

namespace {

class TarefaBancoTest : public KVWorkingDatabaseTest
{
protected:
    // A statement that runs for minutes: the catalogue's fields crossed with themselves.
    static constexpr const char* kSemFim = "select count(*) as qtd from rdb$fields a, rdb$fields b, rdb$fields c, "
                                           "rdb$fields d";

    static int Contar(TKVConnection& conexao, const QString& sql)
    {
        auto q = KVData::CreateQuery(sql, true, &conexao);
        return q->FieldAsInteger(QStringLiteral("qtd"));
    }

    static void EsperarTermino(const TKVTarefaBanco& tarefa, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!tarefa.Terminada() && t.elapsed() < ms)
            QThread::msleep(5);
    }
};

} // namespace

TEST_F(TarefaBancoTest, RunsOnItsOwnAttachmentAndSeesWhatIsCommitted)
{
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("ANA")}});
    int lidos = -1;
    bool outraConexao = false;
    std::atomic_bool avisado{false};
    TKVTarefaBanco tarefa([&](TKVConnection& conexao) {
        outraConexao = &conexao != KVData::DefaultConnection() && conexao.Connected();
        lidos = Contar(conexao, QStringLiteral("select count(*) as qtd from Beneficiario"));
    });
    tarefa.Iniciar([&] { avisado = true; });
    tarefa.Esperar();
    EXPECT_TRUE(tarefa.Terminada());
    EXPECT_TRUE(avisado);
    EXPECT_FALSE(tarefa.Cancelada());
    EXPECT_EQ(tarefa.Erro(), QString());
    EXPECT_TRUE(outraConexao);
    EXPECT_EQ(lidos, 1);
    // The window's connection is left as it was.
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
}

TEST_F(TarefaBancoTest, AFailureIsTheEnginesText)
{
    TKVTarefaBanco tarefa([](TKVConnection& conexao) { Contar(conexao, QStringLiteral("select count(*) as qtd from SemTabela")); });
    tarefa.Iniciar();
    tarefa.Esperar();
    EXPECT_FALSE(tarefa.Cancelada());
    EXPECT_TRUE(tarefa.Erro().contains(QStringLiteral("SEMTABELA"), Qt::CaseInsensitive)) << tarefa.Erro().toStdString();
}

TEST_F(TarefaBancoTest, CancelStopsTheStatementInTheEngine)
{
    std::atomic_bool comecou{false};
    TKVTarefaBanco tarefa([&](TKVConnection& conexao) {
        comecou = true;
        Contar(conexao, QString::fromLatin1(kSemFim));
    });
    tarefa.Iniciar();
    QElapsedTimer t;
    t.start();
    while (!comecou && t.elapsed() < 10000)
        QThread::msleep(5);
    QThread::msleep(300);   // the statement is running in the engine by now
    ASSERT_FALSE(tarefa.Terminada());
    t.restart();
    tarefa.Cancelar();
    EsperarTermino(tarefa, 20000);
    EXPECT_TRUE(tarefa.Terminada());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(tarefa.Cancelada());
    EXPECT_FALSE(tarefa.Erro().isEmpty());
    // A job cancelled before it starts never runs.
    bool rodou = false;
    TKVTarefaBanco antes([&](TKVConnection&) { rodou = true; });
    antes.Cancelar();
    antes.Iniciar();
    antes.Esperar();
    EXPECT_FALSE(rodou);
    EXPECT_TRUE(antes.Cancelada());
}

TEST_F(TarefaBancoTest, ACountArrivesOnTheWindowsThreadAndANewOneReplacesTheOld)
{
    for (int i = 1; i <= 30; ++i)
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", i},
                                                {"ID_OPERADORA", i <= 20 ? kOperadora : QStringLiteral("300001")},
                                                {"NOME", QStringLiteral("NOME %1").arg(i)}});
    TKVContagemParalela contagem;
    QSignalSpy contadas(&contagem, &TKVContagemParalela::Contada);
    QSignalSpy falhas(&contagem, &TKVContagemParalela::Falhou);
    const QStringList sql = {QStringLiteral("select count(*) as total, count(iif(nome like :pNome, 1, null)) as filtro"),
                             QStringLiteral("from Beneficiario where id_operadora = :pOp")};
    // The first, still running its endless twin, is cancelled by the second.
    contagem.Iniciar({QString::fromLatin1(kSemFim)}, {});
    EXPECT_TRUE(contagem.Pendente());
    contagem.Iniciar(sql, {{QStringLiteral("pOp"), kOperadora}, {QStringLiteral("pNome"), QStringLiteral("NOME 1%")}});
    QElapsedTimer t;
    t.start();
    while (contadas.isEmpty() && falhas.isEmpty() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(contadas.size(), 1);
    EXPECT_TRUE(falhas.isEmpty());
    EXPECT_EQ(contadas.first().first().toList(), (QVariantList{20, 11}));
    EXPECT_FALSE(contagem.Pendente());
    // Concluir delivers at once, also before the thread ends; a cancelled count never comes.
    contagem.Iniciar(sql, {{QStringLiteral("pOp"), QStringLiteral("300001")}, {QStringLiteral("pNome"), QStringLiteral("%")}});
    contagem.Concluir();
    ASSERT_EQ(contadas.size(), 2);
    EXPECT_EQ(contadas.at(1).first().toList(), (QVariantList{10, 10}));
    contagem.Iniciar(sql, {{QStringLiteral("pOp"), kOperadora}, {QStringLiteral("pNome"), QStringLiteral("%")}});
    contagem.Cancelar();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(contadas.size(), 2);
    // A failed count says why.
    contagem.Iniciar({QStringLiteral("select count(*) from SemTabela")}, {});
    contagem.Concluir();
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas.first().first().toString().contains(QStringLiteral("SEMTABELA"), Qt::CaseInsensitive));
}

TEST_F(TarefaBancoTest, ClosingTheDatabaseOnTheWindowsThreadEndsEveryJobFirst)
{
    std::atomic_bool comecou{false};
    TKVTarefaBanco tarefa([&](TKVConnection& conexao) {
        comecou = true;
        Contar(conexao, QString::fromLatin1(kSemFim));
    });
    tarefa.Iniciar();
    QElapsedTimer t;
    t.start();
    while (!comecou && t.elapsed() < 10000)
        QThread::msleep(5);
    QThread::msleep(200);
    ASSERT_FALSE(tarefa.Terminada());
    // A backup or a replacement closes the window's connection: no attachment of the job is
    // left open on the file when that returns.
    // A list's count on its way is stopped with it, and not told as a failure.
    TKVContagemParalela contagem;
    QSignalSpy contadas(&contagem, &TKVContagemParalela::Contada);
    QSignalSpy falhas(&contagem, &TKVContagemParalela::Falhou);
    contagem.Iniciar({QString::fromLatin1(kSemFim)}, {});
    KVData::DefaultConnection()->Disconnect();
    EXPECT_TRUE(tarefa.Terminada());
    EXPECT_TRUE(tarefa.Cancelada());
    contagem.Concluir();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(contadas.isEmpty());
    EXPECT_TRUE(falhas.isEmpty());
    EXPECT_FALSE(contagem.Pendente());
    KVData::DefaultConnection()->Connect();
}
