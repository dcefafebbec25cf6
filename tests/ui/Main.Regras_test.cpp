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

TEST(MainRegras, OperatorBarMasks)
{
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("123455"), "12345-5");
    EXPECT_EQ(TMainRegras::FormatarCompetencia("202305"), "2023/05");
    EXPECT_EQ(TMainRegras::FormatarCNPJ("11222333000181"), "11.222.333/0001-81");
    // Missing digits become blanks.
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("1234"), "1234 - ");
}


} // namespace
