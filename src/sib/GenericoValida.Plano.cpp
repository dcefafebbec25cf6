// Critique rules of the beneficiary's plan and contract.

#include "GenericoValida.Util.h"
#include "GenericoValida.h"
#include "KV.Valid.h"

using namespace kvgv;

namespace {

bool vazio(const QString& s) { return KVString::Empty(s); }
bool cheio(const QString& s) { return !KVString::Empty(s); }

// Computed on use: the date helpers are not ready during static initialisation.
TDate inicio1940() { return Data(1940, 1, 1); }
// The rules that use this date compare with a strict greater-than, so a contract dated 1999-01-01
// itself still counts as an old one.
TDate inicio1999() { return Data(1999, 1, 1); }

// Reason 42 is the company-dismissal reason that only collective plans may carry.
constexpr int kMotivoDemissao = 42;

// 0 is not in the list. ValidarRelacaoDependencia reports a movement's missing relation as 1301
// beforehand, while a 0 in the copy can end as 1302.
bool relacaoDependenciaValida(int relacao)
{
    return relacao == 1 || relacao == 3 || relacao == 4 || relacao == 6 || relacao == 8 || relacao == 10;
}

// An empty code is invalid here, so a caller that accepts an empty one has to test for it first.
bool coberturaValida(const QString& codigo) { return codigo == QLatin1String("0") || codigo == QLatin1String("1"); }

// Content for the 16xx codes, with the CNPJ in front; the 17xx codes use the reverse order. An
// empty CNPJ leaves just the spacing and the label, as in "    CEI: 123".
QString cnpjECEI(const QString& cnpj, const QString& cei)
{
    return MascaraCNPJ(cnpj) + Espacos(4) + QStringLiteral("CEI: ") + cei;
}

QString ceiECNPJ(const QString& cei, const QString& cnpj)
{
    return cei + Espacos(4) + QStringLiteral("CNPJ: ") + MascaraCNPJ(cnpj);
}

} // namespace

// False when ProprioPlano() holds and the movement has neither RPS nor SCPA, or when a contract
// change meets a copy row without either code. The second test needs NaCopia(): without a row, a
// blank FC would look like a row that has no plan.
bool TGenericoValida::PlanoInformado() const
{
    if (ProprioPlano() && vazio(FR.RPS) && vazio(FR.SCPA))
        return false;
    if (Tipo(ptMudancaContratual) && NaCopia() && FContexto.VerificarBaseANS && vazio(FC.RPS) && vazio(FC.SCPA))
        return false;
    return true;
}

