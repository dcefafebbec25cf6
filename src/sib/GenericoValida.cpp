#include "GenericoValida.h"

#include "Beneficiario.Base.Entity.h"
#include "DOVRIN.Lib.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"
#include "KV.Valid.h"

TGenericoValida::TGenericoValida() = default;

TGenericoValida::TGenericoValida(TGenericoValidaContexto contexto, std::shared_ptr<IBaseANSConsulta> baseANS)
    : FContexto(std::move(contexto)), FBaseANS(std::move(baseANS)), FJaCarregouInformacoesAdicionais(true)
{
    FSIBIN55.SetDataAtual(FContexto.Hoje);
}

TGenericoValida::~TGenericoValida() = default;

void TGenericoValida::Registrar()
{
    TGenericoValidaFactory::Registrar([] { return std::make_unique<TGenericoValida>(); });
}

bool TGenericoValida::ValidarBeneficiarioOPS(const TBeneficiarioModel& model) { return ExecutarRegras(RegistroDe(model)); }

bool TGenericoValida::ValidarBeneficiarioANS(const TBeneficiario_ANSModel& model)
{
    return ExecutarRegras(RegistroDe(model));
}

bool TGenericoValida::ValidarMovimento(const TMovimentoModel& model) { return ExecutarRegras(RegistroDe(model)); }

bool TGenericoValida::ValidarRegistro(const TGenericoValidaRegistro& registro) { return ExecutarRegras(registro); }

bool TGenericoValida::ValidRazaoSocial(const QString& razaoSocial, bool requerido, QString& erro)
{
    const bool ok = KVValid::ValidRazaoSocial(razaoSocial, requerido);
    erro = ok ? QString() : KVValid::GetErrors();
    return ok;
}

bool TGenericoValida::ValidCNPJ(const QString& cnpj, bool requerido) { return KVValid::ValidCNPJ(cnpj, requerido); }

TGenericoValidaRegistro TGenericoValida::RegistroDe(const TMovimentoModel& model)
{
    TGenericoValidaRegistro r;
    static_cast<TMovimentoModel&>(r) = model;
    r.Entidade = etMovimento;
    r.OrigemBeneficiario = obDesconhecido;
    return r;
}

TGenericoValidaRegistro TGenericoValida::RegistroDe(const TBeneficiarioModel& m)
{
    TGenericoValidaRegistro r;
    r.Entidade = etBeneficiario;
    r.OrigemBeneficiario = obOPS;
    r.ID_OPERADORA = m.ID_OPERADORA;
    r.ID_BENEFICIARIO = m.ID_BENEFICIARIO;
    r.NOME = m.NOME;
    r.NOME_MAE_BENEFICIARIO = m.NOME_MAE_BENEFICIARIO;
    r.DATA_NASCIMENTO = m.DATA_NASCIMENTO;
    r.ID_SEXO = m.ID_SEXO;
    r.CPF = m.CPF;
    r.PIS_PASEP = m.PIS_PASEP;
    r.TIPO_ENDERECO = m.TIPO_ENDERECO;
    r.ENDERECO = m.ENDERECO;
    r.NUMERO_ENDERECO = m.NUMERO_ENDERECO;
    r.COMPLEMENTO_ENDERECO = m.COMPLEMENTO_ENDERECO;
    r.BAIRRO = m.BAIRRO;
    r.CEP = m.CEP;
    r.ID_MUNICIPIO = m.ID_MUNICIPIO;
    r.ID_MUNICIPIO_RESIDENCIA = m.ID_MUNICIPIO_RESIDENCIA;
    r.ID_RELACAO_DEPENDENCIA = m.ID_RELACAO_DEPENDENCIA;
    r.ID_BENEFICIARIO_TITULAR = m.ID_BENEFICIARIO_TITULAR;
    r.RESIDE_EXTERIOR = m.RESIDE_EXTERIOR;
    r.DATA_ADESAO = m.DATA_ADESAO;
    r.DATA_CANCELAMENTO = m.DATA_CANCELAMENTO;
    r.ID_MOTIVO_CANCELAMENTO = m.ID_MOTIVO_CANCELAMENTO;
    r.DATA_REATIVACAO = m.DATA_REATIVACAO;
    r.DATA_MIGRACAO = m.DATA_MIGRACAO;
    r.COBERTURA_PARCIAL = m.COBERTURA_PARCIAL;
    r.ITENS_EXCLUIDO_COBERTURA = m.ITENS_EXCLUIDO_COBERTURA;
    r.CNPJ_PLANO_COLETIVO = m.CNPJ_PLANO_COLETIVO;
    r.CEI_PLANO_COLETIVO = m.CEI_PLANO_COLETIVO;
    r.caepfempresacontratante = m.caepfempresacontratante;
    r.CCO = m.CCO;
    r.CNS = m.CNS;
    r.RPS = m.RPS;
    r.SCPA = m.SCPA;
    r.MOTIVO_NAO_ENVIO = m.MOTIVO_NAO_ENVIO;
    r.RPS_ORIGEM_PORTABILIDADE = m.RPS_ORIGEM_PORTABILIDADE;
    r.DECLARACAO_NASCIDO_VIVO = m.DECLARACAO_NASCIDO_VIVO;
    r.REPAD = m.REPAD;
    r.TemErro = m.TEMERRO;
    return r;
}

