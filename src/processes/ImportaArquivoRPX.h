#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"

// The header of a regulator's return file, as read.
class TCabecalhoModel
{
public:
    QString TipoTransacao;
    int SequencialTransacao = 0;
    QString DataHoraRegistroTransacao;
    QString CNPJ;
    QString RegistroANS;
    QString VersaoPadrao;
    QString NomeAplicativo;
    QString VersaoAplicativo;
    QString FabricanteAplicativo;

    // The property whose name equals the element's (case and surrounding blanks ignored) takes
    // the text; unknown names are ignored.
    void SetByName(const QString& elementName, const QString& value);
};

// Imports one processing-result (RPX) file of the regulator (root "mensagemSIB") into the six
// return tables, for the working operator and competence. The file is streamed, never held
// whole. Everything is written in one transaction: a failed check, a cancel, a file of another
// kind, a malformed or truncated file or any error leaves the tables as they were, so the same
// protocol can be imported again later.
class TImportaArquivoRPX : public TSubject, public TComParTrabalho
{
public:
    explicit TImportaArquivoRPX(TParTrabalho par);
    ~TImportaArquivoRPX() override;

    // True when the file was read to its end and stored. False when the file cannot be opened,
    // is no return or is broken (MensagemErro() says why), when a check of its header or protocol
    // failed (the reasons in AlertList() and MensagemErro()) or when the user cancelled. Throws
    // EKVException, after rolling back, on an unexpected error (the database).
    bool Executar(const QString& NomeArquivo);

private:
    struct TRun;
    QString FOperadoraID;
    QString FTrimestreID;
};
