/*
 * Checks that the movement file and return file remembered for an operator and competence pair
 * come back as stored, and that a refused name leaves the earlier one standing. The stored
 * settings are exercised on ImportaTestDatabase, written by the Gravar functions and read by the
 * Ler ones. The format text and the size in kilobytes are tested as plain functions, without a
 * database.
 */
#include <gtest/gtest.h>

#include "CabecalhoSIB.h"
#include "ImportaTestDatabase.h"
#include "Processo.Opcao.h"

using namespace KVProcessoOpcao;

namespace {

class ProcessoOpcaoTest : public ImportaTestDatabase
{
protected:
    const TParTrabalho par{kOperadora, kTrimestre};
};

} // namespace

TEST_F(ProcessoOpcaoTest, ABlankOrOverlongNameNeverReplacesTheRememberedFile)
{
    ASSERT_TRUE(GravarUltimoMovimento(par, TFormatoMovimento::SBX, QStringLiteral("/dados/mov.sbx")));
    ASSERT_TRUE(GravarUltimoArquivoRPX(par, QStringLiteral("/dados/ret.rpx")));
    // The last name has 301 characters with its slash. Each refusal must return false and leave
    // both stored names as they were.
    for (const QString& ruim : {QString(), QStringLiteral("   "), QStringLiteral("/") + QString(300, QLatin1Char('x'))}) {
        SCOPED_TRACE(ruim.size());
        EXPECT_FALSE(GravarUltimoMovimento(par, TFormatoMovimento::CSV, ruim));
        EXPECT_FALSE(GravarUltimoArquivoRPX(par, ruim));
        const TUltimoMovimento u = LerUltimoMovimento(par);
        EXPECT_EQ(u.Arquivo, QStringLiteral("/dados/mov.sbx"));
        EXPECT_EQ(LerUltimoArquivoRPX(par), QStringLiteral("/dados/ret.rpx"));
    }
    // Another pair's row is not touched by this pair's settings, and is the one read and written
    // when it is the pair given.
    Insert(QStringLiteral("Opcao"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre},
                                     {"ULTIMO_ARQUIVO_MOVIMENTO", "/outra.csv"}});
    // 255 characters are still accepted, where 301 were refused above.
    EXPECT_TRUE(GravarUltimoMovimento(par, TFormatoMovimento::CSV, QString(255, QLatin1Char('y'))));
    EXPECT_EQ(LerUltimoMovimento(par).Arquivo, QString(255, QLatin1Char('y')));
    EXPECT_EQ(Scalar(QStringLiteral("select ULTIMO_ARQUIVO_MOVIMENTO from Opcao where ID_OPERADORA = '999999'")),
              QVariant(QStringLiteral("/outra.csv")));
    const TParTrabalho outro{QStringLiteral("999999"), kTrimestre};
    EXPECT_EQ(LerUltimoMovimento(outro).Arquivo, QStringLiteral("/outra.csv"));
    EXPECT_TRUE(GravarUltimoMovimento(outro, TFormatoMovimento::SBX, QStringLiteral("/outra.sbx")));
    EXPECT_EQ(LerUltimoMovimento(outro).Formato, TFormatoMovimento::SBX);
    EXPECT_EQ(LerUltimoMovimento(par).Arquivo, QString(255, QLatin1Char('y')));
    EXPECT_EQ(LerUltimoMovimento(par).Formato, TFormatoMovimento::CSV);
}

TEST(ProcessoOpcao, OnlyTheSbxTextReadsAsSbx)
{
    // Case and outer blanks do not matter, as " sbx " shows, and an unknown text such as "SIB"
    // falls back to CSV instead of failing.
    for (const auto& [texto, formato] :
         {std::pair{"SBX", TFormatoMovimento::SBX}, std::pair{" sbx ", TFormatoMovimento::SBX},
          std::pair{"CSV", TFormatoMovimento::CSV}, std::pair{"SIB", TFormatoMovimento::CSV},
          std::pair{"", TFormatoMovimento::CSV}}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(FormatoDoTexto(QString::fromLatin1(texto)), formato);
    }
}

TEST(CabecalhoSIB, SizeInKilobytesWithThousands)
{
    // 2048000 / 1024 is 2000, shown with a dot for the thousands; 512 bytes are half a kilobyte
    // and must show as 1, not 0.
    EXPECT_EQ(TConfirmacaoArquivoSIB::TamanhoKB(2048000), QStringLiteral("2.000 KB"));
    EXPECT_EQ(TConfirmacaoArquivoSIB::TamanhoKB(512), QStringLiteral("1 KB"));
}
