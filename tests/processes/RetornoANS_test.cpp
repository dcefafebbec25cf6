/*
 * Checks how a return's stored records are listed and how a whole return is deleted. The listing
 * tests fill rows for two protocols and for one of the same name in another competence, then read
 * them through TConsultaRetornoRPX, so the expected lists prove the filter and the order together.
 * The delete test runs TExcluiProtocoloRPX as a job while the test's own transaction holds one of
 * the rows, follows the texts the job tells, and then either releases the row or cancels the job.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "KV.Data.Batch.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Tarefa.h"
#include "KVTestFases.h"
#include "RetornoANS.h"
#include "RetornoTestDatabase.h"

namespace {

// Two protocols of the working pair, and one of the same name in another competence, whose rows
// must never show.
class ConsultaRetornoRPXTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        // The base fixture has already added the operator's row for the working competence, so
        // only the other competence's is missing.
        AddOperadora(kOperadora, kOutra);
        // P2 goes in before P1, so a list that comes back as P1, P2 was sorted and did not merely
        // keep the order of insertion.
        for (const char* p : {"P2", "P1"})
            Protocolo(kTrimestre, p);
        Protocolo(kOutra, "P1");
    }
    void Protocolo(const QString& trimestre, const char* protocolo)
    {
        Insert(QStringLiteral("RPX_PROTOCOLO"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", trimestre},
                                                 {"ID_PROTOCOLO", QString::fromLatin1(protocolo)},
                                                 {"NOME_ARQUIVO", QStringLiteral("arquivo-%1.rpx").arg(protocolo)}});
    }
    // A row of a protocol's table: the pair's and protocol's columns and the ones given.
    void Linha(const char* tabela, const QString& trimestre, const char* protocolo, QVariantMap colunas)
    {
        // The map is taken by value, so the caller's copy stays as it was; a key column given by
        // the caller is replaced by the one set here.
        colunas.insert(QStringLiteral("ID_OPERADORA"), kOperadora);
        colunas.insert(QStringLiteral("ID_TRIMESTRE"), trimestre);
        colunas.insert(QStringLiteral("ID_PROTOCOLO"), QString::fromLatin1(protocolo));
        Insert(QString::fromLatin1(tabela), colunas);
    }
    // The named columns of every row, joined by "|".
    static QStringList Valores(const TKVLinhas& linhas, const QStringList& campos)
    {
        QList<int> indices;
        for (const QString& c : campos) {
            // A column missing from the result gives -1 and is reported by its name. EXPECT is
            // used because a gtest ASSERT can't stand in a function that returns a value.
            indices << linhas.Estrutura.indexOf(c);
            EXPECT_GE(indices.last(), 0) << c.toStdString();
        }
        QStringList out;
        for (const auto& l : linhas.Valores) {
            QStringList v;
            for (int i : indices)
                v << l.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }

    static TConsultaRetornoRPX Consulta() { return TConsultaRetornoRPX({kOperadora, kTrimestre}); }

    // A competence other than the working one, "202401": rows stored under it must stay out of the
    // working pair's lists.
    static inline const QString kOutra = QStringLiteral("202402");
};

} // namespace

TEST_F(ConsultaRetornoRPXTest, TheProtocolsOfTheWorkingPairByProtocol)
{
    // The reads keep to the pair they are given, whatever the selection.
    SetWorking(QStringLiteral("300001"), kOutra);
    const TKVLinhas linhas = Consulta().Protocolos();
    EXPECT_EQ(Valores(linhas, {"ID_PROTOCOLO", "ID_TRIMESTRE", "NOME_ARQUIVO"}),
              (QStringList{"P1|202401|arquivo-P1.rpx", "P2|202401|arquivo-P2.rpx"}));
    // Every column, for the page's hidden ones and its date and time.
    EXPECT_EQ(linhas.Estrutura.count(), 6);
    EXPECT_EQ(Valores(TConsultaRetornoRPX({kOperadora, kOutra}).Protocolos(), {"ID_PROTOCOLO", "ID_TRIMESTRE"}),
              QStringList{"P1|202402"});
    // The operator filters as well as the competence: another operator in the same competence gets
    // an empty list, not an error.
    EXPECT_EQ(TConsultaRetornoRPX({QStringLiteral("300001"), kTrimestre}).Protocolos().Count(), 0);
}

TEST_F(ConsultaRetornoRPXTest, TheTotalsOfOneProtocolByMovementKind)
{
    // Kinds go in as 9, 1, 4 and must come out as 1, 4, 9. The expected order can't come from the
    // other columns: by description Cancelamento would lead, and by quantity the result would be
    // 1, 2, 3 instead of 2, 1, 3.
    Linha("RPX_CONSOLIDADO_PROCESSAMENTO", kTrimestre, "P1",
          {{"ID_TIPO_MOVIMENTO", 9}, {"DESCRICAO_MOVIMENTO", "Total"}, {"QUANTIDADE_REGISTROS", 3}});
    Linha("RPX_CONSOLIDADO_PROCESSAMENTO", kTrimestre, "P1",
          {{"ID_TIPO_MOVIMENTO", 1}, {"DESCRICAO_MOVIMENTO", "Inclusão"}, {"QUANTIDADE_REGISTROS", 2}});
    Linha("RPX_CONSOLIDADO_PROCESSAMENTO", kTrimestre, "P1",
          {{"ID_TIPO_MOVIMENTO", 4}, {"DESCRICAO_MOVIMENTO", "Cancelamento"}, {"QUANTIDADE_REGISTROS", 1}});
    Linha("RPX_CONSOLIDADO_PROCESSAMENTO", kTrimestre, "P2",
          {{"ID_TIPO_MOVIMENTO", 2}, {"DESCRICAO_MOVIMENTO", "Outro protocolo"}});
    Linha("RPX_CONSOLIDADO_PROCESSAMENTO", kOutra, "P1",
          {{"ID_TIPO_MOVIMENTO", 3}, {"DESCRICAO_MOVIMENTO", "Outra competência"}});
    const TKVLinhas linhas = Consulta().Consolidado(QStringLiteral("P1"));
    EXPECT_EQ(Valores(linhas, {"DESCRICAO_MOVIMENTO", "QUANTIDADE_REGISTROS"}),
              (QStringList{"Inclusão|2", "Cancelamento|1", "Total|3"}));
    EXPECT_GE(linhas.Estrutura.indexOf(QStringLiteral("PERCENTUAL_ACERTO")), 0);
    // An unknown protocol gives an empty list and does not throw.
    EXPECT_EQ(Consulta().Consolidado(QStringLiteral("P3")).Count(), 0);
}

TEST_F(ConsultaRetornoRPXTest, TheIncludedRecordsByNameAndCode)
{
    // ANA comes first although her code is the highest, so the name sorts before the code; the two
    // named BIA are then told apart by code, B1 before B2, against their order of insertion. The
    // AAA rows of the other protocol and competence would head the list if the filter let them
    // through.
    Linha("RPX_INCLUIDOS", kTrimestre, "P1", {{"ID_BENEFICIARIO", "B2"}, {"CCO", "000000000002"}, {"NOME_BENEFICIARIO", "BIA"}});
    Linha("RPX_INCLUIDOS", kTrimestre, "P1", {{"ID_BENEFICIARIO", "B9"}, {"CCO", "000000000009"}, {"NOME_BENEFICIARIO", "ANA"}});
    Linha("RPX_INCLUIDOS", kTrimestre, "P1", {{"ID_BENEFICIARIO", "B1"}, {"CCO", "000000000001"}, {"NOME_BENEFICIARIO", "BIA"}});
    Linha("RPX_INCLUIDOS", kTrimestre, "P2", {{"ID_BENEFICIARIO", "B5"}, {"NOME_BENEFICIARIO", "AAA"}});
    Linha("RPX_INCLUIDOS", kOutra, "P1", {{"ID_BENEFICIARIO", "B6"}, {"NOME_BENEFICIARIO", "AAA"}});
    const TKVLinhas linhas = Consulta().Incluidos(QStringLiteral("P1"));
    EXPECT_EQ(linhas.Estrutura.count(), 3);
    EXPECT_EQ(Valores(linhas, {"ID_BENEFICIARIO", "CCO", "NOME_BENEFICIARIO"}),
              (QStringList{"B9|000000000009|ANA", "B1|000000000001|BIA", "B2|000000000002|BIA"}));
}

TEST_F(ConsultaRetornoRPXTest, TheRejectedRecordsByIdWithTheirFieldErrorsReadOnce)
{
    // ID 7 is stored before ID 3 to prove the sort. Columns left out of a row are null and read as
    // empty text, hence the adjacent bars in "3||B3".
    Linha("RPX_REJEITADOS", kTrimestre, "P1", {{"ID", 7}, {"ID_BENEFICIARIO", "B7"}, {"NOME", "ZECA"}, {"DESCRICAO_MOVIMENTO", "Inclusão"}});
    Linha("RPX_REJEITADOS", kTrimestre, "P1", {{"ID", 3}, {"ID_BENEFICIARIO", "B3"}, {"NOME", "ANA"}, {"CCO", "000000000003"}});
    Linha("RPX_REJEITADOS", kTrimestre, "P2", {{"ID", 1}, {"NOME", "OUTRO PROTOCOLO"}});
    Linha("RPX_REJEITADOS", kOutra, "P1", {{"ID", 2}, {"NOME", "OUTRA COMPETENCIA"}});
    EXPECT_EQ(Valores(Consulta().Rejeitados(QStringLiteral("P1")),
                      {"ID", "DESCRICAO_MOVIMENTO", "ID_BENEFICIARIO", "CCO", "NOME"}),
              (QStringList{"3||B3|000000000003|ANA", "7|Inclusão|B7||ZECA"}));

    // Stores one field error under a rejected record's ID. The texts are built from the field and
    // error numbers, so a value read from the wrong column shows up in the comparison.
    const auto erro = [this](const QString& trimestre, const char* protocolo, int id, int campo, int codigo) {
        Linha("RPX_REJEITADOS_ERRO", trimestre, protocolo,
              {{"ID", id}, {"CODIGO_CAMPO", campo}, {"DESCRICAO_CAMPO", QStringLiteral("Campo %1").arg(campo)},
               {"VALOR_CAMPO", QStringLiteral("valor %1").arg(campo)}, {"CODIGO_ERRO", codigo},
               {"MENSAGEM_ERRO", QStringLiteral("Erro %1").arg(codigo)}});
    };
    erro(kTrimestre, "P1", 7, 10, 1201);
    erro(kTrimestre, "P1", 3, 11, 1202);
    erro(kTrimestre, "P1", 7, 12, 1203);
    // The same ID 7 under another protocol and another competence: a read filtered by ID alone
    // would add these two errors to the list of P1's record.
    erro(kTrimestre, "P2", 7, 13, 1204);
    erro(kOutra, "P1", 7, 14, 1205);
    // One call returns the errors of the whole protocol grouped by rejected ID: two errors under 7
    // and one under 3, so two keys.
    const QHash<int, QList<TErroRejeitadoRPX>> erros = Consulta().ErrosRejeitados(QStringLiteral("P1"));
    ASSERT_EQ(erros.size(), 2);
    QStringList doSete;
    for (const TErroRejeitadoRPX& e : erros.value(7))
        doSete << QStringLiteral("%1|%2|%3|%4|%5").arg(e.Campo).arg(e.Descricao, e.Valor).arg(e.Codigo).arg(e.Mensagem);
    // Sorted here because the order of the errors within one record is not part of what is
    // checked.
    doSete.sort();
    EXPECT_EQ(doSete, (QStringList{"10|Campo 10|valor 10|1201|Erro 1201", "12|Campo 12|valor 12|1203|Erro 1203"}));
    // Stops the test if the list is empty, since first() needs at least one element.
    ASSERT_EQ(erros.value(3).size(), 1);
    EXPECT_EQ(erros.value(3).first().Codigo, 1202);
    EXPECT_TRUE(Consulta().ErrosRejeitados(QStringLiteral("P3")).isEmpty());
}

TEST_F(ConsultaRetornoRPXTest, AReturnTableThatCannotBeReadThrows)
{
    ApagarTabela(QStringLiteral("RPX_INCLUIDOS"));
    // A failed read must throw: an empty list would look the same as a protocol with no included
    // records.
    EXPECT_THROW(Consulta().Incluidos(QStringLiteral("P1")), EKVDatabaseError);
    // The other lists do not depend on it.
    EXPECT_EQ(Consulta().Protocolos().Count(), 2);
}

namespace {

// A return's delete run as a job on an attachment of its own, one of whose included records
// another transaction holds: the delete's step tells its count and how long it has waited, the
// seconds counting up. Let go, the whole protocol goes; cancelled, the engine's cancel stops
// the held statement and every row stays.
class ExcluiProtocoloRetidoTest : public RetornoDatabaseTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(ExcluiProtocoloRetidoTest, TellsTheCountAndTheWaitOfAHeldRecord)
{
    // True cancels the job while it waits; false releases the row and lets the delete finish.
    const bool cancelar = GetParam();
    Insert(QStringLiteral("RPX_PROTOCOLO"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre}, {"ID_PROTOCOLO", "P1"}});
    const QVariantMap doProtocolo = {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre}, {"ID_PROTOCOLO", "P1"}};
    // 5 rejected and 30 included records make the 35 that the last position must reach; the
    // protocol's own row is not in that count.
    for (int i = 1; i <= 5; ++i) {
        QVariantMap r = doProtocolo;
        r.insert(QStringLiteral("ID"), i);
        Insert(QStringLiteral("RPX_REJEITADOS"), r);
    }
    for (int i = 1; i <= 30; ++i) {
        QVariantMap r = doProtocolo;
        r.insert(QStringLiteral("ID_BENEFICIARIO"), QStringLiteral("B%1").arg(i));
        Insert(QStringLiteral("RPX_INCLUIDOS"), r);
    }
    // Rows left in the three tables, in the order rejected, included, protocol.
    const auto restantes = [this] {
        QVariantList n;
        for (const QString& tabela : {QStringLiteral("RPX_REJEITADOS"), QStringLiteral("RPX_INCLUIDOS"), QStringLiteral("RPX_PROTOCOLO")})
            n << Scalar(QStringLiteral("select count(*) from ") + tabela).toInt();
        return n;
    };
    // The update below is left uncommitted in this transaction, which keeps record B10 locked
    // against the job's delete.
    auto trava = std::make_unique<TKVTransaction>();
    KVData::CreateQuery(QStringLiteral("update RPX_INCLUIDOS set NOME_BENEFICIARIO = 'PRESO' where ID_BENEFICIARIO = 'B10'"),
                        false)
        ->ExecSQL();

    TExcluiProtocoloRPX p(kPar);
    kvtest::TFasesVistas vistas;
    p.AddObserver(&vistas);
    bool ok = false;
    // The job works on its own attachment, so the lock taken by this thread's transaction really
    // makes it wait. ok is written by the job and read only after the job has ended.
    TKVTarefa tarefa(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) { ok = p.Executar(QStringLiteral("P1")); }));
    // The spy is connected before the job starts, so the end can't be signalled unseen.
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    // The rejected records' 5 rows are done before the included ones' chunk waits.
    const QRegularExpression espera(QStringLiteral("^Excluindo os registros do protocolo: 5(: \\d+,\\d MB gravados)? "
                                                   "\\(aguardando o banco de dados há (\\d+) s\\)$"));
    // The outcome is only kept here and checked after the job ends, so a missing text does not
    // leave the job waiting on the held row.
    const bool esperou = vistas.EsperarTextos(2, espera);
    std::vector<int> segundos;
    {
        // The job may still be adding texts, so they are read under the lock; the block gives it
        // back before the job is released or cancelled.
        const std::lock_guard<std::mutex> lock(vistas.Mutex);
        // Group 2 is the seconds waited; group 1 is the optional part with the megabytes written.
        for (const QString& texto : vistas.Textos.filter(espera))
            segundos.push_back(espera.match(texto).captured(2).toInt());
    }
    // On a cancel the row stays held, so the job can end only because the statement itself was
    // stopped.
    if (cancelar)
        tarefa.Cancelar();
    else
        trava->Rollback();
    ASSERT_TRUE(terminou.wait(180000));
    // The transaction object is kept until the job has ended; dropping it earlier could free the
    // row and blur what stopped the delete.
    trava.reset();
    EXPECT_TRUE(esperou) << vistas.Textos.join(u'\n').toStdString();
    ASSERT_GE(segundos.size(), size_t(2)) << vistas.Textos.join(u'\n').toStdString();
    EXPECT_GE(segundos.front(), 1);
    EXPECT_TRUE(std::is_sorted(segundos.begin(), segundos.end()));
    // is_sorted accepts equal neighbours, so this is the check that demands growth: 1, 1 fails and
    // 1, 2 passes.
    EXPECT_GT(segundos.back(), segundos.front());
    EXPECT_TRUE(std::is_sorted(vistas.Posicoes.begin(), vistas.Posicoes.end()));
    EXPECT_TRUE(vistas.ForaDaJanela);
    EXPECT_TRUE(vistas.NaTarefa);
    if (cancelar) {
        EXPECT_TRUE(tarefa.Fim().Cancelada) << tarefa.Fim().Erro.toStdString();
        EXPECT_FALSE(ok);
        // The 5 rejected records had already been deleted when the wait began, so finding them
        // again shows that the cancel undid the whole delete.
        EXPECT_EQ(restantes(), (QVariantList{5, 30, 1}));
    } else {
        EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_EQ(restantes(), (QVariantList{0, 0, 0}));
        EXPECT_EQ(vistas.Posicoes.back(), 35);
    }
}

// Bool() runs the test with false and true, named Released and Cancelled in the results.
INSTANTIATE_TEST_SUITE_P(Retorno, ExcluiProtocoloRetidoTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cancelled" : "Released"; });
