/*
 * Fills an in-memory table with the level of each field and compares it with the Erro rows of the
 * working database, which supply the expected row count. The fixture reads one field's row back as
 * a list of levels, and the tests fix a few known cells, the column count and the result of
 * filling the same table twice.
 */
#include "SIB.IN55.Tabela.h"

#include "KV.Data.Field.h"
#include "KVWorkingDatabaseTest.h"

#include <QSet>

namespace {

class IN55TabelaTest : public KVWorkingDatabaseTest
{
protected:
    // Stops at the first row whose column 0 equals campoID and reads one cell per prefix, in the
    // order of Prefixos(). A number without a row gives an empty list, for which value(0) yields
    // an empty string instead of failing.
    QStringList Linha(const TKVMemTable& t, const QString& campoID, const QString& sufixo) const
    {
        QStringList niveis;
        for (int r = 0; r < t.RowCount(); ++r)
            if (t.Value(r, 0).toString() == campoID) {
                for (const QString& prefixo : TSIBIN55Tabela::Prefixos())
                    niveis << t.Value(r, t.IndexOf(prefixo + sufixo)).toString();
                break;
            }
        return niveis;
    }
};

} // namespace

TEST_F(IN55TabelaTest, OneRowPerCatalogueFieldWithItsLevels)
{
    TKVMemTable t;
    TSIBIN55Tabela::Preencher(t);
    ASSERT_EQ(t.Columns().size(), 17);
    // Counts pairs of field name and two-digit number, so two names under one number make two
    // rows, as 09 does below. The text bounds leave out 0000 and everything from 90 up.
    const int esperadas = Scalar(QStringLiteral("select count(*) from (select distinct Campo, substring(ErroID from 1 for 2) as n "
                                                "from Erro where ErroID >= '01' and ErroID < '90') t"))
                              .toInt();
    EXPECT_GT(esperadas, 30);
    EXPECT_EQ(t.RowCount(), esperadas);
    QStringList nove;
    QSet<QString> numeros;
    for (int r = 0; r < t.RowCount(); ++r) {
        numeros << t.Value(r, 0).toString();
        if (t.Value(r, 0).toString() == QLatin1String("09"))
            nove << t.Value(r, 1).toString();
    }
    EXPECT_EQ(nove.size(), 2);
    EXPECT_FALSE(numeros.contains(QStringLiteral("90")));
    EXPECT_EQ(Linha(t, "42", "Titular"), (QStringList{"R", "R", "R", "N", "N"}));
    EXPECT_EQ(Linha(t, "30", "Titular").value(0), QStringLiteral("N"));
    EXPECT_EQ(Linha(t, "30", "Titular").value(1), QStringLiteral("O"));
    // Holder codes: N for a holder, O for a dependant at inclusion.
    EXPECT_EQ(Linha(t, "18", "Titular").value(0), QStringLiteral("N"));
    EXPECT_EQ(Linha(t, "18", "DPMaior18").value(0), QStringLiteral("O"));
    // CPF by age: O over 18, R under.
    EXPECT_EQ(Linha(t, "04", "DPMaior18").value(0), QStringLiteral("O"));
    EXPECT_EQ(Linha(t, "04", "DPMenor18").value(0), QStringLiteral("R"));
    // The absence code has no field in the matrix: its cells stay empty.
    if (numeros.contains(QStringLiteral("33"))) {
        EXPECT_EQ(Linha(t, "33", "Titular"), (QStringList{"", "", "", "", ""}));
    }
}

TEST_F(IN55TabelaTest, FillingAgainReplacesTheRows)
{
    TKVMemTable t;
    TSIBIN55Tabela::Preencher(t);
    const int linhas = t.RowCount();
    TSIBIN55Tabela::Preencher(t);
    EXPECT_EQ(t.RowCount(), linhas);
    EXPECT_EQ(t.Columns().size(), 17);
}
