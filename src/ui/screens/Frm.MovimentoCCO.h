#pragma once

#include "Edicao.Regras.h"
#include "KV.Binder.h"
#include "KV.FrmForm.h"
#include "Beneficiario_ANS.Base.Entity.h"
#include "Movimento.Base.Entity.h"

#include <QHash>
#include <QVariantMap>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The entry forms of the movements that name a beneficiary of the regulator's copy by its CCO:
// contractual change (kind "3"), cancellation ("4") and reactivation ("5"). The code, name and
// CPF beside the CCO are those of the working operator's copy; a CCO the user types brings them
// into the movement at the save, a CCO not found leaves them as they were. "Editar" loads the
// stored movement and changes only the form's fields; "Incluir" starts from an empty movement
// (kind 3 with the options row's relation and coverage defaults) and draws its id at the save.
// Errors of the rules block the save; warnings alone let it go on once the user continues.
// While the working operator checks its movements against the copy, the cancellation also shows
// the copy's plan and contract data of its CCO, read-only; the movement never takes them.
//
// Opened by class name with the properties Acao, MovimentoID; after OK MovimentoID and Proximo
// are read back.
class TfrmMovimentoCCO : public TKVfrmForm
{
    Q_OBJECT
public:
    QString FAction = QStringLiteral("Incluir");
    int FId = 0;
    bool FProximo = false;

    // Shows the movement (id > 0: "Editar") or a new one; throws EKVDatabaseError.
    void Abrir(int MovimentoID);
    int GetMovimentoID() const { return FMovimentoID; }
    QString TipoMovimento() const { return FTipo; }

    QWidget* Campo(const QString& coluna) const { return FCampos.value(coluna.toUpper()); }
    QToolButton* BotaoPesquisa(const QString& coluna) const { return FBotoes.value(coluna.toUpper()); }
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

    int exec() override;

public slots:
    void btnOKClick();

protected:
    TfrmMovimentoCCO(const QString& tipo, const QString& titulo, QWidget* parent);
    enum class TTipoCampo { Texto, Data, Lista, Exibicao };
    QWidget* Adicionar(const char* coluna, const char* rotulo, TTipoCampo tipo, bool pesquisa = false);
    // The field after the CCO look-up.
    QWidget* FCampoAposCCO = nullptr;
    QLabel* FlblMotivo = nullptr;
    QGridLayout* FGrade = nullptr;
    QGroupBox* FgrpCopia = nullptr;

    void Pesquisar(const QString& coluna);
    void MostrarBeneficiario(const QString& cco, bool trazer);
    void MostrarMotivo();
    void AdicionarCopia();
    void MostrarCopia(const TBeneficiario_ANSModel* linha);
    void RelacaoEscolhida();
    void AtualizarEstado();
    template <class F>
    void Tentar(F&& comando);

private:
    QString FTipo;
    QHash<QString, QWidget*> FCampos;
    QHash<QString, QToolButton*> FBotoes;
    QPushButton* FbtnOK = nullptr;
    QPushButton* FbtnCancel = nullptr;
    QPushButton* FbtnProximo = nullptr;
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
    explicit TfrmMovimentoMudancaContratual(QWidget* parent = nullptr);
};

class TfrmMovimentoCancelamento : public TfrmMovimentoCCO
{
    Q_OBJECT
public:
    explicit TfrmMovimentoCancelamento(QWidget* parent = nullptr);
};

class TfrmMovimentoReativacao : public TfrmMovimentoCCO
{
    Q_OBJECT
public:
    explicit TfrmMovimentoReativacao(QWidget* parent = nullptr);
};
