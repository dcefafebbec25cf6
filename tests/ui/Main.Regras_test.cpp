#include "Main.Regras.h"

#include "KVTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PaginaCase
{
    const char* text;
    bool hasParent;
    bool semMovimento;
    TMainPagina pagina;
    const char* tipo;
};

const PaginaCase kPaginas[] = {
    {"Página Inicial", false, false, TMainPagina::Inicial, ""},
    {"Movimento", false, false, TMainPagina::Inicial, ""},
    {"Operadora e Competência", true, false, TMainPagina::Operadora, ""},
    {"Beneficiários na OPS", true, false, TMainPagina::BeneficiariosOPS, ""},
    {"Beneficiários na ANS", true, false, TMainPagina::BeneficiariosANS, ""},
    {"Planos", true, false, TMainPagina::Planos, ""},
    {"Inclusão", true, false, TMainPagina::Movimento, "1"},
    {"Retificação", true, false, TMainPagina::Movimento, "2"},
    {"Mudança Contratual", true, false, TMainPagina::Movimento, "3"},
    {"Cancelamento", true, false, TMainPagina::Movimento, "4"},
    {"Cancelamento", true, true, TMainPagina::AvisoSemMovimento, "4"},
    {"Reativação", true, true, TMainPagina::AvisoSemMovimento, "5"},
    {"Arquivo de Resultado", true, false, TMainPagina::ArquivoResultado, ""},
    {" normativa 55/2014/dides ", true, false, TMainPagina::Normativa55, ""},
};

TEST(MainRegras, PageOfEachEntry)
{
    for (const PaginaCase& c : kPaginas) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMainRegras::PaginaDoNo(QString::fromUtf8(c.text), c.hasParent, c.semMovimento), c.pagina);
        EXPECT_EQ(TMainRegras::TipoMovimentoDoTexto(QString::fromUtf8(c.text)), QString::fromUtf8(c.tipo));
    }
}

TEST(MainRegras, Messages)
{
    EXPECT_EQ(TMainRegras::MensagemSemOperadora(),
              "Não existe nenhuma Operadora/Competência cadastrada para este banco de dados.\r\n\r\n"
              "O formulário para selecionar a Operadora/Competência será aberto automaticamente.");
    EXPECT_EQ(TMainRegras::MensagemCompetenciaNaoEncontrada("123455", "202305"),
              "Não foi possível abrir a Competência \"2023/05\" da operadora \"123455\".\r\n"
              "O formulário para selecionar a Operadora/Competência será aberto automaticamente.");
    EXPECT_EQ(TMainRegras::MensagemBancoNaoEncontrado("VORTALE SIB", "/x/dovrin.dovd"),
              "O último Banco de Dados utilizado do VORTALE SIB \"/x/dovrin.dovd\" não foi encontrado.\r\n\r\n"
              "O formulário para informar a localização será aberto automaticamente.");
}

TEST(MainRegras, OperatorBarMasks)
{
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("123455"), "12345-5");
    EXPECT_EQ(TMainRegras::FormatarCompetencia("202305"), "2023/05");
    EXPECT_EQ(TMainRegras::FormatarCNPJ("11222333000181"), "11.222.333/0001-81");
    // Missing digits become blanks.
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("1234"), "1234 - ");
}

TEST(MainRegras, LegacyExtensionRename)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString legacy = QDir(dir.path()).filePath("antigo.DBDOVRIN");
    ASSERT_TRUE(kvtest::writeFile(legacy, "dados"));
    bool moved = false;
    const QString renamed = TMainRegras::RenomearExtensaoLegada(legacy, &moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(renamed, QDir(dir.path()).filePath("antigo.dovd"));
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_EQ(kvtest::readFile(renamed), "dados");

    // Another extension is left alone.
    EXPECT_EQ(TMainRegras::RenomearExtensaoLegada(renamed, &moved), renamed);
    EXPECT_FALSE(moved);

    // A file already at the new name is never replaced: the legacy file keeps its name.
    const QString second = QDir(dir.path()).filePath("antigo.dbdovrin");
    ASSERT_TRUE(kvtest::writeFile(second, "outro"));
    EXPECT_EQ(TMainRegras::RenomearExtensaoLegada(second, &moved), second);
    EXPECT_FALSE(moved);
    EXPECT_EQ(kvtest::readFile(renamed), "dados");
    EXPECT_EQ(kvtest::readFile(second), "outro");
}

} // namespace
