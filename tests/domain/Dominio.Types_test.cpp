/*
 * Checks the mapping between movement codes and the two enumerations built on them, driven by one
 * table. Codes must match exactly: surrounding blanks, longer codes and unknown characters are not
 * accepted.
 */
#include <gtest/gtest.h>

#include "Dominio.Types.h"

namespace {

// An empty tipo means the code names no movement; procedimento then holds ptDesconhecido, as that
// enumeration has its own unknown value.
struct KindCase { const char* codigo; std::optional<TMovimentoGerar> tipo; TProcedimento procedimento; };

const KindCase kKinds[] = {
    {"1", tmgInclusao, ptInclusao},
    {"2", tmgRetificacao, ptRetificacao},
    {"3", tmgMudancaContratual, ptMudancaContratual},
    {"4", tmgCancelamento, ptCancelamento},
    {"5", tmgReativacao, ptReativacao},
    {"6", std::nullopt, ptDesconhecido},
    {"0", std::nullopt, ptDesconhecido},
    {"", std::nullopt, ptDesconhecido},
    {" 1", std::nullopt, ptDesconhecido},
    {"3 ", std::nullopt, ptDesconhecido},
    {"A", std::nullopt, ptDesconhecido},
    {"12", std::nullopt, ptDesconhecido},
};

} // namespace

TEST(TTipoMovimentoTest, MapsOnlyTheFiveCodesExactly)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(TTipoMovimento::FromCodigo(QString::fromUtf8(c.codigo)), c.tipo);
        EXPECT_EQ(TTipoMovimento::ProcedimentoFromCodigo(QString::fromUtf8(c.codigo)), c.procedimento);
        // The way back from type to code exists only for known codes, and reading an empty
        // optional would be undefined.
        if (c.tipo) {
            EXPECT_EQ(TTipoMovimento::Codigo(*c.tipo), QString::fromUtf8(c.codigo));
        }
    }
}
