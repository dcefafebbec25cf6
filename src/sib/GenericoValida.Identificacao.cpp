// Critique rules of the beneficiary's identification and personal data.

#include "GenericoValida.Util.h"
#include "GenericoValida.h"
#include "KV.Valid.h"

using namespace kvgv;

namespace {

bool vazio(const QString& s) { return KVString::Empty(s); }
bool vazio(int i) { return i == 0; }
bool vazio(TDate d) { return KVDate::Empty(d); }

// Two empty dates match and an empty one never matches a filled one. Two filled ones match by day:
// 45000.25 and 45000.75 both floor to 45000. The empty case comes first so that the empty marker
// is not compared as if it were a day.
bool mesmaData(TDate a, TDate b)
{
    if (KVDate::Empty(a) || KVDate::Empty(b))
        return KVDate::Empty(a) && KVDate::Empty(b);
    return Dia(a) == Dia(b);
}

QString idade(int anos) { return Espacos(8) + QStringLiteral("Idade: ") + QString::number(anos); }

} // namespace

// Runs before the other rules and adds at most one alert. Format checks come first, then the empty
// rectification, and the tests against the copy last, because those need FC and FBuscaCCO as
// ExecutarRegras filled them.
void TGenericoValida::ValidarCCO()
{
    if (FSIBIN55.IsPreenchimentoNaoSeAplica(TSIBCampo::CCO))
        return;
    const QString& cco = FR.CCO;
    if (KVString::Empty(cco))
        return AdicionarErro(QStringLiteral("3001"), cco);
    if (cco.trimmed().size() < 12)
        return AdicionarErro(QStringLiteral("9902"), cco);
    if (cco == QLatin1String("000000000000"))
        return AdicionarErro(QStringLiteral("3002"), cco);
    if (!KVString::IsNumeric(cco.trimmed()))
        return AdicionarErro(QStringLiteral("9903"), cco);
    // A rectification has to carry something to rectify. This needs only the movement itself, so
    // it is tested even when the base check is off.
    if (Tipo(ptRetificacao) && NenhumCampoRetificacao())
        return AdicionarErro(QStringLiteral("3012"), cco);
    if (!FContexto.VerificarBaseANS || Beneficiario())
        return;
    // The copy is searched for the working operator's row; a CCO that only another operator
    // holds is that operator's beneficiary, not a missing one.
    if (FBuscaCCO == TBuscaCCO::OutraOperadora)
        return AdicionarErro(QStringLiteral("3004"), cco);
    if (!NaCopia())
        return AdicionarErro(QStringLiteral("3003"), cco);
    // The copy row is the working operator's; a movement that names another operator is not.
    if (FR.ID_OPERADORA != FContexto.IdOperadora)
        return AdicionarErro(QStringLiteral("3004"), cco);
    // The copy's status decides which movements are still possible: status 3 refuses a contract
    // change or a cancellation, and status 1 refuses a reactivation below.
    if ((Tipo(ptMudancaContratual) || Tipo(ptCancelamento)) && FC.Situacao == QLatin1String("3"))
        return AdicionarErro(QStringLiteral("3005"), cco);
    if (Tipo(ptReativacao) && FC.Situacao == QLatin1String("1"))
        return AdicionarErro(QStringLiteral("3007"), cco);
    if (Tipo(ptRetificacao) && DadosIdenticosBaseANS())
        return AdicionarErro(QStringLiteral("3011"), cco);
}

// True only when all the fields listed here are empty. A numeric field at 0 counts as empty, so a
// movement whose only entry is a relation of 0 still gets 3012.
bool TGenericoValida::NenhumCampoRetificacao() const
{
    const TGenericoModel& r = FR;
    return vazio(r.ID_BENEFICIARIO) && vazio(r.NOME) && vazio(r.NOME_MAE_BENEFICIARIO) && vazio(r.DATA_NASCIMENTO) &&
           vazio(r.CPF) && vazio(r.PIS_PASEP) && vazio(r.TIPO_ENDERECO) && vazio(r.ENDERECO) &&
           vazio(r.NUMERO_ENDERECO) && vazio(r.COMPLEMENTO_ENDERECO) && vazio(r.BAIRRO) && vazio(r.CEP) &&
           vazio(r.ID_MUNICIPIO) && vazio(r.ID_MUNICIPIO_RESIDENCIA) && vazio(r.ID_RELACAO_DEPENDENCIA) &&
           vazio(r.ID_BENEFICIARIO_TITULAR) && vazio(r.RESIDE_EXTERIOR) && vazio(r.TIPO_CONTRATACAO) &&
           vazio(r.DATA_ADESAO) && vazio(r.DATA_CANCELAMENTO) && vazio(r.ID_MOTIVO_CANCELAMENTO) &&
           vazio(r.DATA_REATIVACAO) && vazio(r.COBERTURA_PARCIAL) && vazio(r.ITENS_EXCLUIDO_COBERTURA) &&
           vazio(r.CNPJ_PLANO_COLETIVO) && vazio(r.CEI_PLANO_COLETIVO) && vazio(r.CNS) && vazio(r.RPS) &&
           vazio(r.SCPA) && vazio(r.RPS_ORIGEM_PORTABILIDADE) && vazio(r.DECLARACAO_NASCIDO_VIVO) &&
           vazio(r.REPAD) && vazio(r.caepfempresacontratante);
}

