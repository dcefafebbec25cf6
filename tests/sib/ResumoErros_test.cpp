/*
 * Checks the summary of critiques by code: how many each code has, its share of the whole and a
 * closing total row. The tests store movements or beneficiaries with critiques, add some that
 * belong to another competence, register or operator, load the summary into a memory table and
 * compare its rows as joined text.
 */
#include "ResumoErros.h"

#include "CriticasTestSupport.h"
#include "KV.Data.Field.h"

namespace {

class ResumoErrosTest : public CriticasDatabaseTest
{
protected:
    // ErroID / Descricao / Quantidade / percentual / TipoAlerta of each row.
    static QStringList linhas(const TKVMemTable& t)
    {
        // The share is written with two decimals, so the comparison does not depend on how a
        // double is shown. The total row has no code and no alert type, hence its leading and
        // trailing bars.
        QStringList out;
        for (int r = 0; r < t.RowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(t.Value(r, 0).toString(), t.Value(r, 1).toString(), t.Value(r, 2).toString(),
                            QString::number(t.Value(r, 3).toDouble(), 'f', 2), t.Value(r, 4).toString());
        return out;
    }
};

} // namespace

TEST_F(ResumoErrosTest, SharesOfEachCodeAndTheTotal)
{
    InsertMovimento(1, QStringLiteral("1"), {{"NOME", "A"}});
    InsertMovimento(2, QStringLiteral("1"), {{"NOME", "B"}});
    // Critiques are counted, not movements: 0101 falls twice on movement 1 and once on movement 2,
    // so 3 of 4 make 75.00 and the single 0201 makes 25.00.
    CriticaMovimento(1, 1, "0101", "", "Erro");
    CriticaMovimento(2, 1, "0101", "", "Erro");
    CriticaMovimento(3, 2, "0101", "", "Erro");
    CriticaMovimento(4, 2, "0201", "", "Erro");
    // Another competence's movement is not part of the working list.
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(3, QStringLiteral("1"), {{"NOME", "C"}, {"ID_TRIMESTRE", "202402"}});
    CriticaMovimento(5, 3, "0201", "", "Erro");
    TKVMemTable t;
    TResumoErros(TParTrabalho{kOperadora, kTrimestre}).Carregar(t, etMovimento, obOPS);
    EXPECT_EQ(linhas(t), (QStringList{"01.01|Nome de beneficiário é obrigatório|3|75.00|Erro",
                                      "02.01|Data de nascimento é obrigatória|1|25.00|Erro", "|Total|4|100.00|"}));
    EXPECT_FALSE(TResumoErros::LinhaTotal(t, 0));
    EXPECT_TRUE(TResumoErros::LinhaTotal(t, 2));
    // Given the other competence, the summary is that competence's.
    TResumoErros(TParTrabalho{kOperadora, QStringLiteral("202402")}).Carregar(t, etMovimento, obOPS);
    // The load replaces what the table held: the three earlier rows are gone, and one critique out
    // of one is 100.00.
    EXPECT_EQ(linhas(t), (QStringList{"02.01|Data de nascimento é obrigatória|1|100.00|Erro", "|Total|1|100.00|"}));
}

TEST_F(ResumoErrosTest, CodeAsErrorAndAsWarningAddsUpToTheTotal)
{
    Beneficiario(1, "A", "1", "S", obANS);
    Beneficiario(2, "B", "1", "S", obANS);
    // Rows are split by code and alert type together: 0101 gives two warnings (50.00) and one
    // error (25.00).
    CriticaBeneficiario(1, 1, "0101", "", "Erro", obANS);
    CriticaBeneficiario(2, 2, "0101", "", "Aviso", obANS);
    CriticaBeneficiario(3, 2, "0101", "", "Aviso", obANS);
    CriticaBeneficiario(4, 2, "0201", "", "Aviso", obANS);
    // The other register and another operator's beneficiaries are not counted.
    Beneficiario(3, "C", "1", "S");
    CriticaBeneficiario(5, 3, "0201", "", "Erro");
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "009999"}, {"ID_TRIMESTRE", kTrimestre}});
    Beneficiario(4, "D", "1", "S", obANS, "009999");
    CriticaBeneficiario(6, 4, "0201", "", "Erro", obANS);
    TKVMemTable t;
    TResumoErros(TParTrabalho{kOperadora, kTrimestre}).Carregar(t, etBeneficiario, obANS);
    EXPECT_EQ(linhas(t), (QStringList{"01.01|Nome de beneficiário é obrigatório|2|50.00|Aviso",
                                      "01.01|Nome de beneficiário é obrigatório|1|25.00|Erro",
                                      "02.01|Data de nascimento é obrigatória|1|25.00|Aviso", "|Total|4|100.00|"}));
    // Nothing criticised: an empty summary.
    TResumoErros(TParTrabalho{kOperadora, kTrimestre}).Carregar(t, etMovimento, obOPS);
    // Not even a Total row, and the rows of the load before are gone.
    EXPECT_EQ(t.RowCount(), 0);
}
