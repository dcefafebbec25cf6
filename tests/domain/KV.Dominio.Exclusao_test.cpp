#include <gtest/gtest.h>

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "DomainTestDatabase.h"
#include "KV.Data.Batch.h"
#include "KV.Dominio.Exclusao.h"
#include "Movimento.Entity.h"

#include <functional>
#include <ostream>

namespace {

// One register (or the movements) with its critique table, how a row of it is stored and the
// domain's two ways of deleting.
struct TCasoExclusao
{
    const char* nome;
    TKVTabelaComCriticas tabela;
    // The statement that stores row id of that operator.
    QString (*insercao)();
    std::function<bool(int id)> excluirUm;
    std::function<bool()> excluirDoTrabalho;   // the working operator's rows (competence too for movements)
};

void PrintTo(const TCasoExclusao& c, std::ostream* os)
{
    *os << c.nome;
}

class ExclusaoTest : public KVUpgradedDatabaseTest, public ::testing::WithParamInterface<TCasoExclusao>
{
protected:
    void SetUp() override
    {
        KVUpgradedDatabaseTest::SetUp();
        AddOperadora(kOperadora, kTrimestre);
        AddOperadora(QStringLiteral("300001"), kTrimestre);
        const TCasoExclusao& c = GetParam();
        // rows 1 and 2 of the working operator, 3 of another; two critiques each
        for (int id = 1; id <= 3; ++id) {
            Exec(c.insercao(), {id, id < 3 ? kOperadora : QStringLiteral("300001")});
            for (int k = 0; k < 2; ++k)
                Exec(QStringLiteral("insert into %1 (%1ID, %2, ERROID) values (?, ?, '0101')")
                         .arg(c.tabela.TabelaCriticas, c.tabela.Chave),
                     {id * 10 + k, id});
        }
    }
    QVariantList Criticas() { return Column(QStringLiteral("select %1 from %2 order by 1").arg(GetParam().tabela.Chave, GetParam().tabela.TabelaCriticas)); }
    QVariantList Linhas() { return Column(QStringLiteral("select %1 from %2 order by 1").arg(GetParam().tabela.Chave, GetParam().tabela.Tabela)); }
};

const TCasoExclusao kCasos[] = {
    {"Beneficiario", TKVTabelaComCriticas::Beneficiario(),
     [] { return QStringLiteral("insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) values (?, ?, 'ANA')"); },
     [](int id) { return TBeneficiarioDAL(kPar).Delete(id); },
     [] { return TBeneficiarioDAL(kPar).DeleteAllOperadora(QStringLiteral("005711")); }},
    {"BeneficiarioANS", TKVTabelaComCriticas::BeneficiarioANS(),
     [] { return QStringLiteral("insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, NOME) values (?, ?, 'ANA')"); },
     [](int id) { return TBeneficiario_ANSDAL(kPar).Delete(id); },
     [] { return TBeneficiario_ANSDAL(kPar).DeleteAllOperadora(QStringLiteral("005711")); }},
    {"Movimento", TKVTabelaComCriticas::Movimento(),
     [] {
         return QStringLiteral(
             "insert into Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE, ID_TIPO_MOVIMENTO) values (?, ?, '202401', '1')");
     },
     [](int id) { return TMovimentoDAL(kPar).Delete(id); },
     [] { return TMovimentoDAL(kPar).ExcluirTodoMovimento(); }},
};

} // namespace

// A deleted record takes its critiques along; a reused id starts clean, other records keep theirs.
TEST_P(ExclusaoTest, OneRecordGoesWithItsCritiques)
{
    ASSERT_TRUE(GetParam().excluirUm(1));
    EXPECT_EQ(Linhas(), (QVariantList{2, 3}));
    EXPECT_EQ(Criticas(), (QVariantList{2, 2, 3, 3}));
}

TEST_P(ExclusaoTest, TheWorkingRowsGoWithTheirCritiques)
{
    ASSERT_TRUE(GetParam().excluirDoTrabalho());
    EXPECT_EQ(Linhas(), QVariantList{3});
    EXPECT_EQ(Criticas(), (QVariantList{3, 3}));
}

