#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

// Writes the working operator's beneficiaries, of its own register or of the regulator's copy,
// to a ';'-separated text file with a caption line, for spreadsheets or the operator's
// management system: Windows-1252, CR LF, dates dd/MM/yyyy, ordered by name. A value is written
// as it is, unless it holds what would split or end its field (TKVExportaLinhas::CampoCsv).
class TExportaBeneficiario : public TSubject, public TComParTrabalho
{
public:
    explicit TExportaBeneficiario(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // True when every row was written and the file replaced. False when the file could not be
    // created or written, or the user cancelled (MensagemErro() says which); an existing file is
    // then left as it was. Throws EKVException on an unexpected error (the database).
    bool Execute(const QString& NomeArquivo);

    // Situation filter: all rows, active only (SITUACAO "1") or inactive only (SITUACAO "3").
    void SetTodos(bool value) { FTodos = value; }
    void SetAtivos(bool value) { FAtivos = value; }
    void SetInativos(bool value) { FInativos = value; }
    // "ANS" for the regulator's copy (Beneficiario_ANS), anything else for Beneficiario.
    void SetOrigemBeneficiario(const QString& value) { FOrigemBeneficiario = value; }
    int QtdBeneficiario() const { return FQtdBeneficiario; }

    // The caption line's texts, in file order.
    static QStringList Titulos();

private:
    QString FNomeArquivo;
    bool FTodos = true;
    bool FAtivos = false;
    bool FInativos = false;
    QString FOrigemBeneficiario = QStringLiteral("OPS");
    int FQtdBeneficiario = 0;
};
