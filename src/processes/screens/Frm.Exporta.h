#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmDialogWH.h"

class QLineEdit;
class QRadioButton;

// "Exportar Beneficiários": the pair's operator's beneficiaries (its register, or the
// regulator's copy), all, active or inactive, to a CSV file.
class TfrmExportaBeneficiario : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaBeneficiario(TParTrabalho par, TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr);

    // The export of that register of the pair's operator, modally; true when it closed with OK.
    static bool Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem);

    QLineEdit* edtArquivo() const { return FedtArquivo; }
    QRadioButton* rbTodos() const { return FrbTodos; }
    QRadioButton* rbAtivos() const { return FrbAtivos; }
    QRadioButton* rbInativos() const { return FrbInativos; }
    // "OPS" or "ANS".
    QString Origem() const;

public slots:
    void btnOKClick() override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    TOrigemBeneficiario FOrigem = obOPS;
    QLineEdit* FedtArquivo = nullptr;
    QRadioButton* FrbTodos = nullptr;
    QRadioButton* FrbAtivos = nullptr;
    QRadioButton* FrbInativos = nullptr;
};

// "Exportar Planos": the pair's operator's plans to a CSV file in the plan import layout.
class TfrmExportaPlano : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaPlano(TParTrabalho par, QWidget* parent = nullptr);

    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }

public slots:
    void btnOKClick() override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    QLineEdit* FedtNomeArquivo = nullptr;
};

// "Exportar Arquivo Texto": the CCO codes the regulator gave to the operator's included
// records of the pair, to a fixed-width text file.
class TfrmExportaRPXCCO : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaRPXCCO(TParTrabalho par, QWidget* parent = nullptr);

    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }
    static QString MensagemSucesso(const QString& arquivo);

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    QLineEdit* FedtNomeArquivo = nullptr;
};