TGenericoValidaRegistro TGenericoValida::RegistroDe(const TBeneficiario_ANSModel& m)
{
    TGenericoValidaRegistro r;
    r.Entidade = etBeneficiario;
    r.OrigemBeneficiario = obANS;
    r.ID_OPERADORA = m.ID_Operadora;
    r.ID_BENEFICIARIO = m.ID_Beneficiario;
    r.NOME = m.Nome;
    r.NOME_MAE_BENEFICIARIO = m.Nome_Mae_beneficiario;
    r.DATA_NASCIMENTO = m.Data_Nascimento;
    r.ID_SEXO = m.ID_Sexo;
    r.CPF = m.CPF;
    r.PIS_PASEP = m.PIS_PASEP;
    r.TIPO_ENDERECO = m.Tipo_Endereco;
    r.ENDERECO = m.Endereco;
    r.NUMERO_ENDERECO = m.Numero_Endereco;
    r.COMPLEMENTO_ENDERECO = m.Complemento_Endereco;
    r.BAIRRO = m.Bairro;
    r.CEP = m.CEP;
    r.ID_MUNICIPIO = m.ID_Municipio;
    r.ID_MUNICIPIO_RESIDENCIA = m.ID_Municipio_Residencia;
    r.ID_RELACAO_DEPENDENCIA = m.ID_Relacao_Dependencia;
    r.ID_BENEFICIARIO_TITULAR = m.ID_Beneficiario_Titular;
    r.RESIDE_EXTERIOR = m.Reside_Exterior;
    r.DATA_ADESAO = m.Data_Adesao;
    r.DATA_CANCELAMENTO = m.Data_Cancelamento;
    r.ID_MOTIVO_CANCELAMENTO = m.ID_Motivo_Cancelamento;
    r.DATA_REATIVACAO = m.Data_Reativacao;
    r.COBERTURA_PARCIAL = m.Cobertura_Parcial;
    r.ITENS_EXCLUIDO_COBERTURA = m.ITENS_EXCLUIDO_COBERTURA;
    r.CNPJ_PLANO_COLETIVO = m.CNPJ_Plano_Coletivo;
    r.CEI_PLANO_COLETIVO = m.CEI_Plano_Coletivo;
    r.caepfempresacontratante = m.caepfempresacontratante;
    r.CCO = m.CCO;
    r.CNS = m.CNS;
    r.RPS = m.RPS;
    r.SCPA = m.SCPA;
    r.MOTIVO_NAO_ENVIO = m.Motivo_Nao_Envio;
    r.RPS_ORIGEM_PORTABILIDADE = m.RPS_Origem_Portabilidade;
    r.DECLARACAO_NASCIDO_VIVO = m.Declaracao_Nascido_Vivo;
    r.REPAD = m.REPAD;
    r.TemErro = m.TEMERRO;
    return r;
}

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

void TGenericoValida::ObterInformacoesAdicionais(const TGenericoValidaContexto& contexto, TGenericoValidaRegistro& r)
{
    r.TipoMovimento = TTipoMovimento::ProcedimentoFromCodigo(r.ID_TIPO_MOVIMENTO);
    r.TipoContratacao = TipoContratacaoPlano(contexto, r.RPS, r.SCPA, &r.ExistePlano);
    r.TipoBeneficiario = r.ID_RELACAO_DEPENDENCIA == 1 ? tbTitular : tbDependenteMaior18;
    if (!KVDate::Empty(r.DATA_NASCIMENTO))
        r.Idade = contexto.Hoje != 0 ? TDOVRINLib::CalcularIdade(r.DATA_NASCIMENTO, contexto.Hoje)
                                     : TDOVRINLib::CalcularIdade(r.DATA_NASCIMENTO);
}

void TGenericoValida::CarregarInformacoesAdicionais()
{
    FContexto = TGenericoValidaContexto::Carregar();
    FBaseANS = std::make_shared<TBaseANSConsultaDB>(FContexto.IdOperadora);
    FSIBIN55.SetDataAtual(FContexto.Hoje);
    FJaCarregouInformacoesAdicionais = true;
}

bool TGenericoValida::ExecutarRegras(TGenericoValidaRegistro registro)
{
    FAlertList.Clear();
    if (!FJaCarregouInformacoesAdicionais)
        CarregarInformacoesAdicionais();

    FR = std::move(registro);
    FR.ExisteNaBaseANS = false;
    ObterInformacoesAdicionais(FContexto, FR);

    FC = TBeneficiario_ANSModel();
    FBuscaCCO = TBuscaCCO::NaoEncontrado;
    FTipoContratacaoBeneficiarioANS = tcIndefinido;
    if (Movimento() && FContexto.VerificarBaseANS && FBaseANS) {
        FBuscaCCO = FBaseANS->BuscarCCO(FR.CCO, FC);
        FR.ExisteNaBaseANS = FBuscaCCO == TBuscaCCO::Encontrado;
        FTipoContratacaoBeneficiarioANS = TipoContratacaoPlano(FContexto, FC.RPS, FC.SCPA);
    }

    FSIBIN55.AvaliarPreenchimento(FR.TipoMovimento, FR.ID_RELACAO_DEPENDENCIA == 1, FR.DATA_NASCIMENTO);
    ValidarCCO();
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
    return FAlertList.Count() == 0;
}

// ---------------------------------------------------------------------------------------------

void TGenericoValida::AdicionarAlerta(TAlertType tipo, const QString& codigo, const QString& conteudo)
{
    auto alerta = std::make_unique<TKVAlert>();
    alerta->AlertID = codigo;
    alerta->AlertType = tipo;
    alerta->Content = conteudo;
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
    return !(FSIBIN55.IsPreenchimentoOpcional(campo) && IN55Nenhum() && vazio);
}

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
    if (TipoCopia() && grupos.contains(campoID))
        return NaCopia() && FContexto.VerificarBaseANS;
    return true;
}

bool TGenericoValida::PlanoExiste(const QString& codigo, const QString& tipo) const
{
    return FContexto.Planos.contains(TGenericoValidaContexto::ChavePlano(tipo, codigo));
}

bool TGenericoValida::MunicipioExiste(int id) const { return FContexto.Municipios.contains(id); }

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
