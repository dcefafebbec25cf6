#pragma once

#include "Edicao.Regras.h"
#include "KV.Binder.h"
#include "KV.FrmDialog.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"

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
// loaded record is shown as it is, and opening and saving it unchanged changes nothing.
class TfrmGenericForm : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmGenericForm(QWidget* parent = nullptr);

    // "Beneficiario" or "Movimento"; "Incluir" or "Editar".
    QString FTipo_Entidade = QStringLiteral("Beneficiario");
    QString FAction = QStringLiteral("Incluir");
    bool FProximo = false;
    void SetBtnProximoVisible(bool visivel);

    // The field of a column (any case), its caption and its look-up button; null when none.
    QWidget* Campo(const QString& coluna) const;
    QLabel* Rotulo(const QString& coluna) const;
    QToolButton* BotaoPesquisa(const QString& coluna) const;
    QLabel* Descricao(const QString& coluna) const;   // municipality names
    QStringList Colunas() const { return FOrdem; }
    void MostrarCampo(const QString& coluna, bool visivel);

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
    // The beneficiary-code look-up chose that code of the regulator's copy.
    virtual void BeneficiarioEscolhido(const QString& /*idBeneficiario*/) {}
    // Runs a command: a failure is shown, never thrown out of the slot.
    template <class F>
    void Tentar(F&& comando);

private:
    enum class TTipoCampo { Texto, Data, Lista };
    QWidget* Adicionar(const char* coluna, const char* rotulo, TTipoCampo tipo, bool pesquisa = false,
                       bool descricao = false);
    void Pesquisar(const QString& coluna);
    void MostrarDescricao(const QString& coluna);
    QString ValorLista(const QString& coluna) const;
    void Limpar(const QStringList& colunas);
    void TipoEnderecoEscolhido();
    void ResideExteriorEscolhido();
    void RelacaoEscolhida();

    QHash<QString, QWidget*> FCampos;
    QHash<QString, QLabel*> FRotulos;
    QHash<QString, QToolButton*> FBotoes;
    QHash<QString, QLabel*> FDescricoes;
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

// The regulator's row of a beneficiary code of the working operator's copy, column name (upper
// case) to value, without its own key, operator and error mark; empty when the code is not there.
QVariantMap KVValoresBeneficiarioANS(const QString& idBeneficiario);

// Shows those values in the bound fields (as typed: they are saved with the record); false when
// the code was not found.
template <class M>
bool KVMostrarBeneficiarioANS(TKVBinder<M>& binder, const QString& idBeneficiario)
{
    const QVariantMap valores = KVValoresBeneficiarioANS(idBeneficiario);
    if (valores.isEmpty())
        return false;
    for (const QString& coluna : binder.Colunas())
        if (valores.contains(coluna.toUpper()))
            binder.Mostrar(coluna, valores.value(coluna.toUpper()));
    return true;
}

// Checks a record by its rules and writes it. Without alerts it is saved; with alerts the alert
// window shows them (titled with the working operator's name): where the user may go on past
// them, "continuar" saves and "cancelar" keeps nothing; where errors block, nothing is saved.
// TemErro is set by temErro from the alerts. False when nothing was saved; database errors
// are thrown after the rollback.
template <class BLL, class DAL, class M>
bool KVGravarComCriticas(M& model, int M::*id, const QString& campoId, bool inserir, TKVRegraGravacao regra,
                         QString (*temErro)(const TKVAlertList&))
{
    BLL bll;
    bll.IsValid(model, inserir);
    const TKVAlertList& alertas = bll.GetAlertList();
    switch (KVEdicaoRegras::Avaliar(alertas, regra)) {
    case TKVGravacao::SoMostrar:
        KVWindows::AlertBox(&alertas, KVApp->VarTextOrEmpty(QStringLiteral("nome_operadora")));
        return false;
    case TKVGravacao::Perguntar:
        if (KVWindows::AlertBox(&alertas, KVApp->VarTextOrEmpty(QStringLiteral("nome_operadora"))) != QDialog::Accepted)
            return false;
        break;
    case TKVGravacao::Gravar:
        break;
    }
    KVEntityGenerico<M>::Atribuir(model, QStringLiteral("TEMERRO"), temErro(alertas));
    DAL dal;
    KVGravarRegistro(dal, model, id, campoId, inserir);
    return true;
}
