#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

// Writes the working operator's plans in the plan import layout (type;plan;contracting kind),
// without a header, Windows-1252, CR LF: the file re-imports unchanged.
class TExportaPlano : public TSubject, public TComParTrabalho
{
public:
    explicit TExportaPlano(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // True when every plan was written and the file replaced. False when the file could not be
    // created or written, or the user cancelled (MensagemErro() says which); an existing file is
    // then left as it was. Throws EKVException on an unexpected error (the database).
    bool Executar(const QString& nomeArquivo);
};
