#pragma once

#include "Dominio.ParTrabalho.h"
#include "Frm.ImportaCSV.h"

// "Importar Planos": replaces the pair's operator's plans with the lines of a CSV file, through the
// preview of its first lines. A file with a rejected line, or without a plan, changes nothing
// and says so, with the rejected lines and their reasons.
class TfrmImportaPlano : public TfrmImportaCSV
{
    Q_OBJECT
public:
    explicit TfrmImportaPlano(TParTrabalho par, QWidget* parent = nullptr);

    static QString MensagemSucesso(int importados);

protected:
    bool ValidarArquivo() override;
    void Concluir() override;

private:
    const TParTrabalho FPar;
};
