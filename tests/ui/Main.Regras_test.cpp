/*
 * Checks two pure parts of the main window's rules: which page is shown for the one asked, and how
 * the operator bar writes its codes.
 */
#include "Main.Regras.h"

#include "KVTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MainRegras, AMovementEntryGivesWayToTheNoticeWhileTheCompetenceHasNoMovement)
{
    using P = TMainPagina;
    for (const P pagina : {P::Inicial, P::Operadora, P::BeneficiariosOPS, P::BeneficiariosANS, P::Planos, P::Movimento,
                           P::AvisoSemMovimento, P::ArquivoResultado, P::Normativa55}) {
        SCOPED_TRACE(int(pagina));
        EXPECT_EQ(TMainRegras::PaginaMostrada(pagina, false), pagina);
        // Only Movimento is replaced. AvisoSemMovimento stays itself, so applying the rule to its
        // own answer changes nothing.
        EXPECT_EQ(TMainRegras::PaginaMostrada(pagina, true), pagina == P::Movimento ? P::AvisoSemMovimento : pagina);
    }
}

TEST(MainRegras, OperatorBarMasks)
{
    // With all digits present the mask only inserts separators.
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("123455"), "12345-5");
    EXPECT_EQ(TMainRegras::FormatarCompetencia("202305"), "2023/05");
    EXPECT_EQ(TMainRegras::FormatarCNPJ("11222333000181"), "11.222.333/0001-81");
    // Missing digits become blanks.
    EXPECT_EQ(TMainRegras::FormatarRegistroANS("1234"), "1234 - ");
}


} // namespace
