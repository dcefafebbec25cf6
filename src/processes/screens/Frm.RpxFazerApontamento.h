#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmDialogWH.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TKVTarefa;
class TRpxFazerApontamento;

// "Fazer Apontamentos": records the pair's imported returns in the operator's own data (the CCO codes
// into the register, the processed movements marked), with its own progress panel. While a task
// runs the dialog cannot be closed; the panel's "Cancelar" cancels the task under way (undone)
// and the ones after it.
class TfrmRpxFazerApontamento : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmRpxFazerApontamento(TParTrabalho par, QWidget* parent = nullptr);
    ~TfrmRpxFazerApontamento() override;

    QCheckBox* chkCCO_Beneficiario() const { return FchkCCO; }
    QCheckBox* chkProcessados() const { return FchkProcessados; }
    QWidget* pnlProgress() const { return FpnlProgress; }
    QProgressBar* pbGlobal() const { return FpbGlobal; }
    QLabel* lblProgress() const { return FlblProgress; }
    QPushButton* btnCancelarProcesso() const { return FbtnCancelarProcesso; }

    static QString MensagemVinculo() { return QStringLiteral("Vínculo de CCO com Beneficiário Concluído!"); }
    static QString MensagemBaixa() { return QStringLiteral("Baixa de Registros Processados Concluído!"); }

public slots:
    void btnOKClick() override;

private:
    class TObservador;
    void MostrarPanelProcessamento(bool mostrar);
    void CancelarProcesso();

    const TParTrabalho FPar;
    QCheckBox* FchkCCO = nullptr;
    QCheckBox* FchkProcessados = nullptr;
    QWidget* FpnlProgress = nullptr;
    QProgressBar* FpbGlobal = nullptr;
    QLabel* FlblProgress = nullptr;
    QPushButton* FbtnCancelarProcesso = nullptr;
    // The job of the task under way, and whether the user cancelled during this click.
    TKVTarefa* FTarefa = nullptr;
    bool FCancelou = false;
};
