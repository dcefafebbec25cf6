#pragma once

#include "Dominio.ParTrabalho.h"
#include "Edicao.Regras.h"
#include "KV.Binder.h"
#include "KV.DateEdit.h"
#include "KV.FrmDialog.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "Operadora.Entity.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The form of the regulator's beneficiary fields, shared by the beneficiary editor (both
// registers) and the inclusion and rectification of a movement. Each field is a widget named
// after its column; a record is shown and read back through a binder of the caller's model
// (Ligar binds the fields the model has). The change rules run on the user's picks only: a
// loaded record is shown as it is, and opening and saving it unchanged changes nothing. The
// record and its look-ups are of the pair's operator.
class TfrmGenericForm : public TKVfrmDialog
{
    Q_OBJECT
public:
    // The fields, each named after its column, in the order of the form.
    struct TCampos
    {
        QLineEdit* NOME = nullptr;
        TKVDateEdit* DATA_NASCIMENTO = nullptr;
        QComboBox* ID_SEXO = nullptr;
        QLineEdit* CPF = nullptr;
        QLineEdit* PIS_PASEP = nullptr;
        QLineEdit* NOME_MAE_BENEFICIARIO = nullptr;
        QLineEdit* CNS = nullptr;
        QLineEdit* DECLARACAO_NASCIDO_VIVO = nullptr;
        QLineEdit* ID_BENEFICIARIO = nullptr;
        QLineEdit* RPS = nullptr;
        QLineEdit* SCPA = nullptr;
        QLineEdit* RPS_ORIGEM_PORTABILIDADE = nullptr;
        TKVDateEdit* DATA_ADESAO = nullptr;
        QComboBox* ID_RELACAO_DEPENDENCIA = nullptr;
        QComboBox* COBERTURA_PARCIAL = nullptr;
        QComboBox* ITENS_EXCLUIDO_COBERTURA = nullptr;
        QLineEdit* CNPJ_PLANO_COLETIVO = nullptr;
        QLineEdit* CEI_PLANO_COLETIVO = nullptr;
        QLineEdit* CAEPFEMPRESACONTRATANTE = nullptr;
        QLineEdit* ID_BENEFICIARIO_TITULAR = nullptr;
        QLineEdit* REPAD = nullptr;
        TKVDateEdit* DATA_REATIVACAO = nullptr;
        QComboBox* TIPO_ENDERECO = nullptr;
        QLineEdit* ENDERECO = nullptr;
        QLineEdit* NUMERO_ENDERECO = nullptr;
        QLineEdit* COMPLEMENTO_ENDERECO = nullptr;
        QLineEdit* BAIRRO = nullptr;
        QLineEdit* ID_MUNICIPIO = nullptr;
        QLineEdit* CEP = nullptr;
        QComboBox* RESIDE_EXTERIOR = nullptr;
        QLineEdit* ID_MUNICIPIO_RESIDENCIA = nullptr;
        QLineEdit* CCO = nullptr;
        TKVDateEdit* DATA_CANCELAMENTO = nullptr;
        QComboBox* ID_MOTIVO_CANCELAMENTO = nullptr;
        QComboBox* SITUACAO = nullptr;   // the beneficiary editor's situation panel
    };

    explicit TfrmGenericForm(TParTrabalho par, QWidget* parent = nullptr);

    const TParTrabalho& Par() const { return FPar; }

    // Fills the lists whose items are read from the database (the dependency relations);
    // throws EKVDatabaseError. Each editor calls it when it opens its record, before the form
    // is shown, so that a failing read keeps the form from opening.
    void CarregarListas();

    // "Beneficiario" or "Movimento"; "Incluir" or "Editar".
    QString FTipo_Entidade = QStringLiteral("Beneficiario");
    QString FAction = QStringLiteral("Incluir");
    bool FProximo = false;
    void SetBtnProximoVisible(bool visivel);

    const TCampos& Campos() const { return FCampos; }
    // A field's caption; its look-up button and its name panel (municipalities), null when it
    // has none.
    QLabel* Rotulo(const QWidget* campo) const;
    QToolButton* BotaoPesquisa(const QWidget* campo) const;
    QLabel* Descricao(const QWidget* campo) const;
    QStringList Colunas() const { return FOrdem; }
    void MostrarCampo(QWidget* campo, bool visivel);

    template <class M>
    void Ligar(TKVBinder<M>& binder) const
    {
        for (const QString& c : FOrdem)
            if (TKVBinder<M>::TemColuna(c)) {
                if (FMascaras.contains(c))
                    binder.Ligar(c, Campo(c), FMascaras.value(c));
                else
                    binder.Ligar(c, Campo(c));
            }
    }

    // Nothing can be changed: fields read-only, look-up buttons and OK hidden.
    void SetSomenteLeitura(bool value);
    bool SomenteLeitura() const { return FSomenteLeitura; }
    // The read-only state the rules give the current values (nothing cleared) and the
    // municipality names; called after a record is shown.
    void AtualizarEstado();