// One difference is enough to answer false. Dates go through mesmaData, so a time part is no
// difference, while text is compared exactly as it stands: "RUA A" and "Rua A" count as different
// data.
bool TGenericoValida::DadosIdenticosBaseANS() const
{
    const TGenericoModel& r = FR;
    const TBeneficiario_ANSModel& c = FC;
    return r.ID_BENEFICIARIO == c.ID_Beneficiario && r.NOME == c.Nome && mesmaData(r.DATA_NASCIMENTO, c.Data_Nascimento) &&
           r.ID_SEXO == c.ID_Sexo && r.CPF == c.CPF && r.PIS_PASEP == c.PIS_PASEP &&
           r.NOME_MAE_BENEFICIARIO == c.Nome_Mae_beneficiario && r.DECLARACAO_NASCIDO_VIVO == c.Declaracao_Nascido_Vivo &&
           r.CNS == c.CNS && r.ID_RELACAO_DEPENDENCIA == c.ID_Relacao_Dependencia &&
           r.ID_BENEFICIARIO_TITULAR == c.ID_Beneficiario_Titular && r.RESIDE_EXTERIOR == c.Reside_Exterior &&
           r.TIPO_ENDERECO == c.Tipo_Endereco && r.ENDERECO == c.Endereco && r.NUMERO_ENDERECO == c.Numero_Endereco &&
           r.COMPLEMENTO_ENDERECO == c.Complemento_Endereco && r.BAIRRO == c.Bairro && r.ID_MUNICIPIO == c.ID_Municipio &&
           r.CEP == c.CEP && r.ID_MUNICIPIO_RESIDENCIA == c.ID_Municipio_Residencia && r.SCPA == c.SCPA &&
           r.RPS == c.RPS && r.RPS_ORIGEM_PORTABILIDADE == c.RPS_Origem_Portabilidade &&
           mesmaData(r.DATA_ADESAO, c.Data_Adesao) && mesmaData(r.DATA_REATIVACAO, c.Data_Reativacao) &&
           mesmaData(r.DATA_CANCELAMENTO, c.Data_Cancelamento) && r.ID_MOTIVO_CANCELAMENTO == c.ID_Motivo_Cancelamento &&
           r.COBERTURA_PARCIAL == c.Cobertura_Parcial && r.ITENS_EXCLUIDO_COBERTURA == c.ITENS_EXCLUIDO_COBERTURA &&
           r.CNPJ_PLANO_COLETIVO == c.CNPJ_Plano_Coletivo && r.CEI_PLANO_COLETIVO == c.CEI_Plano_Coletivo &&
           r.REPAD == c.REPAD;
}

void TGenericoValida::ValidarOperadora()
{
    if (BeneficiarioInclusaoRetificacao() && KVString::Empty(FR.ID_OPERADORA))
        AdicionarErro(QStringLiteral("9901"), FR.ID_OPERADORA);
}

void TGenericoValida::ValidarNome()
{
    if (!DeveValidarCampo(TSIBCampo::nome, FR.NOME, FC.Nome))
        return;
    const QString nome = W(FR.NOME, FC.Nome);
    // Missing and malformed have separate codes, and only the missing one goes through
    // AdicionarFaltante, which lets the IN55 setting lower or drop it for a rectification.
    if (KVString::Empty(nome))
        return AdicionarFaltante(QStringLiteral("0101"), nome);
    if (!KVValid::ValidName(nome))
        return AdicionarErro(QStringLiteral("0102"), nome);
}

