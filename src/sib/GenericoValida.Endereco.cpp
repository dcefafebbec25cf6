// Critique rules of the address, the residence abroad, the reactivation and the cancellation.

#include "GenericoValida.Util.h"
#include "GenericoValida.h"
#include "KV.Valid.h"

using namespace kvgv;

namespace {

bool vazio(const QString& s) { return KVString::Empty(s); }
bool cheio(const QString& s) { return !KVString::Empty(s); }

// RESIDE_EXTERIOR: "0" lives in Brazil, "1" abroad.
const QLatin1String kNoBrasil("0");
// An empty or unexpected value equals neither constant, so the tests on residence below stay
// silent for it; ValidarResideExterior reports the unexpected one as 2802.
const QLatin1String kExterior("1");

// Accepts 7, 9 and 41 to 49, both ends included; 40 and 50 fail. 0 fails too, so callers exclude
// "no reason" themselves.
bool motivoCancelamentoValido(int motivo) { return motivo == 7 || motivo == 9 || (motivo >= 41 && motivo <= 49); }

// 0, no reason given, is accepted here, unlike in motivoCancelamentoValido.
bool motivoAceitaReativacao(int motivo) { return motivo == 0 || motivo == 41 || motivo == 42 || motivo == 43; }

} // namespace

// The tests run in order and the first that fails returns, so one call adds one critique at most.
// The other rules here work the same way, which makes the order of their tests part of the result.
void TGenericoValida::ValidarDataReativacao()
{
    const TDate d = FR.DATA_REATIVACAO;
    const TDate ultimo = FContexto.DataFinalCompetencia;
    const QString rotulo = Espacos(4) + QStringLiteral("Data final da competência: ") + DataTexto(ultimo);
    if ((Beneficiario() || Tipo(ptRetificacao) || Tipo(ptReativacao)) && Dia(d) > Dia(ultimo))
        return AdicionarErro(QStringLiteral("2002"), DataTexto(d) + rotulo);
    // A reactivation is also held to the limit by the date already in the copy, and the critique
    // then shows that date instead of the movement's.
    if (Tipo(ptReativacao) && NaCopia() && Dia(FC.Data_Reativacao) > Dia(ultimo))
        return AdicionarErro(QStringLiteral("2002"), DataTexto(FC.Data_Reativacao) + rotulo);
    if (Tipo(ptReativacao) && KVDate::Empty(d))
        return AdicionarErro(QStringLiteral("2003"));
    // Only a cancellation later than the reactivation fails: cancelled on the 10th and reactivated
    // on the 9th gives 2004, while both on the 10th passes.
    if (Tipo(ptReativacao) && NaCopia() && Dia(FC.Data_Cancelamento) > Dia(d))
        return AdicionarErro(QStringLiteral("2004"), DataTexto(d) + Espacos(4) + QStringLiteral("Data de cancelamento: ") +
                                                         DataTexto(FC.Data_Cancelamento));
}

