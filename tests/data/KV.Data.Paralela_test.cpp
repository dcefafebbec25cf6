#include "KV.Data.Paralela.h"

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KVWorkingDatabaseTest.h"

#include <QCoreApplication>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <memory>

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
};

} // namespace

TEST_F(TarefaBancoTest, RunsOnItsOwnAttachmentAndSeesWhatIsCommitted)
{
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("ANA")}});
    auto lidos = std::make_shared<std::atomic_int>(-1);
    auto outraConexao = std::make_shared<std::atomic_bool>(false);
    TKVConnection* janela = KVData::DefaultConnection();
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo([=](TKVConnection& conexao, TKVTarefa::TExecucao&) {
        *outraConexao = &conexao != janela && conexao.Connected();
        *lidos = Contar(conexao, QStringLiteral("select count(*) as qtd from Beneficiario"));
    }));
    bool avisado = false;
    QObject contexto;
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(&contexto, [&](const TKVTarefa::TFim&) { avisado = true; });
    ASSERT_TRUE(terminou.wait(20000));
    EXPECT_TRUE(tarefa.Terminada());
    EXPECT_TRUE(avisado);
    EXPECT_FALSE(tarefa.Cancelada());
    EXPECT_EQ(tarefa.Fim().Erro, QString());
    EXPECT_TRUE(*outraConexao);
    EXPECT_EQ(*lidos, 1);
    // The window's connection is left as it was.
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
}

TEST_F(TarefaBancoTest, AFailureIsTheEnginesText)
{
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo(
        [](TKVConnection& conexao, TKVTarefa::TExecucao&) { Contar(conexao, QStringLiteral("select count(*) as qtd from SemTabela")); }));
    tarefa.Iniciar();
    tarefa.Esperar();
    EXPECT_FALSE(tarefa.Cancelada());
    EXPECT_TRUE(tarefa.Fim().Erro.contains(QStringLiteral("SEMTABELA"), Qt::CaseInsensitive)) << tarefa.Fim().Erro.toStdString();
}

TEST_F(TarefaBancoTest, CancelStopsTheStatementInTheEngine)
{
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo(
        [](TKVConnection& conexao, TKVTarefa::TExecucao&) { Contar(conexao, QString::fromLatin1(kSemFim)); }));
    QSignalSpy comecou(&tarefa, &TKVTarefa::ComandoIniciado);
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar();
    // The statement was handed to the engine: a cancel now stops it there, or before it runs.
    ASSERT_TRUE(comecou.wait(20000));
    ASSERT_FALSE(tarefa.Terminada());
    tarefa.Cancelar();
    ASSERT_TRUE(terminou.wait(20000));
    EXPECT_TRUE(tarefa.Cancelada());
    EXPECT_TRUE(tarefa.Fim().Cancelada);
    EXPECT_FALSE(tarefa.Fim().Erro.isEmpty());
    // A job cancelled before it starts never runs.
    bool rodou = false;
    TKVTarefa antes(KVTarefaBanco::NoAnexo([&](TKVConnection&, TKVTarefa::TExecucao&) { rodou = true; }));
    antes.Cancelar();
    antes.Iniciar();
    antes.Esperar();
    EXPECT_FALSE(rodou);
    EXPECT_TRUE(antes.Fim().Cancelada);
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
    ASSERT_TRUE(contadas.wait(20000));
    ASSERT_EQ(contadas.size(), 1);
    EXPECT_TRUE(falhas.isEmpty());
    EXPECT_EQ(contadas.first().first().toList(), (QVariantList{20, 11}));
    EXPECT_FALSE(contagem.Pendente());
    contagem.Iniciar(sql, {{QStringLiteral("pOp"), QStringLiteral("300001")}, {QStringLiteral("pNome"), QStringLiteral("%")}});
    ASSERT_TRUE(contadas.wait(20000));
    ASSERT_EQ(contadas.size(), 2);
    EXPECT_EQ(contadas.at(1).first().toList(), (QVariantList{10, 10}));
    // A cancelled count never comes.
    contagem.Iniciar({QString::fromLatin1(kSemFim)}, {});
    QSignalSpy comecou(contagem.Tarefa(), &TKVTarefa::ComandoIniciado);
    ASSERT_TRUE(comecou.wait(20000));
    contagem.Cancelar();
    EXPECT_TRUE(TKVTarefa::EsperarTodas(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(contadas.size(), 2);
    // A failed count says why.
    contagem.Iniciar({QStringLiteral("select count(*) from SemTabela")}, {});
    ASSERT_TRUE(falhas.wait(20000));
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas.first().first().toString().contains(QStringLiteral("SEMTABELA"), Qt::CaseInsensitive));
}

