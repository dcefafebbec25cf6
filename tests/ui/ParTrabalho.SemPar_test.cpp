// There is no empty working pair: neither a pair nor a request that carries one can be written
// as {} (it would select nothing without saying so). These are checked when the test compiles.
#include "Dominio.ParTrabalho.h"
#include "Frm.Compara.h"
#include "Frm.ErroBeneficiario.h"
#include "Frm.ErroMovimento.h"
#include "Frm.RelatoriosRpx.h"
#include "Frm.ValidaCampoDivergenteParcial.h"
#include "GeracaoXML.h"
#include "Movimento.Edicao.h"
#include "Plano.Edit.View.h"
#include "SIB.Telas.h"

#include <gtest/gtest.h>

namespace {

template <class T>
concept FeitoSemPar = requires { T{}; };

} // namespace

TEST(ParTrabalho, NeitherAPairNorARequestCarryingOneIsMadeEmpty)
{
    static_assert(!FeitoSemPar<TParTrabalho>);
    static_assert(!std::is_default_constructible_v<TParTrabalho>);
    static_assert(!FeitoSemPar<TPedidoGeracaoXML>);
    static_assert(!FeitoSemPar<TPedidoEdicaoBeneficiario>);
    static_assert(!FeitoSemPar<TPedidoMovimento>);
    static_assert(!FeitoSemPar<TfrmCompara::TPedido>);
    static_assert(!FeitoSemPar<TfrmErroBeneficiario::TPedido>);
    static_assert(!FeitoSemPar<TfrmErroMovimento::TPedido>);
    static_assert(!FeitoSemPar<TFrmValidaCampoDivergenteParcial::TPedido>);
    static_assert(!FeitoSemPar<TPlanoEditView::TPedido>);
    static_assert(!FeitoSemPar<TfrmRelatoriosRpx::TPedido>);

    const TParTrabalho par{QStringLiteral("005711"), QStringLiteral("202403")};
    EXPECT_EQ(par.Operadora, QStringLiteral("005711"));
    EXPECT_EQ(par.Competencia, QStringLiteral("202403"));
}
