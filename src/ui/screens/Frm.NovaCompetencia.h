#pragma once

#include "KV.FrmDialog.h"
#include "Dominio.ParTrabalho.h"
#include "Operadora.Base.Entity.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "Nova Operadora e Competência": creates a row of table Operadora (insert, from the selection
// dialog) or edits the working one (edit, from the operator page). Accepted when a row was
// stored.
class TfrmNovaCompetencia : public TKVfrmDialog
{
    Q_OBJECT
public:
    enum TAction { acInsert, acEdit };

    // par: the pair edited, or whose operator a new competence starts from; none before any
    // pair is chosen: then only a new one, with no operator typed in.
    explicit TfrmNovaCompetencia(std::optional<TParTrabalho> par, QWidget* parent = nullptr);

    TAction FAction = acInsert;

    QLineEdit* dbeId_Operadora() const { return FdbeId_Operadora; }
    QToolButton* btnPesquisaOperadora() const { return FbtnPesquisa; }
    QToolButton* btnOperadoraNuvem() const { return FbtnOperadoraNuvem; }
    QLineEdit* dbeCNPJ() const { return FdbeCNPJ; }
    QLineEdit* dbeNome() const { return FdbeNome; }
    QCheckBox* chkInexistenciaAtualizacao() const { return FchkAtualizacao; }
    QCheckBox* chkInexistenciaBeneficiario() const { return FchkBeneficiario; }
    QComboBox* cbPeriodo() const { return FcbPeriodo; }

public slots:
    void btnOKClick() override;
    void btnCancelClick() override;
    void CarregarOperadora();
    void btnOperadoraNuvemClick();
    void btnPesquisaOperadoraClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ParaTela(const TOperadoraModel& model);
    TOperadoraModel DaTela() const;

    const std::optional<TParTrabalho> FPar;
    TOperadoraModel FAntes;
    bool FShownOnce = false;
    QLineEdit* FdbeId_Operadora;
    QToolButton* FbtnPesquisa;
    QToolButton* FbtnOperadoraNuvem;
    QLineEdit* FdbeCNPJ;
    QLineEdit* FdbeNome;
    QCheckBox* FchkAtualizacao;
    QCheckBox* FchkBeneficiario;
    QComboBox* FcbPeriodo;
};