// Tests the RPS alone first, then its pairing with the SCPA, then the copy and the plan catalogue,
// and last the rules that only a rectification has. The first hit ends the rule, so a code from
// further down implies that the earlier tests passed.
void TGenericoValida::ValidarRPS()
{
    if (!DeveValidarCampo(TSIBCampo::NumeroPlanoANS, FR.RPS, FC.RPS))
        return;
    const QString& rps = FR.RPS;
    const QString& scpa = FR.SCPA;
    if (cheio(rps) && rps.trimmed().size() != 9)
        return AdicionarErro(QStringLiteral("9909"), rps);
    if (cheio(rps) && !KVString::IsNumeric(rps.trimmed()))
        return AdicionarErro(QStringLiteral("9910"), rps);
    if (!Tipo(ptReativacao)) {
        // ValidarSCPA tests the same pair, so a movement with both codes can carry 0902 and 1006.
        if (cheio(rps) && cheio(scpa))
            return AdicionarErro(QStringLiteral("0902"), rps + Espacos(4) + QStringLiteral("SCPA: ") + scpa);
        if (!PlanoInformado()) {
            const QString conteudo = FTipoMovimentoRetificacao
                                         ? Espacos(4) + QStringLiteral("SCPA: ")
                                         : QStringLiteral("RPS: ") + Espacos(4) + QStringLiteral("SCPA: ");
            return AdicionarFaltante(QStringLiteral("0903"), conteudo);
        }
    }
    // A contract change has to change the plan. On each side the RPS counts if there is one,
    // otherwise the SCPA: own RPS 123456789 against a copy RPS of 123456789 gives 0905, while
    // against a copy that has only SCPA A1 it passes.
    if (Tipo(ptMudancaContratual) && FContexto.VerificarBaseANS) {
        const QString proprio = vazio(rps) ? scpa : rps;
        const QString copia = vazio(FC.RPS) ? FC.SCPA : FC.RPS;
        if (proprio == copia)
            return AdicionarErro(QStringLiteral("0905"), rps);
    }
    if (FContexto.VerificarCodigoPlano) {
        if (TipoCopia() && FContexto.VerificarBaseANS && vazio(FC.RPS) && vazio(FC.SCPA))
            return AdicionarErro(QStringLiteral("0907"), rps);
        // A reactivation brings back the copy's plan, so it is the copy's RPS that must be in the
        // catalogue. An empty RPS is not looked up, since the plan may then be an SCPA.
        const QString verificar = Tipo(ptReativacao) ? FC.RPS : rps;
        if (cheio(verificar) && !PlanoExiste(verificar, QStringLiteral("RPS")))
            return AdicionarErro(QStringLiteral("0908"), verificar);
    }
    if (!Tipo(ptRetificacao))
        return;
    // The plan that portability came from cannot be the current one. The copy's origin is tested
    // next, because a rectification may leave the field out.
    if (cheio(rps) && cheio(FR.RPS_ORIGEM_PORTABILIDADE) && KVString::Equals(rps, FR.RPS_ORIGEM_PORTABILIDADE))
        return AdicionarErro(QStringLiteral("0914"), rps);
    if (cheio(rps) && cheio(FC.RPS_Origem_Portabilidade) && KVString::Equals(rps, FC.RPS_Origem_Portabilidade))
        return AdicionarErro(QStringLiteral("0914"), rps);
    if (FR.TipoContratacao != tcIndividual || vazio(rps))
        return;
    // An individual plan must have no company behind it. With all four fields empty just reason 42
    // is left to report, as 0916; one filled field on either side gives 0915, even if the
    // movement's own fields are empty.
    if (vazio(FR.CNPJ_PLANO_COLETIVO) && vazio(FR.CEI_PLANO_COLETIVO) && vazio(FC.CNPJ_Plano_Coletivo) &&
        vazio(FC.CEI_Plano_Coletivo)) {
        if (FR.ID_MOTIVO_CANCELAMENTO == kMotivoDemissao || FC.ID_Motivo_Cancelamento == kMotivoDemissao)
            AdicionarErro(QStringLiteral("0916"), rps);
        return;
    }
    AdicionarErro(QStringLiteral("0915"), rps);
}

