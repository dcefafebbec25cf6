#pragma once

#include <QString>

#include "KV.Patterns.h"
#include "KV.Windows.AlertList.h"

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

// Imports one processing-result (RPX) file of the regulator into the six return tables, for
// the working operator and competence. The file is streamed, never held whole. Everything is
// written in one transaction: a failed check, a cancel, a malformed or truncated file or any
// error leaves the tables as they were, so the same protocol can be imported again later.
class TImportaArquivoRPX : public TSubject
{
public:
    TImportaArquivoRPX();
    ~TImportaArquivoRPX() override;

    // True when the file was read to its end and stored; false when a check failed (reasons in
    // AlertList()) or the user cancelled. Throws (after rolling back) on any other failure.
    bool Executar(const QString& NomeArquivo);

    const TKVAlertList& AlertList() const { return FalertList; }

private:
    struct TRun;
    TKVAlertList FalertList;
    QString FOperadoraID;
    QString FTrimestreID;
};
