#pragma once

#include "KV.FrmForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBeneficiarioFiltroDTO;
class TKVDateEdit;

// "Filtrar Beneficiário": the frameless filter window of the beneficiary list, shown under the
// list's "Filtro" button. "Aplicar Filtro" accepts once the dates are right, "Cancelar" and
// "X" give up, "Limpar Filtro" empties every field.
class TBeneficiarioFilterView : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TBeneficiarioFilterView(QWidget* parent = nullptr);

    void SetEditValues(const TBeneficiarioFiltroDTO& filtro);
    void GetEditValues(TBeneficiarioFiltroDTO& filtro) const;
    void LimparFiltro();
    // Checks the dates (messages) and accepts.
    void AplicarFiltro();

    QLineEdit* edtCodigo() const { return FedtCodigo; }
    QLineEdit* edtCCO() const { return FedtCCO; }
    QLineEdit* edtNome() const { return FedtNome; }
    QLineEdit* edtNomeMae() const { return FedtNomeMae; }
    QLineEdit* edtCPF() const { return FedtCPF; }
    QLineEdit* edtCNS() const { return FedtCNS; }
    QComboBox* cbSituacao() const { return FcbSituacao; }
    TKVDateEdit* dtAdesaoInicial() const { return FDatas[0]; }
    TKVDateEdit* dtAdesaoFinal() const { return FDatas[1]; }
    TKVDateEdit* dtCancelamentoInicial() const { return FDatas[2]; }
    TKVDateEdit* dtCancelamentoFinal() const { return FDatas[3]; }
    TKVDateEdit* dtReativacaoInicial() const { return FDatas[4]; }
    TKVDateEdit* dtReativacaoFinal() const { return FDatas[5]; }
    QPushButton* btnAplicar() const { return FbtnAplicar; }
    QPushButton* btnCancelar() const { return FbtnCancelar; }
    QPushButton* btnLimpar() const { return FbtnLimpar; }
    QToolButton* btnFechar() const { return FbtnFechar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* FedtCodigo;
    QLineEdit* FedtCCO;
    QLineEdit* FedtNome;
    QLineEdit* FedtNomeMae;
    QLineEdit* FedtCPF;
    QLineEdit* FedtCNS;
    QComboBox* FcbSituacao;
    TKVDateEdit* FDatas[6];
    QPushButton* FbtnAplicar;
    QPushButton* FbtnCancelar;
    QPushButton* FbtnLimpar;
    QToolButton* FbtnFechar;
};