TEST_F(TarefaBancoTest, ClosingTheDatabaseOnTheWindowsThreadEndsEveryJobFirst)
{
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo(
        [](TKVConnection& conexao, TKVTarefa::TExecucao&) { Contar(conexao, QString::fromLatin1(kSemFim)); }));
    QSignalSpy comecou(&tarefa, &TKVTarefa::ComandoIniciado);
    tarefa.Iniciar();
    ASSERT_TRUE(comecou.wait(20000));
    ASSERT_FALSE(tarefa.Terminada());
    // A backup or a replacement closes the window's connection: no attachment of the job is
    // left open on the file when that returns.
    // A list's count on its way is stopped with it, and not told as a failure.
    TKVContagemParalela contagem;
    QSignalSpy contadas(&contagem, &TKVContagemParalela::Contada);
    QSignalSpy falhas(&contagem, &TKVContagemParalela::Falhou);
    contagem.Iniciar({QString::fromLatin1(kSemFim)}, {});
    QSignalSpy contagemComecou(contagem.Tarefa(), &TKVTarefa::ComandoIniciado);
    ASSERT_TRUE(contagemComecou.wait(20000));
    KVData::DefaultConnection()->Disconnect();
    EXPECT_TRUE(tarefa.Terminada());
    EXPECT_TRUE(tarefa.Cancelada());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(contadas.isEmpty());
    EXPECT_TRUE(falhas.isEmpty());
    EXPECT_FALSE(contagem.Pendente());
    KVData::DefaultConnection()->Connect();
}

// A job's attachment is kept for a later one, never shared by two at once, and closed when its
// job was cancelled or failed (a cancel may still stand in it) or when the database is closed.
TEST_F(TarefaBancoTest, AnAttachmentThatEndedWellServesTheNextJobAndNoOther)
{
    const auto anexo = [](std::function<void(TKVConnection&)> depois = {}) {
        auto id = std::make_shared<std::atomic_int>(0);
        auto tarefa = std::make_unique<TKVTarefa>(
            KVTarefaBanco::NoAnexo([id, depois](TKVConnection& conexao, TKVTarefa::TExecucao&) {
                *id = Contar(conexao, QStringLiteral("select current_connection as qtd from rdb$database"));
                if (depois)
                    depois(conexao);
            }));
        return std::make_pair(std::move(tarefa), id);
    };
    const auto rodar = [&](std::function<void(TKVConnection&)> depois = {}) {
        auto [tarefa, id] = anexo(std::move(depois));
        tarefa->Iniciar();
        tarefa->Esperar();
        return std::make_pair(tarefa->Fim(), id->load());
    };
    const auto [fim1, id1] = rodar();
    ASSERT_TRUE(fim1.Ok());
    const auto [fim2, id2] = rodar();
    EXPECT_EQ(id2, id1) << "the second job reads on the first one's attachment";

    // A job running keeps its attachment: another job at the same time gets one of its own.
    auto [longa, idLonga] = anexo([](TKVConnection& c) { Contar(c, QString::fromLatin1(kSemFim)); });
    QSignalSpy comecou(longa.get(), &TKVTarefa::ComandoIniciado);
    longa->Iniciar();
    ASSERT_TRUE(comecou.wait(20000));
    const auto [fim3, id3] = rodar();
    EXPECT_TRUE(fim3.Ok());
    EXPECT_NE(id3, idLonga->load());
    // Cancelled: its attachment goes, and the next job does not meet the cancel.
    longa->Cancelar();
    longa->Esperar();
    EXPECT_TRUE(longa->Fim().Cancelada);
    const auto [fim4, id4] = rodar();
    EXPECT_TRUE(fim4.Ok()) << fim4.Erro.toStdString();
    EXPECT_NE(id4, idLonga->load());
    // Failed: its attachment goes too.
    const auto [falha, idFalha] = rodar([](TKVConnection& c) { Contar(c, QStringLiteral("select count(*) as qtd from SemTabela")); });
    EXPECT_FALSE(falha.Ok());
    const auto [fim5, id5] = rodar();
    EXPECT_TRUE(fim5.Ok());
    EXPECT_NE(id5, idFalha);

    // Closing the database closes the kept attachments: none is left on the file.
    KVData::DefaultConnection()->Disconnect();
    KVData::DefaultConnection()->Connect();
    auto q = KVData::CreateQuery(
        QStringLiteral("select count(*) as qtd from mon$attachments where mon$attachment_id = %1").arg(id5), true);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("qtd")), 0) << "the kept attachment is closed";
    const auto [fim6, id6] = rodar();
    EXPECT_TRUE(fim6.Ok());
    EXPECT_NE(id6, id5);
}

