#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmDialogWH.h"

class QLineEdit;
class QRadioButton;

// "Exportar Beneficiários": the working operator's beneficiaries (its register, or the
// regulator's copy), all, active or inactive, to a CSV file.
class TfrmExportaBeneficiario : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaBeneficiario(QWidget* parent = nullptr);
    TfrmExportaBeneficiario(TOrigemBeneficiario origem, QWidget* parent);

    // The export of that register, modally; true when it closed with OK.
    static bool Executar(QWidget* dono, TOrigemBeneficiario origem);

    QLineEdit* edtArquivo() const { return FedtArquivo; }
    QRadioButton* rbTodos() const { return FrbTodos; }
    QRadioButton* rbAtivos() const { return FrbAtivos; }
    QRadioButton* rbInativos() const { return FrbInativos; }
    // "OPS" or "ANS".
    QString Origem() const;

public slots:
    void btnOKClick() override;

private:
    // The working pair, read when the window is made; its reads and runs are of this pair.
    const TParTrabalho FPar = TParTrabalho::DaSelecao();
    TOrigemBeneficiario FOrigem = obOPS;
    QLineEdit* FedtArquivo = nullptr;
    QRadioButton* FrbTodos = nullptr;
    QRadioButton* FrbAtivos = nullptr;
    QRadioButton* FrbInativos = nullptr;
};

// "Exportar Planos": the working operator's plans to a CSV file in the plan import layout.
class TfrmExportaPlano : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaPlano(QWidget* parent = nullptr);

    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }

public slots:
    void btnOKClick() override;

private:
    // The working pair, read when the window is made; its reads and runs are of this pair.
    const TParTrabalho FPar = TParTrabalho::DaSelecao();
    QLineEdit* FedtNomeArquivo = nullptr;
};

// "Exportar Arquivo Texto": the CCO codes the regulator gave to the working operator's included
// records, to a fixed-width text file.
class TfrmExportaRPXCCO : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmExportaRPXCCO(QWidget* parent = nullptr);

    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }
    static QString MensagemSucesso(const QString& arquivo);

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The working pair, read when the window is made; its reads and runs are of this pair.
    const TParTrabalho FPar = TParTrabalho::DaSelecao();
    QLineEdit* FedtNomeArquivo = nullptr;
};