void TGenericoValida::ValidarSCPA()
{
    // A reactivation carries no plan of its own, so the field's gate is closed for it; the plan
    // it brings back is the copy's, and one without any plan cannot be reactivated.
    const bool copiaSemPlano =
        FContexto.VerificarCodigoPlano && TipoCopiaNaCopia() && vazio(FC.RPS) && vazio(FC.SCPA);
    // With the gate closed a reactivation can still get 1008 here; other movements end without an
    // alert.
    if (!DeveValidarCampo(TSIBCampo::numeroPlanoOperadora, FR.SCPA, FC.SCPA)) {
        if (Tipo(ptReativacao) && copiaSemPlano)
            AdicionarErro(QStringLiteral("1008"), FC.SCPA);
        return;
    }
    const QString& rps = FR.RPS;
    const QString& scpa = FR.SCPA;
    if (FContexto.VerificarCodigoPlano && !Tipo(ptReativacao) && cheio(scpa) &&
        !PlanoExiste(scpa, QStringLiteral("SCPA")))
        return AdicionarErro(QStringLiteral("1001"), scpa);
    if (!Tipo(ptReativacao) && cheio(scpa) && cheio(rps))
        return AdicionarErro(QStringLiteral("1006"),
                             QStringLiteral("RPS: ") + rps + Espacos(8) + QStringLiteral("SCPA: ") + scpa);
    // The copy's RPS is a conflict even when the movement gives no RPS, so a contract change from
    // an RPS plan to an SCPA one gives 1004.
    if ((Tipo(ptRetificacao) || Tipo(ptMudancaContratual)) && NaCopia() && cheio(scpa) && cheio(FC.RPS))
        return AdicionarErro(QStringLiteral("1004"), scpa);
    if (ProprioPlano()) {
        if (vazio(scpa) && vazio(rps)) {
            const QString conteudo = FTipoMovimentoRetificacao
                                         ? Espacos(4) + QStringLiteral("RPS: ")
                                         : QStringLiteral("SCPA: ") + Espacos(4) + QStringLiteral("RPS: ");
            return AdicionarFaltante(QStringLiteral("1007"), conteudo);
        }
        if (Tipo(ptMudancaContratual) && NaCopia() && vazio(FC.SCPA) && vazio(FC.RPS))
            return AdicionarErro(QStringLiteral("1007"), Espacos(4) + QStringLiteral("RPS: "));
    }
    if (copiaSemPlano)
        return AdicionarErro(QStringLiteral("1008"), FC.SCPA);
    // With the plan unchanged, the new contract date must not go back before the registered one.
    // With 2015-03-10 in the copy, 2015-03-09 gives 1010 and 2015-03-10 passes.
    if (Tipo(ptMudancaContratual) && NaCopia() && cheio(scpa) && scpa == FC.SCPA &&
        Dia(FR.DATA_ADESAO) < Dia(FC.Data_Adesao))
        return AdicionarErro(QStringLiteral("1010"),
                             FC.SCPA + Espacos(4) + QStringLiteral("Data atual: ") + DataTexto(FR.DATA_ADESAO) +
                                 Espacos(4) + QStringLiteral("Data Cadastrada no sistema: ") +
                                 DataTexto(FC.Data_Adesao));
    if (!Tipo(ptRetificacao))
        return;
    if (cheio(scpa) && (cheio(FR.RPS_ORIGEM_PORTABILIDADE) || cheio(FC.RPS_Origem_Portabilidade)))
        return AdicionarErro(QStringLiteral("1013"), scpa);
    // The date and the relation may come from different sides: a copy contract of 1999-01-02 and a
    // relation of 1 found only in the movement still give 1014.
    if (FR.TipoContratacao == tcIndividual && cheio(scpa) &&
        (Dia(FR.DATA_ADESAO) > inicio1999() || Dia(FC.Data_Adesao) > inicio1999()) &&
        (FR.ID_RELACAO_DEPENDENCIA == 1 || FC.ID_Relacao_Dependencia == 1))
        return AdicionarErro(QStringLiteral("1014"), scpa);
    if (FR.TipoContratacao != tcIndividual)
        return;
    if (vazio(FR.CNPJ_PLANO_COLETIVO) && vazio(FR.CEI_PLANO_COLETIVO) && vazio(FC.CNPJ_Plano_Coletivo) &&
        vazio(FC.CEI_Plano_Coletivo)) {
        // Without company data on either side, an individual plan is only questioned for reason
        // 42, wherever it stands. The return keeps 1015 for records that do have company data.
        if (FR.ID_MOTIVO_CANCELAMENTO == kMotivoDemissao || FC.ID_Motivo_Cancelamento == kMotivoDemissao)
            AdicionarErro(QStringLiteral("1016"), scpa);
        return;
    }
    AdicionarErro(QStringLiteral("1015"), scpa);
}

