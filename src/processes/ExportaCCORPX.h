#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

// Writes the CCO codes that the regulator assigned to the working operator's included records
// (all its competences and protocols) to a fixed-width text file: the beneficiary code in 30
// positions, then the CCO in 12, Windows-1252, CR LF, no header.
class TExportaCCORPX : public TSubject, public TComParTrabalho
{
public:
    explicit TExportaCCORPX(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // True when every row was written and the file replaced. False when the folder does not
    // exist, the file cannot be created or written, or the user cancelled (MensagemErro() says
    // which); an existing file is then left as it was. Throws EKVException on an unexpected error.
    bool Execute(const QString& nomeArquivo);

    // The name actually written: ".csv" appended when the name holds neither ".csv" nor ".txt"
    // (case-sensitive, anywhere in the name).
    static QString NomeArquivoFinal(const QString& nomeArquivo);
    // One line of the file, without its line end.
    static QString Linha(const QString& idBeneficiario, const QString& cco);
};