void TGenericoValida::ValidarDataNascimento()
{
    if (!DeveValidarCampo(TSIBCampo::dataNascimento, FR.DATA_NASCIMENTO, FC.Data_Nascimento))
        return;
    const TDate d = W(FR.DATA_NASCIMENTO, FC.Data_Nascimento);
    if (KVDate::Empty(d))
        return AdicionarFaltante(QStringLiteral("0201"));
    if (Dia(d) < Data(1890, 1, 1))
        return AdicionarErro(QStringLiteral("0203"), DataTexto(d));
    if (BeneficiarioInclusaoRetificacao() && Dia(d) > Dia(FContexto.DataFinalCompetencia))
        return AdicionarErro(QStringLiteral("0204"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Referência: ") +
                                                         DataTexto(FContexto.DataFinalCompetencia));
    // A birth on the contract day passes. ValidarDataContratacao tests the same order from its
    // side, so a birth after the contract can give both 0205 and 9911.
    if (!KVDate::Empty(FR.DATA_ADESAO) && Dia(d) > Dia(FR.DATA_ADESAO))
        return AdicionarErro(QStringLiteral("0205"), DataTexto(d) + Espacos(4) + QStringLiteral("Data Contratação: ") +
                                                         DataTexto(FR.DATA_ADESAO));
}

void TGenericoValida::ValidarSexo()
{
    // "0" is the import's placeholder for no sex given.
    if (FR.ID_SEXO == QLatin1String("0"))
        FR.ID_SEXO.clear();
    // The clearing above has to come before this gate. Otherwise "0" would count as a given value,
    // and an optional sex would be tested and refused with 0302.
    if (!DeveValidarCampo(TSIBCampo::sexo, FR.ID_SEXO, FC.ID_Sexo))
        return;
    const QString& sexo = FR.ID_SEXO;
    if (KVString::Empty(sexo))
        return AdicionarFaltante(QStringLiteral("0301"), sexo);
    if (sexo != QLatin1String("1") && sexo != QLatin1String("3"))
        return AdicionarErro(QStringLiteral("0302"), sexo);
}

// The CPF is demanded by kind and age: a holder needs one at any age (0402), a dependent from 18
// on (0403), and a dependent aged 1 to 17 can do with another identification. A dependent of 17
// with only a CNS passes; at 18 the same record gets 0403.
void TGenericoValida::ValidarCPF()
{
    if (!DeveValidarCampo(TSIBCampo::cpf, FR.CPF, FC.CPF))
        return;
    const QString cpf = W(FR.CPF, FC.CPF);
    if (ValidarIdentificacaoMenor(QStringLiteral("0408")))
        return;
    if (KVString::Empty(cpf) && FR.TipoBeneficiario == tbTitular)
        return AdicionarFaltante(QStringLiteral("0402"), cpf);
    if (!KVString::Empty(cpf) && !KVValid::ValidCPF(cpf, true))
        return AdicionarErro(QStringLiteral("0401"), MascaraCPF(cpf));
    // Calls AdicionarErro and not AdicionarFaltante, so an adult dependent's missing CPF stays an
    // error in a rectification whatever the IN55 alert type is.
    if (KVString::Empty(cpf) && FR.TipoBeneficiario != tbTitular && FR.Idade >= 18)
        return AdicionarErro(QStringLiteral("0403"),
                             cpf + Espacos(4) + QStringLiteral("Idade: ") + QString::number(FR.Idade));
}

void TGenericoValida::ValidarPISPASEP()
{
    if (!DeveValidarCampo(TSIBCampo::pisPasep, FR.PIS_PASEP, FC.PIS_PASEP))
        return;
    if (BeneficiarioInclusaoRetificacao() && !KVString::Empty(FR.PIS_PASEP) && !KVValid::ValidPIS(FR.PIS_PASEP))
        return AdicionarErro(QStringLiteral("0501"), FR.PIS_PASEP);
    if (ValidarIdentificacaoMenor(QStringLiteral("0502")))
        return;
    ValidarIdentificacaoMaior(QStringLiteral("0503"));
}

void TGenericoValida::ValidarNomeMae()
{
    if (!DeveValidarCampo(TSIBCampo::nomeMae, FR.NOME_MAE_BENEFICIARIO, FC.Nome_Mae_beneficiario))
        return;
    const QString mae = W(FR.NOME_MAE_BENEFICIARIO, FC.Nome_Mae_beneficiario);
    // A filled but malformed name ends the rule here. An empty one is left to the age rules below,
    // which accept another identification in its place.
    if (!KVString::Empty(mae) && !KVValid::ValidName(mae))
        return AdicionarErro(QStringLiteral("0601"), mae);
    if (ValidarIdentificacaoMenor(QStringLiteral("0602")))
        return;
    ValidarIdentificacaoMaior(QStringLiteral("0603"));
}

void TGenericoValida::ValidarCNS()
{
    if (!DeveValidarCampo(TSIBCampo::cns, FR.CNS, FC.CNS))
        return;
    const QString cns = W(FR.CNS, FC.CNS);
    if (ValidarIdentificacaoMenor(QStringLiteral("0703")))
        return;
    // An empty CNS is no error by itself: for an adult the gap is covered by 0503 and 0603, which
    // need PIS/PASEP, CNS and mother's name all empty.
    if (BeneficiarioInclusaoRetificacao() && !KVString::Empty(cns) && !KVValid::CNSValido(cns))
        return AdicionarErro(QStringLiteral("0701"), cns);
}

void TGenericoValida::ValidarCodigoBeneficiario()
{
    if (!DeveValidarCampo(TSIBCampo::codigoBeneficiario, FR.ID_BENEFICIARIO, FC.ID_Beneficiario))
        return;
    if (KVString::Empty(FR.ID_BENEFICIARIO))
        return AdicionarFaltante(QStringLiteral("0801"), FR.ID_BENEFICIARIO);
    if (FContexto.VerificarBaseANS && Movimento() && IDBeneficiarioExisteBaseANS())
        return AdicionarErro(QStringLiteral("0802"),
                             FR.ID_BENEFICIARIO + Espacos(4) + QStringLiteral("Nome: ") + FR.NOME);
}

bool TGenericoValida::IDBeneficiarioExisteBaseANS()
{
    if (!FBaseANS || !(Tipo(ptInclusao) || Tipo(ptRetificacao)))
        return false;
    const std::optional<QString> cco = FBaseANS->CCOPorCodigoBeneficiario(FR.ID_BENEFICIARIO);
    if (!cco)
        return false;
    // An inclusion may not take a code the copy already has; a rectification may keep its own.
    return Tipo(ptInclusao) || *cco != FR.CCO;
}

// The field is optional, so an empty one ends the rule without an alert. A given one has to be
// numeric, 11 long, not one repeated digit, and backed by a birth date.
void TGenericoValida::ValidarDN()
{
    if (!BeneficiarioInclusaoRetificacao() || KVString::Empty(FR.DECLARACAO_NASCIDO_VIVO))
        return;
    const QString& dn = FR.DECLARACAO_NASCIDO_VIVO;
    const QString aparado = dn.trimmed();
    if (!KVString::IsNumeric(aparado))
        return AdicionarErro(QStringLiteral("9904"), aparado);
    if (aparado.size() != 11)
        return AdicionarErro(QStringLiteral("9905"), dn);
    // Builds each run of 11 equal digits in turn, from 00000000000 to 99999999999, because such a
    // number passes the numeric and length tests above.
    for (char c = '0'; c <= '9'; ++c) {
        if (dn == QString(11, QLatin1Char(c)))
            return AdicionarErro(QStringLiteral("9906"), dn);
    }
    // An absent birth date fails as well, since the number cannot be matched to a year. A birth on
    // 2006-12-31 gives 4103 and one on 2007-01-01 passes.
    if (KVDate::Empty(FR.DATA_NASCIMENTO) || Dia(FR.DATA_NASCIMENTO) < Data(2007, 1, 1))
        return AdicionarErro(QStringLiteral("4103"), dn);
}

// Reports a dependent aged 1 to 17 who has no CPF, PIS/PASEP, CNS or mother's name, and returns
// true so that the caller stops. The callers pass their own codes, so one such dependent can get
// 0408, 0502, 0602 and 0703 together.
bool TGenericoValida::ValidarIdentificacaoMenor(const QString& codigo)
{
    if (FR.TipoBeneficiario == tbTitular || FR.Idade <= 0 || FR.Idade >= 18)
        return false;
    if (!KVString::Empty(W(FR.CPF, FC.CPF)) || !KVString::Empty(W(FR.PIS_PASEP, FC.PIS_PASEP)) ||
        !KVString::Empty(W(FR.CNS, FC.CNS)) || !KVString::Empty(W(FR.NOME_MAE_BENEFICIARIO, FC.Nome_Mae_beneficiario)))
        return false;
    AdicionarFaltante(codigo, idade(FR.Idade));
    return true;
}

// Adult counterpart, for holders and dependents alike. One of PIS/PASEP, CNS or mother's name is
// enough, but a CPF does not count: an adult with nothing but a CPF can get 0503 and 0603.
void TGenericoValida::ValidarIdentificacaoMaior(const QString& codigo)
{
    if (FR.Idade < 18)
        return;
    if (!KVString::Empty(W(FR.PIS_PASEP, FC.PIS_PASEP)) || !KVString::Empty(W(FR.CNS, FC.CNS)) ||
        !KVString::Empty(W(FR.NOME_MAE_BENEFICIARIO, FC.Nome_Mae_beneficiario)))
        return;
    AdicionarFaltante(codigo, idade(FR.Idade));
}