void TGenericoValida::ValidarTipoEndereco()
{
    // The text passed is the first two digits of the codes this rule reports, 2101 to 2104; the
    // list names the movement kinds it is meant for. The other rules that call CampoAplicavel
    // follow the same pattern.
    if (!CampoAplicavel(QStringLiteral("21"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString tipo = W(FR.TIPO_ENDERECO, FC.Tipo_Endereco);
    const QString reside = W(FR.RESIDE_EXTERIOR, FC.Reside_Exterior);
    if (reside == kNoBrasil && vazio(tipo))
        return AdicionarFaltante(QStringLiteral("2101"), tipo);
    // An empty type has already left as 2101, so the content shown here is not blank. Type "3"
    // gives 2102; "-1" passes along with "1" and "2".
    if (reside == kNoBrasil && tipo != QLatin1String("1") && tipo != QLatin1String("2") && tipo != QLatin1String("-1"))
        return AdicionarErro(QStringLiteral("2102"), tipo);
    if (reside == kExterior && cheio(tipo))
        return AdicionarErro(QStringLiteral("2103"), tipo);
    // Looks at the values the rectification itself carries: type "2" together with a municipality
    // of residence is a contradiction.
    if (Tipo(ptRetificacao) && !IN55Nenhum() && FR.TIPO_ENDERECO == QLatin1String("2") &&
        FR.ID_MUNICIPIO_RESIDENCIA != 0)
        return AdicionarErro(QStringLiteral("2104"), tipo);
}

void TGenericoValida::ValidarLogradouro()
{
    if (!CampoAplicavel(QStringLiteral("22"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString rua = W(FR.ENDERECO, FC.Endereco);
    const QString reside = W(FR.RESIDE_EXTERIOR, FC.Reside_Exterior);
    // With IN55 alerts off, a missing street is let go, but a filled one still goes on to the test
    // for residence abroad.
    if (vazio(rua) && IN55Nenhum())
        return;
    if (reside == kNoBrasil && vazio(rua))
        return AdicionarFaltante(QStringLiteral("2201"), rua);
    if (reside == kExterior && cheio(rua))
        return AdicionarErro(QStringLiteral("2202"), rua);
}

void TGenericoValida::ValidarNumero()
{
    if (!CampoAplicavel(QStringLiteral("23"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString numero = W(FR.NUMERO_ENDERECO, FC.Numero_Endereco);
    const QString reside = W(FR.RESIDE_EXTERIOR, FC.Reside_Exterior);
    // Same exemption as for the street: only the absence is forgiven, so a number given for
    // someone abroad is still reported as 2301.
    if (vazio(numero) && IN55Nenhum())
        return;
    if (reside == kExterior && cheio(numero))
        return AdicionarErro(QStringLiteral("2301"), numero);
    if (reside == kNoBrasil && vazio(numero))
        return AdicionarFaltante(QStringLiteral("2302"), numero);
}

void TGenericoValida::ValidarResideExterior()
{
    // Unlike in the street and number rules, IN55 alerts off skips the whole rule, the test for an
    // invalid value included.
    if (IN55Nenhum())
        return;
    if (!CampoAplicavel(QStringLiteral("28"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString reside = W(FR.RESIDE_EXTERIOR, FC.Reside_Exterior);
    // An empty value passes without a critique; "2" gives 2802.
    if (cheio(reside) && reside != kNoBrasil && reside != kExterior)
        return AdicionarErro(QStringLiteral("2802"), reside);
    // What follows concerns only a rectification whose residence is abroad.
    if (!Tipo(ptRetificacao) || reside != kExterior)
        return;
    // Someone living abroad has no Brazilian address, neither in the movement nor in the copy.
    if (cheio(FR.TIPO_ENDERECO))
        return AdicionarErro(QStringLiteral("2803"), reside);
    // The fields are tried one by one and the first one filled ends the rule. With both street and
    // CEP filled only 2804 is reported, and 2809 appears once the street is empty. The content
    // shown is the residence value, so the code alone tells which field is in conflict.
    if (cheio(FR.ENDERECO) || cheio(FC.Endereco))
        return AdicionarErro(QStringLiteral("2804"), reside);
    if (cheio(FR.NUMERO_ENDERECO) || cheio(FC.Numero_Endereco))
        return AdicionarErro(QStringLiteral("2805"), reside);
    if (cheio(FR.COMPLEMENTO_ENDERECO) || cheio(FC.Complemento_Endereco))
        return AdicionarErro(QStringLiteral("2806"), reside);
    if (cheio(FR.BAIRRO) || cheio(FC.Bairro))
        return AdicionarErro(QStringLiteral("2807"), reside);
    // Municipality ids are numbers, with 0 standing for none.
    if (FR.ID_MUNICIPIO != 0 || FC.ID_Municipio != 0)
        return AdicionarErro(QStringLiteral("2808"), reside);
    if (cheio(FR.CEP) || cheio(FC.CEP))
        return AdicionarErro(QStringLiteral("2809"), reside);
    if (FR.ID_MUNICIPIO_RESIDENCIA != 0 || FC.ID_Municipio_Residencia != 0)
        return AdicionarErro(QStringLiteral("2810"), reside);
}

void TGenericoValida::ValidarComplemento()
{
    if (!CampoAplicavel(QStringLiteral("24"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString complemento = W(FR.COMPLEMENTO_ENDERECO, FC.Complemento_Endereco);
    // The complement is optional: a blank one is not reported, even for an address in Brazil.
    if (cheio(complemento) && W(FR.RESIDE_EXTERIOR, FC.Reside_Exterior) == kExterior)
        return AdicionarErro(QStringLiteral("2401"), complemento);
}

void TGenericoValida::ValidarBairro()
{
    if (!CampoAplicavel(QStringLiteral("25"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString bairro = W(FR.BAIRRO, FC.Bairro);
    if (cheio(bairro) && FR.RESIDE_EXTERIOR == kExterior)
        return AdicionarErro(QStringLiteral("2501"), bairro);
}

void TGenericoValida::ValidarMunicipio()
{
    if (!CampoAplicavel(QStringLiteral("26"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const int municipio = W(FR.ID_MUNICIPIO, FC.ID_Municipio);
    // Critiques carry text, so a missing municipality is shown as "0".
    const QString conteudo = QString::number(municipio);
    const QString& reside = FR.RESIDE_EXTERIOR;
    if (reside == kNoBrasil && municipio == 0)
        return AdicionarFaltante(QStringLiteral("2601"), conteudo);
    // 0 has already left as 2601, so only a real id is looked up among the context's
    // municipalities.
    if (reside == kNoBrasil && BeneficiarioInclusaoRetificacao() && !MunicipioExiste(municipio))
        return AdicionarErro(QStringLiteral("2602"), conteudo);
    if (reside == kExterior && municipio != 0)
        return AdicionarErro(QStringLiteral("2603"), conteudo);
}

void TGenericoValida::ValidarCEP()
{
    if (!CampoAplicavel(QStringLiteral("27"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const QString cep = W(FR.CEP, FC.CEP);
    const QString& reside = FR.RESIDE_EXTERIOR;
    if (vazio(cep) && IN55Nenhum())
        return;
    // Only an inclusion must bring a CEP; in the other kinds a blank one passes all the tests
    // below.
    if (Tipo(ptInclusao) && vazio(cep) && reside == kNoBrasil)
        return AdicionarFaltante(QStringLiteral("2701"), cep);
    if (cheio(cep) && reside == kExterior)
        return AdicionarErro(QStringLiteral("2703"), cep);
    // Eight zeros are refused by name, whatever ValidCEP answers for them. The cheio test keeps a
    // blank CEP from being reported as malformed.
    if (cep == QLatin1String("00000000") || (cheio(cep) && !KVValid::ValidCEP(cep, true)))
        return AdicionarErro(QStringLiteral("9925"), cep);
}

void TGenericoValida::ValidarMunicipioResidencia()
{
    if (!CampoAplicavel(QStringLiteral("29"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const int residencia = W(FR.ID_MUNICIPIO_RESIDENCIA, FC.ID_Municipio_Residencia);
    // Kept apart from residencia because the existence test at the end, and the content it shows,
    // concern the record's own id alone.
    const int proprio = FR.ID_MUNICIPIO_RESIDENCIA;
    if (residencia == 0 && IN55Nenhum())
        return;
    if (FR.RESIDE_EXTERIOR == kExterior && residencia != 0)
        return AdicionarErro(QStringLiteral("2903"), QString::number(residencia));
    // A residential address is itself the residence: no separate municipality of residence.
    if (residencia != 0 && FR.TIPO_ENDERECO == QLatin1String("2"))
        return AdicionarErro(QStringLiteral("2904"), QString::number(proprio));
    if (proprio != 0 && !MunicipioExiste(proprio))
        return AdicionarErro(QStringLiteral("2902"), QString::number(proprio));
}

void TGenericoValida::ValidarDataCancelamento()
{
    if (!CampoAplicavel(QStringLiteral("31"), {ptRetificacao, ptCancelamento}))
        return;
    const TDate d = FR.DATA_CANCELAMENTO;
    // Without a reason there is no cancellation to judge, so the date is not examined.
    if (Beneficiario() && FR.ID_MOTIVO_CANCELAMENTO == 0)
        return;
    // A rectification may come without the date; a cancellation may not.
    if (Tipo(ptCancelamento) && KVDate::Empty(d))
        return AdicionarErro(QStringLiteral("3101"));
    if (Dia(d) > Dia(FContexto.DataFinalCompetencia))
        return AdicionarErro(QStringLiteral("3103"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Final Competência: ") +
                                                         DataTexto(FContexto.DataFinalCompetencia));
    // The next two tests compare with dates of the copy's row, so without that row the rule ends
    // here. The period limit above needs no row and is tested first.
    if (!NaCopia())
        return;
    // Cancelling on the very day of joining passes; the day before gives 3104.
    if (Tipo(ptCancelamento) && Dia(d) < Dia(FC.Data_Adesao))
        return AdicionarErro(QStringLiteral("3104"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Contratação: ") +
                                                         DataTexto(FC.Data_Adesao));
    // The empty test limits this to rows that were reactivated. Reactivated on the 10th and
    // cancelled on the 5th gives 3105; both on the same day passes.
    if (Tipo(ptCancelamento) && !KVDate::Empty(FC.Data_Reativacao) && Dia(FC.Data_Reativacao) > Dia(d))
        return AdicionarErro(QStringLiteral("3105"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Reativação: ") +
                                                         DataTexto(FC.Data_Reativacao));
    // Without the empty test, a rectification that brings no cancellation date could be reported
    // as ending before it began.
    if (!KVDate::Empty(d) && Dia(FR.DATA_ADESAO) > Dia(d))
        return AdicionarErro(QStringLiteral("9913"), DataTexto(d));
}

void TGenericoValida::ValidarMotivoCancelamento()
{
    const int motivo = FR.ID_MOTIVO_CANCELAMENTO;
    const int motivoC = FC.ID_Motivo_Cancelamento;
    if (Tipo(ptInclusao) || (Beneficiario() && KVDate::Empty(FR.DATA_CANCELAMENTO)))
        return;
    if (Tipo(ptCancelamento) && motivo == 0)
        return AdicionarErro(QStringLiteral("3201"), QStringLiteral("0"));
    // A reactivation undoes an earlier cancellation, so the reason required is the one in the
    // copy, not the movement's.
    if (Tipo(ptReativacao) && NaCopia() && motivoC == 0)
        return AdicionarErro(QStringLiteral("3201"), QStringLiteral("0"));
    // Must come before the range test, which would accept 45 as part of 41 to 49.
    if (motivo == 45)
        return AdicionarErro(QStringLiteral("9923"), QString::number(motivo));
    const bool retOuCanc = Tipo(ptRetificacao) || Tipo(ptCancelamento);
    // 0 is let through because a rectification may leave the reason out; a cancellation with 0 has
    // already left as 3201. Reason 50 gives 3202.
    if (retOuCanc && motivo != 0 && !motivoCancelamentoValido(motivo))
        return AdicionarErro(QStringLiteral("3202"), QString::number(motivo));
    // Dismissal from the contracting company only ends collective plans.
    if (FR.TipoContratacao == tcIndividual &&
        ((retOuCanc && motivo == 42) || (Tipo(ptReativacao) && NaCopia() && motivoC == 42)))
        return AdicionarErro(QStringLiteral("3203"), QStringLiteral("42"));
    // These kinds depend on how the earlier contract ended, so the copy's reason decides: 44 or 45
    // there blocks them, whatever reason the movement carries.
    if ((Tipo(ptMudancaContratual) || Tipo(ptReativacao)) && NaCopia() && (motivoC == 44 || motivoC == 45))
        return AdicionarErro(QStringLiteral("3205"), QString::number(motivoC));
    if (Tipo(ptRetificacao) && motivo != 0 && KVDate::Empty(FR.DATA_CANCELAMENTO))
        return AdicionarErro(QStringLiteral("3207"), QString::number(motivoC));
    // A rectification with a reactivation date needs a reason that allows coming back, in the
    // movement and in the copy. Reason 44 passes the range test above but gives 3209 here. The
    // movement's reason is tried first, and the content shows the one that failed.
    if (Tipo(ptRetificacao) && !KVDate::Empty(FR.DATA_REATIVACAO)) {
        if (!motivoAceitaReativacao(motivo))
            return AdicionarErro(QStringLiteral("3209"), QString::number(motivo));
        if (NaCopia() && !motivoAceitaReativacao(motivoC))
            return AdicionarErro(QStringLiteral("3209"), QString::number(motivoC));
    }
    // With a reactivation date, a 73 in the copy has already been reported as 3209; this test
    // catches it when there is no such date.
    if (Tipo(ptRetificacao) && (motivo == 73 || (NaCopia() && motivoC == 73)))
        return AdicionarErro(QStringLiteral("3210"), QStringLiteral("73"));
}