void TGenericoValida::ValidarRPSOrigemPortabilidade()
{
    if (!DeveValidarCampo(TSIBCampo::NumeroPlanoANSPortabilidade, FR.RPS_ORIGEM_PORTABILIDADE,
                          FC.RPS_Origem_Portabilidade) ||
        vazio(FR.RPS_ORIGEM_PORTABILIDADE))
        return;
    const QString& origem = FR.RPS_ORIGEM_PORTABILIDADE;
    if (origem.trimmed().size() != 9)
        return AdicionarErro(QStringLiteral("9917"), origem);
    if (!KVString::IsNumeric(origem.trimmed()))
        return AdicionarErro(QStringLiteral("9918"), origem);
    if (FContexto.VerificarCodigoPlano && !PlanoExiste(origem, QStringLiteral("RPS")))
        return AdicionarErro(QStringLiteral("1101"), origem);
    // Applies to any movement kind the gate lets through, whereas 0914 in ValidarRPS is for
    // rectifications, which can therefore carry both codes.
    if (origem == FR.RPS)
        return AdicionarErro(QStringLiteral("1102"), origem + Espacos(8) + QStringLiteral("Plano RPS: ") + FR.RPS);
    if (cheio(FR.SCPA))
        return AdicionarErro(QStringLiteral("1103"), origem + Espacos(8) + QStringLiteral("Plano SCPA: ") + FR.SCPA);
}

