#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.FrmDialogWH.h"

class QLineEdit;

// "Importar Arquivo de Resultado": one return (RPX) file of the regulator into the working
// operator's and competence's return tables. The file name is remembered for the working pair
// (a blank or over-long one is not).
class TfrmImportaArquivoRPX : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmImportaArquivoRPX(TParTrabalho par, QWidget* parent = nullptr);

    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }

    static QString MensagemSucesso() { return QStringLiteral("Arquivo RPX Importado com sucesso!"); }
    static QString MensagemSemNome() { return QStringLiteral("Informe o nome do arquivo (.RPX)"); }

public slots:
    void btnOKClick() override;

private:
    // Its reads and runs are of this pair.
    const TParTrabalho FPar;
    void Procurar();

    QLineEdit* FedtNomeArquivo = nullptr;
};
