#pragma once

#include <QString>
#include <memory>

#include "KV.Patterns.h"

class IGenericoValida;
class TImportaErro;

// Loads the movements of a SIB XML file (".sbx") as movements of the working operator and
// competence. The file is streamed in its declared encoding; every movement element
// ("inclusao", "retificacao", "mudancaContratual", "cancelamento", "reativacao") becomes one
// movement, checked by the critique rules unless importing with errors. A value that does not
// convert (a number, a date not "yyyy-mm-dd") rejects its movement with a critique. The run
// writes in one transaction: a file that is not well formed stores nothing, and under the
// default policy a rejected movement or a cancel leaves nothing of the run either.
class TImportaMovimentoXML : public TSubject
{
public:
    TImportaMovimentoXML();
    ~TImportaMovimentoXML() override;

    bool FImportarComErro = false;
    bool FNaoImportarComErro = false;
    bool FDesconsiderarComErro = false;

    // True under the policies of importing with errors and of disregarding, and under the
    // default one when nothing was rejected; false after a cancel, a file that is not well
    // formed or another failure (MensagemErro() then says why).
    bool Executar(const QString& NomeArquivo);

    const QString& MensagemErro() const { return FMensagemErro; }
    int QtdBeneficiario() const { return FQtdBeneficiario; }
    int QtdImportados() const { return FQtdImportados; }
    int QtdRejeitados() const { return FQtdRejeitados; }
    void SetUtilizarBaseANS(bool value) { FForcarBaseANS = value ? 1 : 0; }

private:
    std::unique_ptr<TImportaErro> FImportaErro;
    std::unique_ptr<IGenericoValida> FGenericoValida;
    QString FNomeArquivo;
    QString FMensagemErro;
    int FQtdBeneficiario = 0;
    int FQtdImportados = 0;
    int FQtdRejeitados = 0;
    int FForcarBaseANS = -1;   // -1: the operator's option
};
