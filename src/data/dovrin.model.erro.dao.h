#pragma once

#include <QStringList>

class TKVConnection;

// Writer of critique catalogue lines (code;field;message) into table Erro.
class TErroDAO
{
public:
    // Outcome of one write: lines written and the lines that failed, each with the engine's text.
    struct TResultado
    {
        int Gravadas = 0;
        QStringList Falhas;
    };

    // Writes every line in one transaction on the connection (the default one when null),
    // inserting new codes and updating existing ones. A failing line is left out and the
    // others are still written; one summary of the failures goes to the script-error
    // handler. Lines that do not split into exactly three parts count as failures.
    TResultado SalvarCodigoDescricaoErro(const QStringList& slListaEstruturaErro, TKVConnection* connection = nullptr);
};
