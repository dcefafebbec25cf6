/*
 * Checks the rules behind a new competence, first on plain values: the list of periods, the typed
 * registration number and the mark that costs the operator its movements. The second half writes
 * through Gravar on a working database and counts the movement rows after each call. There a
 * failed write has to leave the movements alone, and the pair passed in decides which rows are
 * read and deleted.
 */
#include "NovaCompetencia.Regras.h"

#include "KV.System.Exceptions.h"
#include "KVWorkingDatabaseTest.h"

#include <gtest/gtest.h>

namespace {

TEST(NovaCompetenciaRegras, PeriodListAndShownCompetence)
{
    const QStringList periodos = TNovaCompetenciaRegras::Periodos();
    // May to December 2011 gives 8 periods and the 19 years from 2012 to 2030 give 228, together
    // 236.
    ASSERT_EQ(periodos.size(), 236);
    EXPECT_EQ(periodos.first(), "2011/05");
    EXPECT_EQ(periodos.last(), "2030/12");
    EXPECT_EQ(TNovaCompetenciaRegras::PeriodoExibido("202305"), "2023/05");
    // A period that already has its slash comes back unchanged, so both forms can be passed.
    EXPECT_EQ(TNovaCompetenciaRegras::PeriodoExibido("2023/05"), "2023/05");
}

TEST(NovaCompetenciaRegras, TypedRegistrationNumber)
{
    // The typed text still has the blanks and the dash of the mask. They are dropped and the
    // digits left are filled with zeros to six: " 4123-4" gives 41234 and then 041234. Without a
    // digit the answer is empty, not 000000.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {{"1234 - ", "001234"}, {"12345-5", "123455"}, {"     - ", ""}, {"", ""}, {" 4123-4", "041234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TNovaCompetenciaRegras::NormalizarRegistroANS(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored));
    }
}

TEST(NovaCompetenciaRegras, CriticalMark)
{
    // A caption comes back only for a mark that is set now and was not before. In
    // SwitchToAtualizacao one mark goes and the other appears, so the answer is A; in
    // AlreadyMarked nothing is new. The last row shows that "sim" counts as set too.
    const struct
    {
        const char* name;
        const char* antesAtual;
        const char* antesBenef;
        const char* depoisAtual;
        const char* depoisBenef;
        const char* caption;
    } cases[] = {
        {"None", "N", "N", "N", "N", ""},
        {"AtualizacaoNew", "N", "N", "S", "N", "A"},
        {"BeneficiarioNew", "N", "N", "N", "S", "B"},
        {"AlreadyMarked", "N", "S", "N", "S", ""},
        {"SwitchToAtualizacao", "N", "S", "S", "N", "A"},
        {"EmptyBeforeCountsAsUnmarked", "", "", "N", "sim", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOperadoraModel antes;
        antes.INEXISTENCIA_ATUALIZACAO = c.antesAtual;
        antes.INEXISTENCIA_BENEFICIARIO = c.antesBenef;
        TOperadoraModel depois;
        depois.INEXISTENCIA_ATUALIZACAO = c.depoisAtual;
        depois.INEXISTENCIA_BENEFICIARIO = c.depoisBenef;
        EXPECT_EQ(TNovaCompetenciaRegras::MarcaCritica(antes, depois, "A", "B"), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(TNovaCompetenciaRegras::PerguntaCritica("X"),
              "Você marcou a X.\r\n\r\nTodos os Procedimentos apontados serão excluídos. Confirma ?");
}

} // namespace

namespace {
class NovaCompetenciaGravar : public KVWorkingDatabaseTest
{
};
} // namespace

// The deletion of the movements and the write of the row are one transaction: when the write
// fails, the movements are still there.
TEST_F(NovaCompetenciaGravar, AFailedWriteKeepsTheMovements)
{
    InsertMovimento(1, QStringLiteral("1"));
    InsertMovimento(2, QStringLiteral("4"));
    TOperadoraModel model;
    model.ID_OPERADORA = kOperadora;
    model.ID_TRIMESTRE = kTrimestre;
    model.NOME = QString(200, QLatin1Char('N')); // longer than the column
    model.CNPJ = QStringLiteral("11222333000181");
    model.INEXISTENCIA_BENEFICIARIO = QStringLiteral("S");
    model.INEXISTENCIA_ATUALIZACAO = QStringLiteral("N");
    EXPECT_THROW(TNovaCompetenciaRegras::Gravar({kOperadora, kTrimestre}, model, false, true), EKVException);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from movimento")).toInt(), 2);

    // Only the name changes, so the first failure came from nothing else.
    model.NOME = QStringLiteral("Operadora Sem Movimento");
    ASSERT_NO_THROW(TNovaCompetenciaRegras::Gravar({kOperadora, kTrimestre}, model, false, true));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from movimento")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select nome from operadora where id_operadora = ? and id_trimestre = ?"),
                     {kOperadora, kTrimestre})
                  .toString(),
              QStringLiteral("Operadora Sem Movimento"));
}

// The row read and the movements deleted are the pair's given, whatever the selection holds.
TEST_F(NovaCompetenciaGravar, ThePairGivenIsTheOneReadAndCleared)
{
    InsertMovimento(1, QStringLiteral("1"));
    SetWorking(QStringLiteral("300001"), QStringLiteral("202402"));
    TOperadoraModel model;
    ASSERT_TRUE(TNovaCompetenciaRegras::CarregarAtual({kOperadora, kTrimestre}, model));
    EXPECT_EQ(model.ID_OPERADORA, kOperadora);
    EXPECT_EQ(model.ID_TRIMESTRE, kTrimestre);
    TOperadoraModel nenhum;
    // The selection points at this pair, but no operator row is stored for it.
    EXPECT_FALSE(TNovaCompetenciaRegras::CarregarAtual({QStringLiteral("300001"), QStringLiteral("202402")}, nenhum));

    model.NOME = QStringLiteral("Operadora");
    model.INEXISTENCIA_BENEFICIARIO = QStringLiteral("S");
    model.INEXISTENCIA_ATUALIZACAO = QStringLiteral("N");
    // The model still carries the first pair's ids, yet the movement survives: the pair argument
    // chooses what is deleted, not the model.
    ASSERT_NO_THROW(TNovaCompetenciaRegras::Gravar({QStringLiteral("300001"), QStringLiteral("202402")}, model, false, true));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from movimento")).toInt(), 1);
    ASSERT_NO_THROW(TNovaCompetenciaRegras::Gravar({kOperadora, kTrimestre}, model, false, true));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from movimento")).toInt(), 0);
}
