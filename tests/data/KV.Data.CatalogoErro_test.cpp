/*
 * Guards the error catalogue, a list of lines of the form code;field;message. One test checks the
 * shape of each line and how many codes each group has; the other compares chosen lines byte by
 * byte. Adding, removing or rewording an entry therefore means changing the expected numbers or
 * texts here.
 */
#include <gtest/gtest.h>

#include "KV.Data.CatalogoErro.h"

#include <QSet>

namespace {

QString LineOf(const QString& code)
{
    for (const QString& line : KVCatalogoErroLines()) {
        // The semicolon is part of the match, so the start of a longer code cannot be taken for
        // it. An unknown code gives an empty string, which fails the comparison.
        if (line.startsWith(code + QLatin1Char(';')))
            return line;
    }
    return QString();
}

TEST(CatalogoErro, HasTheLinesEachInThreePartsWithUniqueCodes)
{
    const QStringList lines = KVCatalogoErroLines();
    // The total is the sum of the groups counted below plus the generic code: 165 + 33 + 24 + 1 =
    // 223.
    ASSERT_EQ(lines.size(), 223);
    QSet<QString> codes;
    int regulator = 0, divergence = 0, own = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList parts = line.split(QLatin1Char(';'));
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0].size(), 4);
        EXPECT_FALSE(parts[1].isEmpty());
        EXPECT_LE(parts[1].size(), 56);
        EXPECT_FALSE(codes.contains(parts[0]));
        codes.insert(parts[0]);
        if (parts[0].startsWith(QLatin1String("98")))
            ++divergence;
        else if (parts[0].startsWith(QLatin1String("99")))
            ++own;
        else if (parts[0] != QLatin1String("0000"))
            ++regulator;
    }
    EXPECT_EQ(regulator, 165);
    EXPECT_EQ(divergence, 33);
    EXPECT_EQ(own, 24);
    // The list is not sorted by code: 0000 is in it, yet 0101 comes first.
    EXPECT_EQ(lines.first(), QStringLiteral("0101;Nome;Nome de beneficiário é obrigatório"));
    EXPECT_EQ(lines.last(), QStringLiteral("4205;CAEPF Empresa Contratante;Já existe registro ativo com o mesmo CPF, "
                                           "plano e empresa contratante na operadora."));
}

TEST(CatalogoErro, KeepsTheMessagesByteForByte)
{
    // These lines hold details that a tidy-up would lose: curly quotes in 1014, doubled straight
    // quotes in 1207 and 1303, trailing spaces in 9832 and a double space in 0408.
    const struct
    {
        const char* code;
        const char* line;
    } cases[] = {
        {"1014", "1014;Código do Plano(SCPA);Data de Contratação não pode ser posterior a 01/01/1999, pois o "
                 "beneficiário é titular e o plano existente é SCPA e “Individual ou Familiar”"},
        {"1207", "1207;Data Contratação;Data de contratação não pode ser posterior a 01/01/1999, pois o beneficiario "
                 "é titular e o plano existente é SCPA e \"\"Individual ou Familiar\"\""},
        {"1303", "1303;Relação Dependência;Data de Contratação não pode ser posterior a 01/01/1999, pois o beneficiário é "
                 "titular e o plano existente é SCPA e \"\"Individual ou Familiar\"\""},
        {"3203", "3203;Código Motivo Cancelamento;Código de motivo de cancelamento para ‘Desligamento da Empresa’ somente "
                 "deve existir no cadastro para planos do tipo Coletivo"},
        {"9832", "9832;CEI Empresa Contratante;CEI Empresa Contratante divergente          "},
        {"0408", "0408;CPF;CPF ou Nome da Mãe ou CNS ou  PIS/PASEP, um deles é obrigatório para dependentes menor de "
                 "idade"},
        {"0912", "0912;Numero do Plano(RPS);Já existe registro ativo com o mesmo CPF e plano na operadora."},
        {"0000", "0000;Genérico;Genérico"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LineOf(QString::fromLatin1(c.code)).toUtf8(), QByteArray(c.line));
    }
}

} // namespace
