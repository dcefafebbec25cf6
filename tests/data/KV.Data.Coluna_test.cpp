/*
 * Checks what is learnt about columns from the database catalogue, their text width and whether
 * they compare without regard to case, and the test of a value against such a width. The first two
 * need the working database; the last is plain arithmetic on characters.
 */
#include <gtest/gtest.h>

#include "KV.Data.Coluna.h"
#include "KVWorkingDatabaseTest.h"

namespace {

using KVColunaTest = KVWorkingDatabaseTest;

TEST_F(KVColunaTest, WidthOfTextColumnsFromTheCatalogue)
{
    struct TCaso
    {
        const char* tabela;
        const char* coluna;
        int largura;
    };
    // Table and column names are found in either case. A column that is not text, or does not
    // exist, gives 0 instead of an error.
    const TCaso casos[] = {
        {"Beneficiario_ANS", "CCO", 12},
        {"movimento", "cco", 12},
        {"Plano", "ID_PLANO", 20},
        {"Movimento", "MOVIMENTOID", 0},   // not text
        {"Movimento", "NAO_EXISTE", 0},
        {"NAO_EXISTE", "CCO", 0},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        EXPECT_EQ(KVColuna::Largura(QLatin1String(c.tabela), QLatin1String(c.coluna)), c.largura);
    }
}

TEST_F(KVColunaTest, PersonNamesCompareWithoutRegardToCase)
{
    struct TCaso
    {
        const char* tabela;
        const char* coluna;
        bool semCaixa;
    };
    // The mother's name is also a person's name but does compare by case, so the rule cannot be
    // guessed from the kind of data.
    const TCaso casos[] = {
        {"Beneficiario", "NOME", true},
        {"beneficiario_ans", "nome", true},
        {"Movimento", "NOME", true},
        {"MovimentoErro", "NOME", true},
        {"RPX_INCLUIDOS", "NOME_BENEFICIARIO", true},
        {"Beneficiario", "NOME_MAE_BENEFICIARIO", false},
        {"Beneficiario", "CCO", false},
        {"Beneficiario", "BENEFICIARIOID", false},   // not text
        {"NAO_EXISTE", "NOME", false},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        EXPECT_EQ(KVColuna::SemCaixa(QLatin1String(c.tabela), QLatin1String(c.coluna)), c.semCaixa);
    }
}

TEST(KVColuna, AValueFitsByItsCharacters)
{
    EXPECT_TRUE(KVColuna::Cabe(QStringLiteral("123456789012"), 12));
    EXPECT_FALSE(KVColuna::Cabe(QStringLiteral("1234567890123"), 12));
    // A width of 0 sets no limit, which fits the 0 that Largura gives for a column without a known
    // text width.
    EXPECT_TRUE(KVColuna::Cabe(QStringLiteral("1234567890123"), 0));
    // one character outside the 16-bit range is two QChars, one character for the engine
    EXPECT_TRUE(KVColuna::Cabe(QString::fromUtf8("12345678901\xF0\x9F\x98\x80"), 12));
    EXPECT_FALSE(KVColuna::Cabe(QString::fromUtf8("123456789012\xF0\x9F\x98\x80"), 12));
}

} // namespace