// Made ahead for the lists when the database opens: the next jobs read on those attachments, which
// have read the tables' descriptions already; closing the database while they are being made
// leaves none of them open on the file.
TEST_F(TarefaBancoTest, AWarmUpLeavesReadyAttachmentsAndClosingTheDatabaseStopsIt)
{
    const QStringList comandos = {QStringLiteral("select first 0 * from Beneficiario"),
                                  QStringLiteral("select first 0 * from Movimento")};
    // The attachments of the program on the file other than the window's own.
    const auto outros = [] {
        QSet<int> ids;
        auto q = KVData::CreateQuery(QStringLiteral("select mon$attachment_id as id from mon$attachments "
                                                    "where mon$attachment_id <> current_connection and mon$system_flag = 0"),
                                     true);
        for (; !q->Eof(); q->Next())
            ids << q->FieldAsInteger(QStringLiteral("id"));
        return ids;
    };
    // A job's attachment, and the catalogue rows the engine read on it to prepare reads of the
    // tables.
    const auto preparar = [] {
        auto id = std::make_shared<std::atomic_int>(0);
        auto catalogo = std::make_shared<std::atomic_int>(-1);
        TKVTarefa tarefa(KVTarefaBanco::NoAnexo([id, catalogo](TKVConnection& conexao, TKVTarefa::TExecucao&) {
            *id = Contar(conexao, QStringLiteral("select current_connection as qtd from rdb$database"));
            *catalogo = KVCatalogoLidoAoPreparar(
                conexao, {QStringLiteral("select nome from Beneficiario where id_operadora = ? order by id_operadora, nome"),
                          QStringLiteral("select nome from Movimento where id_operadora = ? order by nome")});
        }));
        tarefa.Iniciar();
        EXPECT_TRUE(tarefa.Esperar(20000));
        EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
        return std::make_pair(id->load(), catalogo->load());
    };
    // What the measure tells on an attachment of its own that never prepared them.
    const int catalogoFrio = preparar().second;
    EXPECT_GT(catalogoFrio, 0) << "a new attachment reads the tables' descriptions";
    KVData::DefaultConnection()->Disconnect();
    KVData::DefaultConnection()->Connect();

    const QSet<int> antes = outros();
    KVTarefaBanco::Aquecer(comandos);
    ASSERT_TRUE(TKVTarefa::EsperarTodas(20000));
    const QSet<int> aquecidos = outros() - antes;
    ASSERT_FALSE(aquecidos.isEmpty());
    const auto [id, catalogo] = preparar();
    EXPECT_TRUE(aquecidos.contains(id)) << "the job reads on a warmed attachment";
    EXPECT_EQ(catalogo, 0) << "the warmed attachment had read the tables' descriptions";

    // Closing the database while the warm-up makes its attachments: every one is closed when the
    // window's disconnect returns. Repeated until the close met the warm-up under way.
    KVData::DefaultConnection()->Disconnect();
    KVData::DefaultConnection()->Connect();
    bool durante = false;
    for (int tentativa = 0; tentativa < 20 && !durante; ++tentativa) {
        ASSERT_TRUE(outros().subtract(antes).isEmpty());
        KVTarefaBanco::Aquecer(comandos);
        // Until one of its attachments is on the file, while it still runs.
        while (TKVTarefa::EmAndamento() > 0 && outros().subtract(antes).isEmpty()) {
        }
        durante = TKVTarefa::EmAndamento() > 0;
        KVData::DefaultConnection()->Disconnect();
        EXPECT_EQ(TKVTarefa::EmAndamento(), 0);
        KVData::DefaultConnection()->Connect();
        EXPECT_TRUE(outros().subtract(antes).isEmpty()) << "no attachment of the warm-up is left open";
    }
    EXPECT_TRUE(durante) << "the database was closed while a warm-up ran";
    QCoreApplication::processEvents();
}