    QPushButton* btnPlanos() const { return FbtnPlanos; }
    QPushButton* btnProximo() const { return FbtnProximo; }
    QWidget* pnlSituacao() const { return FpnlSituacao; }

protected:
    // The field of a column (any case); null when the form has none. For the binder and the
    // rules, which name their columns.
    QWidget* Campo(const QString& coluna) const;
    // The beneficiary-code look-up chose that code of the regulator's copy.
    virtual void BeneficiarioEscolhido(const QString& /*idBeneficiario*/) {}
    // Runs a command: a failure is shown, never thrown out of the slot.
    template <class F>
    void Tentar(F&& comando);

private:
    // The look-ups behind the fields' buttons.
    enum class TPesquisa { Beneficiario, RPS, SCPA, Municipio };
    QLineEdit* Texto(const char* coluna, const char* rotulo);
    QLineEdit* Texto(const char* coluna, const char* rotulo, TPesquisa pesquisa, bool descricao = false);
    TKVDateEdit* Data(const char* coluna, const char* rotulo);
    QComboBox* Lista(const char* coluna, const char* rotulo);
    void Adicionar(QWidget* campo, const char* coluna, const char* rotulo, const TPesquisa* pesquisa, bool descricao);
    void Pesquisar(QLineEdit* campo, TPesquisa pesquisa);
    void MostrarDescricao(QLineEdit* campo);
    void Limpar(const QStringList& colunas);
    void TipoEnderecoEscolhido();
    void ResideExteriorEscolhido();
    void RelacaoEscolhida();

    const TParTrabalho FPar;
    TCampos FCampos;
    QHash<QString, QWidget*> FPorColuna;
    QHash<const QWidget*, QLabel*> FRotulos;
    QHash<const QWidget*, QToolButton*> FBotoes;
    QHash<const QWidget*, QLabel*> FDescricoes;
    // Masks of the fields whose column has none of its own (the municipality codes).
    QHash<QString, QString> FMascaras;
    QStringList FOrdem;
    QGridLayout* FGrade = nullptr;
    QPushButton* FbtnPlanos = nullptr;
    QPushButton* FbtnProximo = nullptr;
    QWidget* FpnlSituacao = nullptr;
    bool FSomenteLeitura = false;
};

// Runs a command of a window: a failure is shown in a box captioned titulo, never thrown out of
// the slot. True when the command ran through.
template <class F>
bool KVTentar(const QString& titulo, F&& comando)
{
    try {
        comando();
        return true;
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), titulo, KVMB::MB_ICONWARNING);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), titulo, KVMB::MB_ICONWARNING);
    }
    return false;
}

// Opens a window's record before its modal run; false, with the failure shown and the window
// released, when it cannot be opened.
template <class F>
bool KVAbrirJanela(QDialog* janela, F&& abrir)
{
    if (KVTentar(janela->windowTitle(), std::forward<F>(abrir)))
        return true;
    janela->deleteLater();
    return false;
}

template <class F>
void TfrmGenericForm::Tentar(F&& comando)
{
    KVTentar(windowTitle(), std::forward<F>(comando));
}

// The look-up button beside the field of a column.
QToolButton* KVBotaoPesquisa(QWidget* pai, const char* coluna);

// The items of a fixed list: value, then text.
TKVItensCombo KVItens(std::initializer_list<std::pair<QVariant, const char*>> itens);

// The regulator's row of a beneficiary code of the pair's operator's copy, column name (upper
// case) to value, without its own key, operator and error mark; empty when the code is not there.
QVariantMap KVValoresBeneficiarioANS(const TParTrabalho& par, const QString& idBeneficiario);

// Shows those values in the bound fields (as typed: they are saved with the record); false when
// the code was not found.
template <class M>
bool KVMostrarBeneficiarioANS(TKVBinder<M>& binder, const TParTrabalho& par, const QString& idBeneficiario)
{
    const QVariantMap valores = KVValoresBeneficiarioANS(par, idBeneficiario);
    if (valores.isEmpty())
        return false;
    for (const QString& coluna : binder.Colunas())
        if (valores.contains(coluna.toUpper()))
            binder.Mostrar(coluna, valores.value(coluna.toUpper()));
    return true;
}

// Checks a record by the rules of the pair and writes it. Without alerts it is saved; with alerts the alert
// window shows them (titled with the pair's operator's name): where the user may go on past
// them, "continuar" saves and "cancelar" keeps nothing; where errors block, nothing is saved.
// TemErro is set by temErro from the alerts. The rules check avaliado when one is given (the
// record with data it does not store), else the record itself. False when nothing was saved;
// database errors are thrown after the rollback.
template <class BLL, class DAL, class M>
bool KVGravarComCriticas(const TParTrabalho& par, M& model, int M::*id, const QString& campoId, bool inserir,
                         TKVRegraGravacao regra, QString (*temErro)(const TKVAlertList&), const M* avaliado = nullptr)
{
    BLL bll(par);
    bll.IsValid(avaliado ? *avaliado : model, inserir);
    const TKVAlertList& alertas = bll.GetAlertList();
    switch (KVEdicaoRegras::Avaliar(alertas, regra)) {
    case TKVGravacao::SoMostrar:
        KVWindows::AlertBox(&alertas, TOperadoraDAL(par).NomeOperadora());
        return false;
    case TKVGravacao::Perguntar:
        if (KVWindows::AlertBox(&alertas, TOperadoraDAL(par).NomeOperadora()) != QDialog::Accepted)
            return false;
        break;
    case TKVGravacao::Gravar:
        break;
    }
    KVEntityGenerico<M>::Atribuir(model, QStringLiteral("TEMERRO"), temErro(alertas));
    DAL dal(par);
    KVGravarRegistro(dal, model, id, campoId, inserir);
    return true;
}
