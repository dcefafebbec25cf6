#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "KV.Importacao.h"

class IGenericoValida;

// Replaces the working operator's register of beneficiaries (table Beneficiario) with the lines
// of a ";"-delimited file of 34 fields, read by the imports' one delimited reader (encoding,
// quotes). The deletion of the old register (with its critiques) and the new rows are one
// transaction (the import frame, TKVImportacao), which commits only when the run succeeds: under
// the rules (the default) when no line was rejected, when importing with errors whatever was
// rejected (lines without 34 fields, codes the register cannot hold). A rejection under the
// rules, a cancel, a missing file or an unexpected error leave the old register as it was. The
// rejected lines and their critiques go to the rejected-line store, emptied when the run starts.
class TImportaBeneficiario : public TKVImportacao, public TComParTrabalho
{
public:
    // Gives the rule engine of a run; the regulator's critique rules when none is given.
    using TFabricaMotor = std::function<std::unique_ptr<IGenericoValida>()>;
    explicit TImportaBeneficiario(TParTrabalho par, TFabricaMotor fabrica = {});
    ~TImportaBeneficiario() override;

    bool FPrimeiraLinhaCabecalho = false;
    // "Importar os beneficiários com erros,  a correção será manual"
    bool FImportarComErro = false;

    // True when the run succeeded and was committed; false when the file is missing or cannot be
    // opened, a line was rejected under the rules or the user cancelled (MensagemErro() says
    // which). Throws EKVException "Erro durante o processo de Importação. ..." on an unexpected
    // error, after the old register was restored.
    bool Execute(const QString& nomeArquivo);

protected:
    std::unique_ptr<IKVRejeitados> CriarRejeitados() override;
    bool Abrir(const QString& nomeArquivo) override;
    bool Preparar(TKVTransaction& transacao) override;
    bool Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote) override;
    bool LerRegistro() override;
    void GravarRegistro() override;
    void Encerrar() override;
    QString Recusa() const override;
    QString Onde() const override;
    int Posicao() const override;
    QString TabelaGravada() const override { return QStringLiteral("Beneficiario"); }
    QString TextoProgresso() const override;

private:
    struct TExecucao;

    TFabricaMotor FFabrica;
    std::unique_ptr<TExecucao> FExecucao;
    int FLinhasCertas = 0;   // lines of 34 fields so far
};
