/*
 * Runs the critique rules over a record and gathers their alerts. The entry points turn a
 * beneficiary, a copy row or a movement into the same generic record; ExecutarRegras completes it,
 * looks a movement up in the ANS copy and calls the rules in a fixed order. The rules work through
 * shared state: FR holds the record, FC the copy row and FAlertList the outcome, all reset for
 * each record, so an instance cannot validate two records at once. The context and the lookup are
 * loaded once or handed in through the constructor.
 */
#include "GenericoValida.h"

#include "Beneficiario.Base.Entity.h"
#include "DOVRIN.Lib.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"
#include "KV.Valid.h"

TGenericoValida::TGenericoValida(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

// The base class reads contexto before FContexto moves it away, as bases are initialised before
// members. The loaded flag starts true so that the supplied context is not replaced by one read
// through Par().
TGenericoValida::TGenericoValida(TGenericoValidaContexto contexto, std::shared_ptr<IBaseANSConsulta> baseANS)
    : TComParTrabalho({contexto.IdOperadora, contexto.Competencia}), FContexto(std::move(contexto)), FBaseANS(std::move(baseANS)), FJaCarregouInformacoesAdicionais(true)
{
    // CarregarInformacoesAdicionais, which otherwise does this, is skipped on this path.
    FSIBIN55.SetDataAtual(FContexto.Hoje);
}

TGenericoValida::~TGenericoValida() = default;

void TGenericoValida::Registrar()
{
    TGenericoValidaFactory::Registrar([](const TParTrabalho& par) { return std::make_unique<TGenericoValida>(par); });
}

bool TGenericoValida::ValidarBeneficiarioOPS(const TBeneficiarioModel& model) { return ExecutarRegras(RegistroDe(model)); }

bool TGenericoValida::ValidarBeneficiarioANS(const TBeneficiario_ANSModel& model)
{
    return ExecutarRegras(RegistroDe(model));
}

bool TGenericoValida::ValidarMovimento(const TMovimentoModel& model) { return ExecutarRegras(RegistroDe(model)); }


bool TGenericoValida::ValidRazaoSocial(const QString& razaoSocial, bool requerido, QString& erro)
{
    const bool ok = KVValid::ValidRazaoSocial(razaoSocial, requerido);
    erro = ok ? QString() : KVValid::GetErrors();
    return ok;
}

bool TGenericoValida::ValidCNPJ(const QString& cnpj, bool requerido) { return KVValid::ValidCNPJ(cnpj, requerido); }

TGenericoModel TGenericoValida::RegistroDe(const TMovimentoModel& model) { return TGenericoModel(model); }

TGenericoModel TGenericoValida::RegistroDe(const TBeneficiarioModel& model) { return TGenericoModel(model); }

TGenericoModel TGenericoValida::RegistroDe(const TBeneficiario_ANSModel& model) { return TGenericoModel(model); }

// The type can be told from exactly one code: with both or neither the answer is tcIndefinido.
// found is cleared first, so the early returns leave it false; a catalogued plan with a type other
// than 1, 2 or 3 gives found true together with tcIndefinido.
TTipoContratacao TGenericoValida::TipoContratacaoPlano(const TGenericoValidaContexto& contexto, const QString& rps,
                                                       const QString& scpa, bool* found)
{
    if (found)
        *found = false;
    const bool semRPS = KVString::Empty(rps);
    const bool semSCPA = KVString::Empty(scpa);
    if (semRPS == semSCPA)
        return tcIndefinido;
    const QString chave = semSCPA ? TGenericoValidaContexto::ChavePlano(QStringLiteral("RPS"), rps)
                                  : TGenericoValidaContexto::ChavePlano(QStringLiteral("SCPA"), scpa);
    const auto it = contexto.Planos.constFind(chave);
    if (it == contexto.Planos.constEnd())
        return tcIndefinido;
    if (found)
        *found = true;
    switch (it.value()) {
    case 1:
        return tcIndividual;
    case 2:
    case 3:
        return tcColetivo;
    default:
        return tcIndefinido;
    }
}

void TGenericoValida::ObterInformacoesAdicionais(const TGenericoValidaContexto& contexto, TGenericoModel& r)
{
    r.TipoMovimento = TTipoMovimento::ProcedimentoFromCodigo(r.ID_TIPO_MOVIMENTO);
    r.TipoContratacao = TipoContratacaoPlano(contexto, r.RPS, r.SCPA, &r.ExistePlano);
    r.TipoBeneficiario = r.ID_RELACAO_DEPENDENCIA == 1 ? tbTitular : tbDependenteMaior18;
    // Without a birth date the age keeps the value the model came with, and the age rules read
    // that.
    if (!KVDate::Empty(r.DATA_NASCIMENTO))
        r.Idade = contexto.Hoje != 0 ? TDOVRINLib::CalcularIdade(r.DATA_NASCIMENTO, contexto.Hoje)
                                     : TDOVRINLib::CalcularIdade(r.DATA_NASCIMENTO);
}

void TGenericoValida::CarregarInformacoesAdicionais()
{
    FContexto = TGenericoValidaContexto::Carregar(Par());
    // One day for the whole run: reading the clock costs a look at the time zone per record.
    if (FContexto.Hoje == 0)
        FContexto.Hoje = KVDate::DateOf(KVDate::CurrentDate());
    FBaseANS = std::make_shared<TBaseANSConsultaDB>(FContexto.IdOperadora);
    FSIBIN55.SetDataAtual(FContexto.Hoje);
    // Set last, so that a load ended by an exception is tried again for the next record.
    FJaCarregouInformacoesAdicionais = true;
}

bool TGenericoValida::ExecutarRegras(TGenericoModel registro)
{
    // The list holds the alerts of the latest record only, so a caller has to read them before
    // validating the next.
    FAlertList.Clear();
    if (!FJaCarregouInformacoesAdicionais)
        CarregarInformacoesAdicionais();

    FR = std::move(registro);
    FR.ExisteNaBaseANS = false;
    ObterInformacoesAdicionais(FContexto, FR);

    // Without this reset a record that is not looked up would be tested against the previous
    // record's copy row.
    FC = TBeneficiario_ANSModel();
    FBuscaCCO = TBuscaCCO::NaoEncontrado;
    FTipoContratacaoBeneficiarioANS = tcIndefinido;
    if (Movimento() && FContexto.VerificarBaseANS && FBaseANS) {
        FBuscaCCO = FBaseANS->BuscarCCO(FR.CCO, FC);
        FR.ExisteNaBaseANS = FBuscaCCO == TBuscaCCO::Encontrado;
        FTipoContratacaoBeneficiarioANS = TipoContratacaoPlano(FContexto, FC.RPS, FC.SCPA);
    }

    // Has to come before the rules, since their gates ask FSIBIN55 about this record's type,
    // relation and birth date.
    FSIBIN55.AvaliarPreenchimento(FR.TipoMovimento, FR.ID_RELACAO_DEPENDENCIA == 1, FR.DATA_NASCIMENTO);
    ValidarCCO();
    // Set before the first rule that can call AdicionarFaltante, which reads it; ValidarCCO above
    // does not call it.
    FTipoMovimentoRetificacao = Tipo(ptRetificacao);

    ValidarOperadora();
    ValidarNome();
    ValidarDataNascimento();
    ValidarSexo();
    ValidarCPF();
    ValidarPISPASEP();
    ValidarNomeMae();
    ValidarCNS();
    ValidarCodigoBeneficiario();
    ValidarRPS();
    ValidarSCPA();
    ValidarRPSOrigemPortabilidade();
    ValidarDataContratacao();
    ValidarRelacaoDependencia();
    ValidarCoberturaParcial();
    ValidarItensExcluidosCobertura();
    ValidarCNPJ();
    ValidarCEI();
    ValidarCodigoTitular();
    ValidarDataReativacao();
    ValidarTipoEndereco();
    ValidarLogradouro();
    ValidarNumero();
    ValidarResideExterior();
    ValidarComplemento();
    ValidarBairro();
    ValidarMunicipio();
    ValidarCEP();
    ValidarMunicipioResidencia();
    ValidarDataCancelamento();
    ValidarMotivoCancelamento();
    ValidarDN();
    // Warnings count too, so a record with nothing but a warning is still answered with false.
    return FAlertList.Count() == 0;
}

// ---------------------------------------------------------------------------------------------

void TGenericoValida::AdicionarAlerta(TAlertType tipo, const QString& codigo, const QString& conteudo)
{
    auto alerta = std::make_unique<TKVAlert>();
    alerta->AlertID = codigo;
    alerta->AlertType = tipo;
    alerta->Content = conteudo;
    // A code absent from the catalogue still raises its alert, just with a generic text, so the
    // finding is not lost.
    const auto it = FContexto.Erros.constFind(codigo);
    if (it == FContexto.Erros.constEnd())
        alerta->Text = QStringLiteral("Erro não catalogado");
    else
        alerta->Text = codigo + QStringLiteral(": ") + it->MSGErro + QStringLiteral("\r\n") + it->Campo +
                       QStringLiteral(": ") + conteudo;
    FAlertList.AddAlert(std::move(alerta));
}

void TGenericoValida::AdicionarErro(const QString& codigo, const QString& conteudo)
{
    AdicionarAlerta(TAlertType::atError, codigo, conteudo);
}

void TGenericoValida::AdicionarAviso(const QString& codigo, const QString& conteudo)
{
    AdicionarAlerta(TAlertType::atWarning, codigo, conteudo);
}

// taNenhum drops the finding altogether: no alert is stored and the record can still pass.
void TGenericoValida::AdicionarAlertaIN55(const QString& codigo, const QString& conteudo)
{
    switch (FContexto.IN55TipoAlerta) {
    case taAviso:
        AdicionarAviso(codigo, conteudo);
        break;
    case taErro:
        AdicionarErro(codigo, conteudo);
        break;
    case taNenhum:
        break;
    }
}

// Chooses the severity of a missing value. An empty name is an error 0101 in an inclusion, but in
// a rectification it follows IN55TipoAlerta, and with taAviso it is a warning.
void TGenericoValida::AdicionarFaltante(const QString& codigo, const QString& conteudo)
{
    if (FTipoMovimentoRetificacao)
        AdicionarAlertaIN55(codigo, conteudo);
    else
        AdicionarErro(codigo, conteudo);
}

bool TGenericoValida::DeveValidarCampo(TSIBCampo campo, bool vazio)
{
    if (FSIBIN55.IsPreenchimentoNaoSeAplica(campo))
        return false;
    // An optional field is skipped only if it is empty and IN55Nenhum() holds; a filled one is
    // tested.
    return !(FSIBIN55.IsPreenchimentoOpcional(campo) && IN55Nenhum() && vazio);
}

// The copy's value stands in for the movement's when a row was found and has one, so a field left
// out of a rectification counts as filled if the copy has it.
bool TGenericoValida::DeveValidarCampo(TSIBCampo campo, const QString& valor, const QString& valorCopia)
{
    const bool usaCopia = NaCopia() && !KVString::Empty(valorCopia);
    return DeveValidarCampo(campo, KVString::Empty(usaCopia ? valorCopia : valor));
}

bool TGenericoValida::DeveValidarCampo(TSIBCampo campo, int valor, int valorCopia)
{
    const bool usaCopia = NaCopia() && valorCopia != 0;
    return DeveValidarCampo(campo, (usaCopia ? valorCopia : valor) == 0);
}

bool TGenericoValida::DeveValidarCampo(TSIBCampo campo, TDate valor, TDate valorCopia)
{
    const bool usaCopia = NaCopia() && !KVDate::Empty(valorCopia);
    return DeveValidarCampo(campo, KVDate::Empty(usaCopia ? valorCopia : valor));
}

bool TGenericoValida::CampoAplicavel(const QString& campoID, std::initializer_list<TProcedimento> tipos) const
{
    if (Beneficiario())
        return true;
    bool listado = false;
    for (const TProcedimento t : tipos)
        listado = listado || t == FR.TipoMovimento;
    if (!listado)
        return false;
    static const QStringList grupos = {
        QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
        QStringLiteral("07"), QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
        QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"),
        QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("26"), QStringLiteral("27"), QStringLiteral("28"),
        QStringLiteral("29")};
    // For a copy-kind movement these groups depend on the copy's data, so without a found row
    // there is nothing to test.
    if (TipoCopia() && grupos.contains(campoID))
        return NaCopia() && FContexto.VerificarBaseANS;
    return true;
}

bool TGenericoValida::PlanoExiste(const QString& codigo, const QString& tipo) const
{
    return FContexto.Planos.contains(TGenericoValidaContexto::ChavePlano(tipo, codigo));
}

bool TGenericoValida::MunicipioExiste(int id) const { return FContexto.Municipios.contains(id); }

// Both codes at once are as ambiguous as none, so either case gives an empty string, in line with
// TipoContratacaoPlano.
QString TGenericoValida::CodigoPlano(const QString& rps, const QString& scpa)
{
    const bool semRPS = KVString::Empty(rps);
    const bool semSCPA = KVString::Empty(scpa);
    if (!semRPS && semSCPA)
        return rps;
    if (semRPS && !semSCPA)
        return scpa;
    return QString();
}
