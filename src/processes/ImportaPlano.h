#pragma once

#include <QString>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "KV.Importacao.h"

// Replaces the working operator's plans (table Plano) with the lines of a ";"-delimited file:
// plan type, plan number, contract type, read by the imports' one delimited reader. The file is
// taken whole or not at all (the import frame, TKVImportacao): a line that fails the field check
// or the plan rules, or repeats a plan of an earlier line, is rejected and kept with its reasons
// in the rejected-line store (TImportaErro: written as they come, never held for the end), and the
// old plans stay. The deletion of the old plans and the new rows are one transaction: a
// rejected line, a cancel, a missing file or an error leaves the old plans as they were.
class TImportaPlano : public TKVImportacao, public TComParTrabalho
{
public:
    explicit TImportaPlano(TParTrabalho par);
    ~TImportaPlano() override;

    bool FPrimeiraLinhaCabecalho = false;

    // True when the file was read to its end, every line was a valid plan and the plans were
    // replaced. False when the file is missing or cannot be opened, a line was rejected
    // (QtdRejeitados(), the rejected-line store), the file holds no plan (MensagemSemPlanos()) or the user
    // cancelled (MensagemErro() says which; the old plans stay). Throws EKVException on an
    // unexpected error.
    bool Execute(const QString& NomeArquivo);

    static QString MensagemSemPlanos() { return QStringLiteral("Nenhum plano válido foi encontrado no arquivo."); }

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

private:
    struct TExecucao;
    std::unique_ptr<TExecucao> FExecucao;
};
