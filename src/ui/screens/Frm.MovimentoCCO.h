#pragma once

#include "Dominio.ParTrabalho.h"
#include "Edicao.Regras.h"
#include "KV.Binder.h"
#include "KV.DateEdit.h"
#include "KV.FrmForm.h"
#include "Beneficiario_ANS.Base.Entity.h"
#include "Movimento.Base.Entity.h"
#include "Movimento.Edicao.h"

#include <QHash>
#include <QVariantMap>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The entry forms of the movements that name a beneficiary of the regulator's copy by its CCO:
// contractual change (kind "3"), cancellation ("4") and reactivation ("5"). The code, name and
// CPF beside the CCO are those of the pair's operator's copy; a CCO the user types brings them
// into the movement at the save, a CCO not found leaves them as they were. "Editar" loads the
// stored movement and changes only the form's fields; "Incluir" starts from an empty movement
// (kind 3 with the options row's relation and coverage defaults) and draws its id at the save.
// Errors of the rules block the save; warnings alone let it go on once the user continues.
// While the working operator checks its movements against the copy, the cancellation also shows
// the copy's plan and contract data of its CCO, read-only, and the rules check the cancellation
// with them; the movement never takes them.
class TfrmMovimentoCCO : public TKVfrmForm
{
    Q_OBJECT
public:
    // The CCO and the beneficiary it names, on every one of these forms.
    struct TCampos
    {
        QLineEdit* CCO = nullptr;
        QLineEdit* ID_BENEFICIARIO = nullptr;   // shown only
        QLineEdit* NOME = nullptr;              // shown only
        QLineEdit* CPF = nullptr;               // shown only
    };

    QString FAction = QStringLiteral("Incluir");
    int FId = 0;
    bool FProximo = false;

    // Shows the movement (id > 0: "Editar") or a new one; throws EKVDatabaseError.
    void Abrir(int MovimentoID);
    int GetMovimentoID() const { return FMovimentoID; }
    QString TipoMovimento() const { return FTipo; }

    const TCampos& Campos() const { return FCampos; }
    // A field's look-up button; null when it has none.
    QToolButton* BotaoPesquisa(const QWidget* campo) const { return FBotoes.value(campo); }
    QLabel* lblMotivo() const { return FlblMotivo; }
    // The regulator's copy's plan data of the CCO (cancellation only; shown while the working
    // operator checks its movements against the copy): the group and each read-only field.
    QGroupBox* grpCopia() const { return FgrpCopia; }
    QLineEdit* CampoCopia(const QString& coluna) const { return FCopia.value(coluna.toUpper()); }
    QPushButton* btnOK() const { return FbtnOK; }
    QPushButton* btnCancel() const { return FbtnCancel; }
    QPushButton* btnProximo() const { return FbtnProximo; }
    // Searches the copy for the CCO typed (leaving the field does it).
    void BuscarCCO();

    // A new movement when Abrir was not called; a failure is shown and rejects.
    int exec() override;

public slots:
    void btnOKClick();

protected:
    TfrmMovimentoCCO(TParTrabalho par, const QString& tipo, const QString& titulo, QWidget* parent);
    // The form's run for Executar of each kind: opened (a failure shown), then modal.
    static std::optional<TResultadoMovimento> Executar(TfrmMovimentoCCO* form, const TPedidoMovimento& pedido);
    // The look-ups behind the fields' buttons.
    enum class TPesquisa { CCO, Motivo, RPS, SCPA };
    QLineEdit* Texto(const char* coluna, const char* rotulo);
    QLineEdit* Texto(const char* coluna, const char* rotulo, TPesquisa pesquisa);
    TKVDateEdit* Data(const char* coluna, const char* rotulo);
    QComboBox* Lista(const char* coluna, const char* rotulo);
    // The field after the CCO look-up.
    QWidget* FCampoAposCCO = nullptr;
    QLabel* FlblMotivo = nullptr;
    QGridLayout* FGrade = nullptr;
    QGroupBox* FgrpCopia = nullptr;