void TGenericoValida::ValidarDataContratacao()
{
    if (!DeveValidarCampo(TSIBCampo::dataContratacao, FR.DATA_ADESAO, FC.Data_Adesao))
        return;
    const TDate d = FR.DATA_ADESAO;
    if (ProprioPlano()) {
        if (KVDate::Empty(d))
            return AdicionarFaltante(QStringLiteral("1201"));
        if (Tipo(ptMudancaContratual) && NaCopia() && KVDate::Empty(FC.Data_Adesao))
            return AdicionarErro(QStringLiteral("1201"));
        // An empty date has already returned above, so this is a real day; 1940-01-01 itself
        // passes.
        if (Dia(d) < inicio1940())
            return AdicionarErro(QStringLiteral("1203"), DataTexto(d));
    }
    if (Tipo(ptMudancaContratual) && NaCopia() && Dia(FC.Data_Adesao) < inicio1940())
        return AdicionarErro(QStringLiteral("1203"), QStringLiteral("(Base ANS)") + DataTexto(FC.Data_Adesao));
    if (!Tipo(ptReativacao) && !KVDate::Empty(d) && Dia(d) > Dia(FContexto.DataFinalCompetencia))
        return AdicionarErro(QStringLiteral("1205"), DataTexto(d));
    // A contract change is judged by the date of the contract it changes, other movements by their
    // own date. For a holder on an individual SCPA plan, a change made in 2020 to a contract of
    // 1995 passes, while an inclusion dated 2020 gives 1207.
    const TDate contratacao = Tipo(ptMudancaContratual) ? FC.Data_Adesao : d;
    if (cheio(FR.SCPA) && Dia(contratacao) > inicio1999() && FR.TipoContratacao == tcIndividual &&
        FR.TipoBeneficiario == tbTitular)
        return AdicionarErro(QStringLiteral("1207"), DataTexto(contratacao));
    // The change must not precede the registered contract or its reactivation; the same day is
    // accepted. With a contract of 2010-01-01 and a reactivation of 2015-06-01, a change dated
    // 2012-01-01 gives 1209.
    if (Tipo(ptMudancaContratual) && NaCopia() &&
        (Dia(FC.Data_Reativacao) > Dia(d) || Dia(d) < Dia(FC.Data_Adesao)))
        return AdicionarErro(QStringLiteral("1209"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Reativação: ") +
                                                         DataTexto(FC.Data_Reativacao) + Espacos(4) +
                                                         QStringLiteral("Data Contratação(ANS): ") +
                                                         DataTexto(FC.Data_Adesao));
    // Without a contract date there is nothing to compare with the birth date.
    if (!KVDate::Empty(d) && Dia(d) < Dia(FR.DATA_NASCIMENTO))
        return AdicionarErro(QStringLiteral("9911"), DataTexto(d));
}

void TGenericoValida::ValidarRelacaoDependencia()
{
    if (!DeveValidarCampo(TSIBCampo::relacaoDependencia, FR.ID_RELACAO_DEPENDENCIA, FC.ID_Relacao_Dependencia))
        return;
    const int relacao = FR.ID_RELACAO_DEPENDENCIA;
    if (ProprioPlano()) {
        if (relacao == 0)
            return AdicionarFaltante(QStringLiteral("1301"), QStringLiteral("0"));
        if (Tipo(ptMudancaContratual) && NaCopia() && FC.ID_Relacao_Dependencia == 0)
            return AdicionarErro(QStringLiteral("1301"), QStringLiteral("0"));
        if (!relacaoDependenciaValida(relacao))
            return AdicionarErro(QStringLiteral("1302"), QString::number(relacao));
    }
    if (TipoCopiaNaCopia() && !relacaoDependenciaValida(FC.ID_Relacao_Dependencia))
        return AdicionarErro(QStringLiteral("1302"), QString::number(FC.ID_Relacao_Dependencia));
    // What follows concerns only a rectification that states a holder (relation 1) on an SCPA
    // plan, and it is skipped when IN55Nenhum() holds.
    if (!Tipo(ptRetificacao) || IN55Nenhum() || relacao != 1 || vazio(FR.SCPA))
        return;
    const QString conteudo = QString::number(FC.ID_Relacao_Dependencia);
    if ((Dia(FR.DATA_ADESAO) > inicio1999() || Dia(FC.Data_Adesao) > inicio1999()) &&
        (FR.TipoContratacao == tcIndividual || FTipoContratacaoBeneficiarioANS == tcIndividual))
        return AdicionarErro(QStringLiteral("1303"), conteudo);
    if (cheio(FR.ID_BENEFICIARIO_TITULAR) || cheio(FC.ID_Beneficiario_Titular))
        return AdicionarErro(QStringLiteral("1304"), conteudo);
}

void TGenericoValida::ValidarCoberturaParcial()
{
    if (!DeveValidarCampo(TSIBCampo::coberturaParcialTemporaria, FR.COBERTURA_PARCIAL, FC.Cobertura_Parcial))
        return;
    if (ProprioPlano()) {
        // An empty code is accepted from the movement, and this return also skips the copy test
        // below. The copy gets no such allowance: coberturaValida refuses an empty code, so one
        // there gives 1402.
        if (vazio(FR.COBERTURA_PARCIAL))
            return;
        if (!coberturaValida(FR.COBERTURA_PARCIAL))
            return AdicionarErro(QStringLiteral("1402"), FR.COBERTURA_PARCIAL);
    }
    // 1402 and 1502 differ on purpose: for a copy-kind movement both test the copy's code, but
    // 1402 reports the movement's own code and 1502 the copy's. Stored critique lists and the
    // reports built on them carry these contents, so neither is brought in line with the other.
    if (TipoCopiaNaCopia() && !coberturaValida(FC.Cobertura_Parcial))
        return AdicionarErro(QStringLiteral("1402"), FR.COBERTURA_PARCIAL);
}

void TGenericoValida::ValidarItensExcluidosCobertura()
{
    if (!DeveValidarCampo(TSIBCampo::itensExcluidosCobertura, FR.ITENS_EXCLUIDO_COBERTURA, FC.ITENS_EXCLUIDO_COBERTURA))
        return;
    if (ProprioPlano()) {
        if (vazio(FR.ITENS_EXCLUIDO_COBERTURA))
            return;
        if (!coberturaValida(FR.ITENS_EXCLUIDO_COBERTURA))
            return AdicionarErro(QStringLiteral("1502"), FR.ITENS_EXCLUIDO_COBERTURA);
    }
    // The copy's code, unlike 1402 (see there).
    if (TipoCopiaNaCopia() && !coberturaValida(FC.ITENS_EXCLUIDO_COBERTURA))
        return AdicionarErro(QStringLiteral("1502"), FC.ITENS_EXCLUIDO_COBERTURA);
}

void TGenericoValida::ValidarCNPJ()
{
    const QString& cnpj = FR.CNPJ_PLANO_COLETIVO;
    const QString& cei = FR.CEI_PLANO_COLETIVO;
    const QString& caepf = FR.caepfempresacontratante;
    const QString& cnpjC = FC.CNPJ_Plano_Coletivo;
    const QString& ceiC = FC.CEI_Plano_Coletivo;
    const TTipoContratacao tipo = FR.TipoContratacao;
    const TTipoContratacao tipoC = FTipoContratacaoBeneficiarioANS;
    // tcIndefinido means that the movement's plan codes led to no contract type, so nothing tells
    // whether a company is required. Only the number itself and its clash with the CEI can be
    // tested.
    if (Tipo(ptRetificacao) && cheio(cnpj) && tipo == tcIndefinido) {
        if (!KVValid::ValidCNPJ(cnpj, true))
            return AdicionarErro(QStringLiteral("1604"), MascaraCNPJ(cnpj));
        if (cheio(cei))
            return AdicionarErro(QStringLiteral("1601"), cnpjECEI(cnpj, cei));
        return;
    }
    // In each pair of tests below the movement's own data comes before the copy's, and the first
    // hit ends the rule.
    const bool proprio = ProprioPlano();
    const bool copia = TipoCopiaNaCopia();
    // A collective plan needs a contracting company, and a CNPJ, a CEI or a CAEPF will do. The
    // copy's test below looks at CNPJ and CEI only.
    if (proprio && tipo == tcColetivo && vazio(cei) && vazio(cnpj) && vazio(caepf))
        return AdicionarFaltante(QStringLiteral("1602"), cnpj);
    if (copia && tipoC == tcColetivo && vazio(ceiC) && vazio(cnpjC))
        return AdicionarErro(QStringLiteral("1602"), cnpjC);
    // Validity is tested before the clash, so a collective plan with a bad CNPJ and a CEI gets
    // 1604, not 1601.
    if (proprio && tipo == tcColetivo && cheio(cnpj) && !KVValid::ValidCNPJ(cnpj, true))
        return AdicionarErro(QStringLiteral("1604"), MascaraCNPJ(cnpj));
    if (copia && tipoC == tcColetivo && cheio(cnpjC) && !KVValid::ValidCNPJ(cnpjC, true))
        return AdicionarErro(QStringLiteral("1604"), MascaraCNPJ(cnpjC));
    if (proprio && cheio(cnpj) && cheio(cei))
        return AdicionarErro(QStringLiteral("1601"), cnpjECEI(cnpj, cei));
    if (copia && cheio(cnpjC) && cheio(ceiC))
        return AdicionarErro(QStringLiteral("1601"), cnpjECEI(cnpjC, ceiC));
    if (proprio && tipo == tcIndividual && (cheio(cei) || cheio(cnpj) || cheio(caepf)))
        return AdicionarErro(QStringLiteral("1603"), cnpjECEI(cnpj, cei));
    if (copia && tipoC != tcColetivo && (cheio(ceiC) || cheio(cnpjC)))
        return AdicionarErro(QStringLiteral("1603"), cnpjECEI(cnpjC, ceiC));
}

void TGenericoValida::ValidarCEI()
{
    const QString& cnpj = FR.CNPJ_PLANO_COLETIVO;
    const QString& cei = FR.CEI_PLANO_COLETIVO;
    const QString& caepf = FR.caepfempresacontratante;
    const QString& cnpjC = FC.CNPJ_Plano_Coletivo;
    const QString& ceiC = FC.CEI_Plano_Coletivo;
    const TTipoContratacao tipo = FR.TipoContratacao;
    const TTipoContratacao tipoC = FTipoContratacaoBeneficiarioANS;
    if (Tipo(ptRetificacao) && cheio(cei) && tipo == tcIndefinido) {
        if (!KVValid::ValidCEI(cei, true))
            return AdicionarErro(QStringLiteral("1704"), cei);
        if (cheio(cnpj))
            return AdicionarErro(QStringLiteral("1701"), ceiECNPJ(cei, cnpj));
        return;
    }
    // Closes the rule for movements outside the list, and for copy-kind ones unless the copy row
    // was found with the base check on.
    if (!CampoAplicavel(QStringLiteral("17"), {ptInclusao, ptRetificacao, ptMudancaContratual, ptReativacao}))
        return;
    const bool proprio = ProprioPlano();
    const bool copia = TipoCopiaNaCopia();
    // Unlike the CNPJ in ValidarCNPJ, the CEI is checked whatever the contract type.
    if (proprio && cheio(cei) && !KVValid::ValidCEI(cei, true))
        return AdicionarErro(QStringLiteral("1704"), cei);
    if (proprio && cheio(cei) && cheio(cnpj))
        return AdicionarErro(QStringLiteral("1701"), ceiECNPJ(cei, cnpj));
    if (copia && cheio(ceiC) && cheio(cnpjC))
        return AdicionarErro(QStringLiteral("1701"), ceiECNPJ(ceiC, cnpjC));
    if (proprio && tipo == tcColetivo && vazio(cei) && vazio(cnpj) && vazio(caepf))
        return AdicionarFaltante(QStringLiteral("1702"));
    if (copia && tipoC == tcColetivo && vazio(ceiC) && vazio(cnpjC))
        return AdicionarErro(QStringLiteral("1702"));
    if (proprio && tipo == tcIndividual && (cheio(cnpj) || cheio(cei)))
        return AdicionarErro(QStringLiteral("1703"), QStringLiteral("CEI: ") + ceiECNPJ(cei, cnpj));
    if (copia && tipoC == tcIndividual && (cheio(cnpjC) || cheio(ceiC)))
        return AdicionarErro(QStringLiteral("1703"), QStringLiteral("CEI: ") + ceiECNPJ(ceiC, cnpjC));
    // Tested last, so a bad CEI in the copy shows up only when no pairing or contract-type rule
    // fired before it.
    if (Tipo(ptMudancaContratual) && NaCopia() && cheio(ceiC) && !KVValid::ValidCEI(ceiC, true))
        return AdicionarErro(QStringLiteral("1704"), ceiC);
}

// A dependent needs the holder's code and a holder must not have one. The tests that compare
// fields come first; whether the code belongs to somebody takes a lookup, so those tests come at
// the end.
void TGenericoValida::ValidarCodigoTitular()
{
    const QString& titular = FR.ID_BENEFICIARIO_TITULAR;
    const QString& titularC = FC.ID_Beneficiario_Titular;
    const bool proprio = ProprioPlano();
    const bool copia = TipoCopiaNaCopia();
    if (proprio && FR.TipoBeneficiario != tbTitular && vazio(titular))
        return AdicionarFaltante(QStringLiteral("1801"), titular);
    if (copia && FC.ID_Relacao_Dependencia != 1 && vazio(titularC))
        return AdicionarErro(QStringLiteral("1801"), titularC);
    if (proprio && FR.TipoBeneficiario == tbTitular && cheio(titular))
        return AdicionarErro(QStringLiteral("1804"), titular);
    // Also protects the calls through FBaseANS below from a null pointer.
    if (!FContexto.VerificarBaseANS || !FBaseANS)
        return;
    if (copia && cheio(titularC) && FC.ID_Relacao_Dependencia == 1)
        return AdicionarErro(QStringLiteral("1804"), titularC);
    // An empty result means that the lookup knows no beneficiary with this code, so the dependent
    // would point at nobody.
    if ((Tipo(ptInclusao) || Tipo(ptRetificacao) || Tipo(ptMudancaContratual)) && cheio(titular) &&
        !FBaseANS->CCOPorCodigoBeneficiario(titular))
        return AdicionarErro(QStringLiteral("1802"), titular);
    if (copia && cheio(titularC) && !FBaseANS->CCOPorCodigoBeneficiario(titularC))
        return AdicionarErro(QStringLiteral("1802"), titularC);
}
