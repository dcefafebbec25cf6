/*
 * Checks the text that filters and list queries are turned into, comparing strings without opening
 * a database. Typed text becomes a LIKE pattern, patterns become conditions with named parameters,
 * and a query object joins those conditions to its columns and sort keys. The typed values travel
 * in the parameter map, so the SQL lines hold just column names and placeholders.
 */
#include "KV.Consulta.h"

#include <gtest/gtest.h>

TEST(KVFiltro, LikeValuesAndColumnNames)
{
    // The backslash is the escape character of the LIKE, so it is doubled as well as put before %
    // and _: a%b_c\d becomes %a\%b\_c\\d%.
    EXPECT_EQ(KVFiltro::Contem(QStringLiteral("a%b_c\\d")), QStringLiteral("%a\\%b\\_c\\\\d%"));
    // A typed '%' is the user's wildcard; without one the text is a plain "contains".
    EXPECT_EQ(KVFiltro::PadraoDigitado(QStringLiteral("jo%o")), QStringLiteral("jo%o"));
    EXPECT_EQ(KVFiltro::PadraoDigitado(QStringLiteral("a_b")), QStringLiteral("%a\\_b%"));
    // Quotes and dashes stay as typed because the pattern is bound as a value; the % already
    // present means none is added around the text.
    EXPECT_EQ(KVFiltro::PadraoDigitado(QStringLiteral("'%' OR 1=1 --\\")), QStringLiteral("'%' OR 1=1 --\\\\"));
    for (const char* bom : {"nome", "T1.nome", "id_operadora", "RDB$X"})
        EXPECT_TRUE(KVFiltro::NomeValido(QString::fromLatin1(bom))) << bom;
    for (const char* mau : {"", "nome; drop table x", "1nome", "nome)", "a.b.c", "nome --"})
        EXPECT_FALSE(KVFiltro::NomeValido(QString::fromLatin1(mau))) << mau;
}

TEST(KVFiltro, ContainsConditionsAreBoundAndJoined)
{
    // The field without text and the one whose name is not a valid column are left out, and
    // parameters are numbered over the fields kept: cco is the fourth field but gets pkvFiltro1.
    // Its size 0 becomes a cast to 100 characters.
    const QList<KVFiltro::TCampo> campos = {{QStringLiteral("nome"), 70, QStringLiteral(" silva ")},
                                            {QStringLiteral("cpf"), 11, QString()},
                                            {QStringLiteral("nome; drop"), 5, QStringLiteral("x")},
                                            {QStringLiteral("cco"), 0, QStringLiteral("12")}};
    const TKVCondicoes todas = KVFiltro::CondicoesContem(campos, true);
    EXPECT_EQ(todas.Linhas, (QStringList{QStringLiteral("UPPER(CAST(nome AS VARCHAR(70))) LIKE UPPER(:pkvFiltro0) ESCAPE '\\'"),
                                         QStringLiteral("UPPER(CAST(cco AS VARCHAR(100))) LIKE UPPER(:pkvFiltro1) ESCAPE '\\'")}));
    EXPECT_EQ(todas.Parametros.value(QStringLiteral("pkvFiltro0")), QStringLiteral("%silva%"));
    EXPECT_EQ(todas.Parametros.value(QStringLiteral("pkvFiltro1")), QStringLiteral("%12%"));
    EXPECT_TRUE(todas.Contem);
    // With false the alternatives form one parenthesised line, so the OR stays grouped when
    // further conditions are joined by AND.
    const TKVCondicoes qualquer = KVFiltro::CondicoesContem(campos, false);
    ASSERT_EQ(qualquer.Linhas.size(), 1);
    EXPECT_TRUE(qualquer.Linhas.first().startsWith(QStringLiteral("(UPPER(CAST(nome")));
    EXPECT_TRUE(qualquer.Linhas.first().contains(QStringLiteral(" OR UPPER(CAST(cco")));
    EXPECT_TRUE(KVFiltro::CondicoesContem({{QStringLiteral("nome"), 70, QStringLiteral("  ")}}, true).Vazia());
}

TEST(TKVConsulta, StatementOfTheWholeList)
{
    TKVConsulta c;
    c.Campos = QStringLiteral("nome, BeneficiarioID");
    c.Tabela = QStringLiteral("Beneficiario");
    c.Condicoes << QStringLiteral("id_operadora = :pOp");
    c.ColunasFixas << QStringLiteral("id_operadora");
    c.Ordem << TKVChaveOrdem{QStringLiteral("T.nome"), true, true} << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    EXPECT_EQ(c.Ordem.first().Campo(), QStringLiteral("nome"));
    EXPECT_EQ(c.SQL(), (QStringList{QStringLiteral("SELECT nome, BeneficiarioID"), QStringLiteral("FROM Beneficiario"),
                                    QStringLiteral("WHERE id_operadora = :pOp"),
                                    QStringLiteral("ORDER BY id_operadora, T.nome, BeneficiarioID")}));
    // Descending applies to each key, the fixed column included; turning round only some would no
    // longer be the exact reverse of the ascending order.
    EXPECT_EQ(c.OrderBy(true), QStringLiteral("ORDER BY id_operadora DESC, T.nome DESC, BeneficiarioID DESC"));
    TKVCondicoes filtro;
    filtro.Linhas << QStringLiteral("UPPER(nome) LIKE UPPER(:pF) ESCAPE '\\'");
    filtro.Parametros.insert(QStringLiteral("pF"), QStringLiteral("%a%"));
    filtro.Contem = true;
    c.Adicionar(filtro);
    // Under a "contains" filter the rows are sorted instead of read along the index.
    EXPECT_EQ(c.OrderBy(false), QStringLiteral("ORDER BY T.nome || '', BeneficiarioID + 0"));
    // The extra condition is put in parentheses before the AND, which keeps an OR inside it from
    // changing the meaning of the rest.
    EXPECT_EQ(c.Where({QStringLiteral("x > 1")}),
              QStringLiteral("WHERE id_operadora = :pOp AND UPPER(nome) LIKE UPPER(:pF) ESCAPE '\\' AND (x > 1)"));
    EXPECT_EQ(c.Parametros.size(), 1);
}
