#pragma once

#include <QString>

#include "KV.Patterns.h"

// Writes the working operator's plans in the plan import layout (type;plan;contracting kind),
// without a header, Windows-1252, CR LF: the file re-imports unchanged.
class TExportaPlano : public TSubject
{
public:
    // True when every plan was written and the file replaced; false when the file could not be
    // created (the message is shown through the domain's message handler). Other failures
    // throw, leaving an existing file as it was.
    bool Executar(const QString& nomeArquivo);
};
