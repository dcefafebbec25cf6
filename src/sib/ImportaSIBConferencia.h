#pragma once

#include <QString>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "KV.Importacao.h"

// Loads a conference file (".cnx", the regulator's copy of the operator's register) into table
// Beneficiario_ANS for the working operator. The file is streamed in its declared encoding;
// every "beneficiario" element is one row, its fields taken from element texts and attributes
// by name. Each file is one transaction, together with the deletion of the operator's old copy
// when ExcluirBeneficiario was set: a file that is not a conference file (its root element is
// not "mensagemSIB"), is not well formed (a truncated download), has a value that does not
// convert, a cancel or a database failure leave the old copy as it was.
class TImportaSIBConferencia : public TKVImportacao, public TComParTrabalho
{
public:
    explicit TImportaSIBConferencia(TParTrabalho par);
    ~TImportaSIBConferencia() override;

    // True: the operator's rows are deleted, in the transaction of the next file imported.
    void SetExcluirBeneficiario(bool value);
    // Number of files and files done, for the second progress bar.
    void SetGlobalMAX(int value) { FSubjectInfo.GlobalMax = value; }
    void SetGlobalPosition(int value) { FSubjectInfo.GlobalPosition = value; }

    // True when the file was stored whole. False when the user stopped it (Cancelado()) or, with
    // MensagemErro(), when the file cannot be read or stored; nothing of that file is kept then.
    // A database failure throws EKVException after the rollback.
    bool Execute(const QString& nomeArquivo);

    // Beneficiaries stored by this importer over all its files.
    int QtdBeneficiario() const { return FQtdBeneficiario; }

protected:
    // The cache is left as it is: the engine writes the pages of its own cache beside the
    // reading, while a cache made larger for the file holds them for the commit, which then
    // writes them all with the run waiting (the larger cache made the import slower).
    qint64 BytesAGravar(const QString&) const override { return 0; }
    bool Abrir(const QString& nomeArquivo) override;
    bool Preparar(TKVTransaction& transacao) override;
    bool Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote) override;
    bool LerRegistro() override;
    void GravarRegistro() override;
    void Encerrar() override;
    int Posicao() const override;
    QString TabelaGravada() const override { return QStringLiteral("Beneficiario_ANS"); }
    QString TextoProgresso() const override;

private:
    struct TExecucao;

    QString FOperadora;
    QString FNomeArquivo;
    bool FExcluirPendente = false;
    int FQtdBeneficiario = 0;
    std::unique_ptr<TExecucao> FExecucao;
};
