#pragma once

#include "Frm.ImportaErro.h"
#include "KVTestJanelas.h"

#include <QList>

// Stands for the user before the rejected-lines window while it lives: records what each one
// that opens was asked to show, and closes it at once.
class TRejeitadosVistos
{
public:
    struct TAbertura
    {
        TEntidade Entidade;
        TTipoImportacao TipoImportacao;
    };

    QList<TAbertura> aberturas;

private:
    kvtest::TJanelasVistas<TfrmImportaErro> FVigia{[this](TfrmImportaErro* janela) {
        aberturas << TAbertura{janela->Entidade(), janela->TipoImportacao()};
        janela->reject();
    }};
};
