#pragma once

#include <QString>
#include <memory>

#include "ImportaMovimento.Comum.h"

// Loads the movements of a SIB XML file (".sbx", root "mensagemSIB") as movements of the
// working operator and competence. The file is streamed in its declared encoding; every
// movement element ("inclusao", "retificacao", "mudancaContratual", "cancelamento",
// "reativacao") becomes one movement, prefilled from the regulator's copy when its CCO arrives,
// then checked by the critique rules and stored or rejected (TImportaMovimento: the policies,
// the transaction and the outcome). A value that does not convert (a number, a date not
// "yyyy-mm-dd") rejects its movement with a critique. A file with another root element or that
// is not well formed stores nothing.
class TImportaMovimentoXML : public TImportaMovimento
{
public:
    explicit TImportaMovimentoXML(TParTrabalho par, TFabricaMotor fabrica = {});
    ~TImportaMovimentoXML() override;

    // "Reportar os erros e não importar nenhum procedimento": the policy whenever neither of the
    // two others is set; the wizard sets all three.
    bool FNaoImportarComErro = false;

    // True when the run succeeded and was committed; false when the file is missing, is no SIB
    // file or is not well formed, a movement was rejected under the default policy or the user
    // cancelled (MensagemErro() says which, nothing of the run is stored). Throws EKVException on
    // an unexpected error.
    bool Executar(const QString& NomeArquivo);

protected:
    bool Abrir(const QString& nomeArquivo) override;
    bool LerRegistro() override;
    void GravarRegistro() override;
    void Encerrar() override;
    QString Onde() const override;
    int Posicao() const override;

private:
    struct TLeitura;
    std::unique_ptr<TLeitura> FLeitura;
};
