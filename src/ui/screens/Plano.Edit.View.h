#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmDialog.h"
#include "Plano.Base.Entity.h"

#include <optional>

class QComboBox;
class QLineEdit;

// The editor of one plan of the pair's operator: type ("RPS" or "SCPA"), number or code
// (nine digits for an RPS plan) and contract type. OK checks the plan's rules and stores it
// (a new plan, or the stored one rewritten under the key it was read with); alerts keep the
// editor open. Cancel stores nothing.
class TPlanoEditView : public TKVfrmDialog
{
    Q_OBJECT
public:
    struct TPedido
    {
        TParTrabalho Par;
        bool Editar = false;   // false: a new plan
        QString TipoPlano;     // the plan to edit
        QString IdPlano;
    };

    explicit TPlanoEditView(TParTrabalho par, QWidget* parent = nullptr);

    // The editor, modally; the plan as saved, nothing when the user gave up or the plan could
    // not be read (the failure is shown).
    static std::optional<TPlanoModel> Executar(QWidget* dono, const TPedido& pedido);

    // "Incluir": a new plan ("RPS", "Individual ou Familiar"); "Editar": the stored plan of
    // that type and number, read again. Throws EKVDatabaseError, or EKVException when the
    // plan is no longer stored.
    void Carregar(const QString& acao, const QString& tipoPlano = QString(), const QString& idPlano = QString());
    // A new plan when Carregar was not called (a failure is shown and the editor does not open).
    int exec() override;

    // The plan as saved by OK (as read before that).
    const TPlanoModel& Plano() const { return FPlano; }
    // The plan the widgets show now.
    TPlanoModel PlanoEditado() const;

    QComboBox* cbTipoPlano() const { return FcbTipoPlano; }
    QLineEdit* edtCodigo() const { return FedtCodigo; }
    QComboBox* cbTipoContratacao() const { return FcbTipoContratacao; }
    // The edit mask of the code for a plan type.
    static QString MascaraCodigo(const QString& tipoPlano);

public slots:
    void btnOKClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AplicarMascara();

    const TParTrabalho FPar;
    QComboBox* FcbTipoPlano;
    QLineEdit* FedtCodigo;
    QComboBox* FcbTipoContratacao;
    TPlanoModel FPlano;
    // The code's edit mask of the plan type shown.
    QString FMascaraCodigo;
    bool FIncluindo = true;
    bool FCarregado = false;
};
