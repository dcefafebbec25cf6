#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

class TKVAlertList;

// Replaces the working operator's plans (table Plano) with the valid lines of a ";"-delimited
// file: plan type, plan number, contract type. A line that fails the field check or the plan
// rules, or repeats a plan of an earlier line, is left out and reported in AlertList(): one
// alert per reason, its text starting "Linha n: ", Moviment the line number. The deletion of the
// old plans and the new rows are one transaction: a cancel, a missing file or an error leaves
// the old plans as they were.
class TImportaPlano : public TSubject, public TComParTrabalho
{
public:
    // Without a pair: the selection's, read when the run starts.
    TImportaPlano() = default;
    explicit TImportaPlano(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool FPrimeiraLinhaCabecalho = false;

    // True when the file was read to its end and the plans replaced, lines left out or not
    // (QtdRejeitados()). False when the file is missing or cannot be opened, holds no valid
    // plan (MensagemSemPlanos(); the old plans stay) or the user cancelled (MensagemErro() says
    // which). Throws EKVException on an unexpected error.
    bool Execute(const QString& NomeArquivo);

    // Of the last run: plans stored (0 unless it succeeded), lines left out.
    int QtdImportados() const { return FQtdImportados; }
    int QtdRejeitados() const { return FQtdRejeitados; }

    static QString MensagemSemPlanos() { return QStringLiteral("Nenhum plano válido foi encontrado no arquivo."); }

private:
    void Rejeitar(int linha, const TKVAlertList& motivos);

    int FQtdImportados = 0;
    int FQtdRejeitados = 0;
};
