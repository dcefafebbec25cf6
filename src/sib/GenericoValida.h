#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

#include "GenericoValida.Contexto.h"
#include "GenericoValida.Interface.h"
#include "KV.Windows.AlertList.h"
#include "SIB.IN55.h"

class TBeneficiarioModel;

// The regulator's critique rules: checks one record at a time and lists every violation as an
// alert carrying the four-digit critique code. One engine serves a whole run: what it reads
// from the database (plans, municipalities, catalogue, options) is read at its first validation
// and kept, so later changes of the options take effect with the next engine. GUI thread only.
class TGenericoValida final : public IGenericoValida, public TComParTrabalho
{
public:
    // Reads the pair's data from the default connection at the first validation.
    explicit TGenericoValida(TParTrabalho par);
    // Runs on what it is given (its pair is the context's); reads nothing from the database.
    TGenericoValida(TGenericoValidaContexto contexto, std::shared_ptr<IBaseANSConsulta> baseANS);
    ~TGenericoValida() override;

    // Each clears the alert list, checks a copy of the model and returns true when no alert at
    // all (warnings included) was raised. Database failures reach the caller as exceptions.
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel& model) override;
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel& model) override;
    bool ValidarMovimento(const TMovimentoModel& model) override;

    const TKVAlertList& GetAlertList() const override { return FAlertList; }
    void ClearAlertList() { FAlertList.Clear(); }

    bool ValidRazaoSocial(const QString& razaoSocial, bool requerido, QString& erro) override;
    bool ValidCNPJ(const QString& cnpj, bool requerido) override;

    // Makes the domain model's IsValid use this engine.
    static void Registrar();

    // The generic record of each source, with entity and origin set and no derived facts yet.
    static TGenericoModel RegistroDe(const TBeneficiarioModel& model);
    static TGenericoModel RegistroDe(const TBeneficiario_ANSModel& model);
    static TGenericoModel RegistroDe(const TMovimentoModel& model);
    // Kind, plan type and plan found, holder or dependant, age.
    static void ObterInformacoesAdicionais(const TGenericoValidaContexto& contexto, TGenericoModel& r);
    // The contract type of the single plan code of RPS and SCPA; found tells whether it exists.
    static TTipoContratacao TipoContratacaoPlano(const TGenericoValidaContexto& contexto, const QString& rps,
                                                 const QString& scpa, bool* found = nullptr);

private:
    void CarregarInformacoesAdicionais();
    bool ExecutarRegras(TGenericoModel registro);

    // Shared helpers of the rules.
    void AdicionarErro(const QString& codigo, const QString& conteudo = QString());
    void AdicionarAviso(const QString& codigo, const QString& conteudo = QString());
    void AdicionarAlerta(TAlertType tipo, const QString& codigo, const QString& conteudo);
    void AdicionarAlertaIN55(const QString& codigo, const QString& conteudo = QString());
    // A required value that is absent.
    void AdicionarFaltante(const QString& codigo, const QString& conteudo = QString());
    bool DeveValidarCampo(TSIBCampo campo, const QString& valor, const QString& valorCopia);
    bool DeveValidarCampo(TSIBCampo campo, int valor, int valorCopia);
    bool DeveValidarCampo(TSIBCampo campo, TDate valor, TDate valorCopia);
    bool DeveValidarCampo(TSIBCampo campo, bool vazio);
    bool CampoAplicavel(const QString& campoID, std::initializer_list<TProcedimento> tipos) const;
    bool PlanoExiste(const QString& codigo, const QString& tipo) const;
    bool MunicipioExiste(int id) const;
    static QString CodigoPlano(const QString& rps, const QString& scpa);

    bool Movimento() const { return FR.Entidade == etMovimento; }
    bool Beneficiario() const { return FR.Entidade == etBeneficiario; }
    bool Tipo(TProcedimento p) const { return Movimento() && FR.TipoMovimento == p; }
    bool TipoCopia() const { return Tipo(ptMudancaContratual) || Tipo(ptReativacao); }
    bool NaCopia() const { return FR.ExisteNaBaseANS; }
    bool TipoCopiaNaCopia() const { return TipoCopia() && NaCopia(); }
    // A beneficiary, an inclusion or a rectification.
    bool BeneficiarioInclusaoRetificacao() const
    {
        return Beneficiario() || Tipo(ptInclusao) || Tipo(ptRetificacao);
    }
    // The records that carry their own plan and contract data.
    bool ProprioPlano() const { return BeneficiarioInclusaoRetificacao() || Tipo(ptMudancaContratual); }
    bool IN55Nenhum() const { return FContexto.IN55TipoAlerta == taNenhum; }
    // The working value: the copy's for the kinds that carry only the CCO.
    QString W(const QString& proprio, const QString& copia) const { return TipoCopia() ? copia : proprio; }
    int W(int proprio, int copia) const { return TipoCopia() ? copia : proprio; }
    TDate W(TDate proprio, TDate copia) const { return TipoCopia() ? copia : proprio; }

    // Identification and personal data.
    void ValidarCCO();
    bool NenhumCampoRetificacao() const;
    bool DadosIdenticosBaseANS() const;
    void ValidarOperadora();
    void ValidarNome();
    void ValidarDataNascimento();
    void ValidarSexo();
    void ValidarCPF();
    void ValidarPISPASEP();
    void ValidarNomeMae();
    void ValidarCNS();
    void ValidarCodigoBeneficiario();
    bool IDBeneficiarioExisteBaseANS();
    void ValidarDN();
    bool ValidarIdentificacaoMenor(const QString& codigo);
    void ValidarIdentificacaoMaior(const QString& codigo);
    // Plan and contract.
    void ValidarRPS();
    bool PlanoInformado() const;
    void ValidarSCPA();
    void ValidarRPSOrigemPortabilidade();
    void ValidarDataContratacao();
    void ValidarRelacaoDependencia();
    void ValidarCoberturaParcial();
    void ValidarItensExcluidosCobertura();
    void ValidarCNPJ();
    void ValidarCEI();
    void ValidarCodigoTitular();
    // Address, residence, reactivation and cancellation.
    void ValidarDataReativacao();
    void ValidarTipoEndereco();
    void ValidarLogradouro();
    void ValidarNumero();
    void ValidarResideExterior();
    void ValidarComplemento();
    void ValidarBairro();
    void ValidarMunicipio();
    void ValidarCEP();
    void ValidarMunicipioResidencia();
    void ValidarDataCancelamento();
    void ValidarMotivoCancelamento();

    TGenericoValidaContexto FContexto;
    std::shared_ptr<IBaseANSConsulta> FBaseANS;
    bool FJaCarregouInformacoesAdicionais = false;
    TKVAlertList FAlertList;
    TSIBIN55 FSIBIN55;
    TGenericoModel FR{TMovimentoModel()};   // the record under check
    TBeneficiario_ANSModel FC;           // its row in the regulator's copy, empty when none
    TBuscaCCO FBuscaCCO = TBuscaCCO::NaoEncontrado;
    TTipoContratacao FTipoContratacaoBeneficiarioANS = tcIndefinido;
    bool FTipoMovimentoRetificacao = false;
};