    void Pesquisar(QLineEdit* campo, TPesquisa pesquisa);
    void MostrarBeneficiario(const QString& cco, bool trazer);
    void MostrarMotivo();
    void AdicionarCopia();
    void MostrarCopia(const TBeneficiario_ANSModel* linha);
    // The read-only state the form's rules give the values shown.
    virtual void AtualizarEstado() {}
    template <class F>
    void Tentar(F&& comando);

private:
    QLineEdit* Exibicao(const char* coluna, const char* rotulo);
    void Adicionar(QWidget* campo, const char* coluna, const char* rotulo, const TPesquisa* pesquisa, bool data = false);

    QString FTipo;
    TCampos FCampos;
    QHash<const QWidget*, QToolButton*> FBotoes;
    QPushButton* FbtnOK = nullptr;
    QPushButton* FbtnCancel = nullptr;
    QPushButton* FbtnProximo = nullptr;
    // The movement is of this pair.
    const TParTrabalho FPar;
    TMovimentoModel FModel;
    TKVBinder<TMovimentoModel> FBinder;
    // What the copy gave for a CCO the user typed: written into the movement at the save.
    QVariantMap FTrazidos;
    QHash<QString, QLineEdit*> FCopia;
    bool FVerificarCopia = false;
    int FMovimentoID = 0;
    bool FAberto = false;
};

class TfrmMovimentoMudancaContratual : public TfrmMovimentoCCO
{
    Q_OBJECT
public:
    struct TCamposMudanca
    {
        QLineEdit* RPS = nullptr;
        QLineEdit* SCPA = nullptr;
        QLineEdit* RPS_ORIGEM_PORTABILIDADE = nullptr;
        TKVDateEdit* DATA_ADESAO = nullptr;
        QComboBox* COBERTURA_PARCIAL = nullptr;
        QComboBox* ITENS_EXCLUIDO_COBERTURA = nullptr;
        QLineEdit* CNPJ_PLANO_COLETIVO = nullptr;
        QLineEdit* CEI_PLANO_COLETIVO = nullptr;
        QComboBox* ID_RELACAO_DEPENDENCIA = nullptr;
        QLineEdit* ID_BENEFICIARIO_TITULAR = nullptr;
        QLineEdit* CAEPFEMPRESACONTRATANTE = nullptr;
    };

    explicit TfrmMovimentoMudancaContratual(TParTrabalho par, QWidget* parent = nullptr);

    static std::optional<TResultadoMovimento> Executar(QWidget* dono, const TPedidoMovimento& pedido);
    const TCamposMudanca& CamposMudanca() const { return FCamposMudanca; }

protected:
    void AtualizarEstado() override;

private:
    void RelacaoEscolhida();

    TCamposMudanca FCamposMudanca;
};

class TfrmMovimentoCancelamento : public TfrmMovimentoCCO
{
    Q_OBJECT
public:
    struct TCamposCancelamento
    {
        TKVDateEdit* DATA_CANCELAMENTO = nullptr;
        QLineEdit* ID_MOTIVO_CANCELAMENTO = nullptr;
    };

    explicit TfrmMovimentoCancelamento(TParTrabalho par, QWidget* parent = nullptr);

    static std::optional<TResultadoMovimento> Executar(QWidget* dono, const TPedidoMovimento& pedido);
    const TCamposCancelamento& CamposCancelamento() const { return FCamposCancelamento; }

private:
    TCamposCancelamento FCamposCancelamento;
};

class TfrmMovimentoReativacao : public TfrmMovimentoCCO
{
    Q_OBJECT
public:
    explicit TfrmMovimentoReativacao(TParTrabalho par, QWidget* parent = nullptr);

    static std::optional<TResultadoMovimento> Executar(QWidget* dono, const TPedidoMovimento& pedido);
};
