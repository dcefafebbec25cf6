#pragma once

#include <QString>
#include <memory>

#include "KV.Patterns.h"

class IGenericoValida;
class TImportaErro;

// Replaces the working operator's register of beneficiaries (table Beneficiario) with the lines
// of a ";"-delimited file of 34 fields. The deletion of the old register and the new rows are
// one transaction: under the rules (the default) a rejected line leaves the old register as it
// was; importing with errors keeps every line with 34 fields. A cancel or a failure never
// leaves half a register.
class TImportaBeneficiario : public TSubject
{
public:
    TImportaBeneficiario();
    ~TImportaBeneficiario() override;

    bool FPrimeiraLinhaCabecalho = false;
    // "Importar os beneficiários com erros,  a correção será manual"
    bool FImportarComErro = false;

    // True when the run was not cancelled and no line was rejected. A missing file raises
    // EKVFileError; a failure in the loop raises EKVException "Erro durante o processo de
    // Importação. ..." after the old register was restored.
    bool Execute(const QString& nomeArquivo);

    int QtdImportados() const { return FQtdImportados; }

private:
    std::unique_ptr<TImportaErro> FImportaErro;
    std::unique_ptr<IGenericoValida> FGenericoValida;
    QString FNomeArquivo;
    bool FHasError = false;
    int FQtdImportados = 0;
};
