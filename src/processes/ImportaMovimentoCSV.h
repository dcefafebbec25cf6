#pragma once

#include <QString>
#include <memory>

#include "KV.Patterns.h"

class IGenericoValida;
class TImportaErro;

// Reads a movement CSV file (";"-delimited, the kind digit first, one layout per kind) into
// table Movimento for the working operator and competence. Lines that fail the field check or
// the critique rules are kept in the rejected-line store with their critiques, never raised.
// The run writes in one transaction: under the default policy ("Reportar os erros e não
// importar nenhum procedimento") a rejected line, a cancel or an error leaves nothing of the
// run; under the two other policies the accepted lines stay.
class TImportaMovimentoCSV : public TSubject
{
public:
    TImportaMovimentoCSV();
    ~TImportaMovimentoCSV() override;

    // "Importar os procedimentos inclusive com erros, a correção será manual"
    bool FImportarComErro = false;
    // "Desconsiderar os procedimentos com erros e importar somente os corretos"
    bool FDesconsiderarComErro = false;
    bool FPrimeiraLinhaCabecalho = false;

    // True when the whole file was read and no line was rejected. A missing file raises
    // EKVFileError "O arquivo não existe ..."; any other failure gives false with MensagemErro().
    bool Executar(const QString& nomeArquivo);

    const QString& MensagemErro() const { return FMensagemErro; }
    int QtdImportados() const { return FQtdImportados; }
    int QtdRejeitados() const { return FQtdRejeitados; }
    bool UtilizarBaseANS() const { return FUtilizarBaseANS; }
    void SetUtilizarBaseANS(bool value) { FUtilizarBaseANS = value; }

private:
    std::unique_ptr<TImportaErro> FImportaErro;
    std::unique_ptr<IGenericoValida> FGenericoValida;
    QString FNomeArquivo;
    QString FMensagemErro;
    bool FHasError = false;
    bool FUtilizarBaseANS = false;
    int FQtdImportados = 0;
    int FQtdRejeitados = 0;
};