// Between chunks the caller is told how far it went; a cancel leaves every row and critique.
TEST_P(ExclusaoTest, ChunksNotifyAndACancelUndoesEverything)
{
    const TCasoExclusao& c = GetParam();
    QList<qint64> avisos;
    EXPECT_FALSE(KVExcluirComCriticas(c.tabela, QStringLiteral("id_operadora = :p"), {{QStringLiteral("p"), kOperadora}},
                                      [&](qint64 feitas) {
                                          avisos << feitas;
                                          return feitas < 5;
                                      },
                                      1));
    // the critiques one by one, then the first row
    EXPECT_EQ(avisos, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Linhas(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(Criticas().size(), 6);
}

// A range of the working rows can hold another operator's row: that one keeps itself and its
// critiques.
TEST_P(ExclusaoTest, ARangeSparesTheRowsOutsideTheCondition)
{
    const TCasoExclusao& c = GetParam();
    Exec(c.insercao(), {4, kOperadora});
    Exec(QStringLiteral("insert into %1 (%1ID, %2, ERROID) values (40, 4, '0101')").arg(c.tabela.TabelaCriticas, c.tabela.Chave));
    QList<qint64> avisos;
    EXPECT_TRUE(KVExcluirComCriticas(c.tabela, QStringLiteral("id_operadora = :p"), {{QStringLiteral("p"), kOperadora}},
                                     [&](qint64 feitas) {
                                         avisos << feitas;
                                         return true;
                                     },
                                     3));
    // critiques 10, 11, 20, then 21 and 40 (row 3's lie between them), then rows 1, 2 and 4
    EXPECT_EQ(avisos, (QList<qint64>{3, 5, 8}));
    EXPECT_EQ(Linhas(), QVariantList{3});
    EXPECT_EQ(Criticas(), (QVariantList{3, 3}));
}

// Inside an import's batch transaction: one walk over the table's key, each range's critiques
// before its rows; nothing is committed or undone here, the caller's transaction decides.
TEST_P(ExclusaoTest, InTheCallersBatchTransactionTheCallerDecides)
{
    const TCasoExclusao& c = GetParam();
    Exec(c.insercao(), {4, kOperadora});
    Exec(QStringLiteral("insert into %1 (%1ID, %2, ERROID) values (40, 4, '0101')").arg(c.tabela.TabelaCriticas, c.tabela.Chave));
    for (const bool confirmar : {false, true}) {
        SCOPED_TRACE(confirmar ? "Commit" : "Rollback");
        QList<qint64> avisos;
        {
            TKVTransaction lote(nullptr, TKVTransaction::TKind::Batch);
            EXPECT_TRUE(KVExcluirComCriticas(lote, c.tabela, QStringLiteral("id_operadora = :p"), {{QStringLiteral("p"), kOperadora}},
                                             [&](qint64 feitas) {
                                                 avisos << feitas;
                                                 return true;
                                             },
                                             1));
            // read outside the transaction, the rows are still there, and nothing waits on it
            EXPECT_EQ(Linhas(), (QVariantList{1, 2, 3, 4}));
            if (confirmar)
                lote.Commit();
        }
        // rows 1, 2 and 4 one range each, with their critiques; row 3 is another operator's
        EXPECT_EQ(avisos, (QList<qint64>{3, 6, 8}));
        EXPECT_EQ(Linhas(), confirmar ? QVariantList{3} : (QVariantList{1, 2, 3, 4}));
        EXPECT_EQ(Criticas(), confirmar ? (QVariantList{3, 3}) : (QVariantList{1, 1, 2, 2, 3, 3, 4}));
    }
}

TEST_P(ExclusaoTest, InTheCallersBatchTransactionACancelStops)
{
    const TCasoExclusao& c = GetParam();
    TKVTransaction lote(nullptr, TKVTransaction::TKind::Batch);
    int chamadas = 0;
    EXPECT_FALSE(KVExcluirComCriticas(lote, c.tabela, QStringLiteral("id_operadora = :p"), {{QStringLiteral("p"), kOperadora}},
                                      [&](qint64) { return ++chamadas < 1; }, 1));
    EXPECT_EQ(chamadas, 1);
}

INSTANTIATE_TEST_SUITE_P(Dominio, ExclusaoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });
