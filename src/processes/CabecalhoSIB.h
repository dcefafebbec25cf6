#pragma once

#include <QString>
#include <memory>

#include "KV.System.Reflection.h"

// The header of a SIB file (".sbx" movement files, ".cnx" conference files) as the header reader
// fills it: every property is text, named after its element.
class TCabecalhoSIB : public TKVReflectable
{
public:
    QString TipoTransacao;
    QString RegistroANS;
    QString CNPJ;
    QString nomeAplicativo;
    QString versaoAplicativo;
    QString fabricanteAplicativo;
    QString versaoPadrao;
    QString sequencialTransacao;
    QString dataHoraRegistroTransacao;
    KV_REFLECTABLE(TCabecalhoSIB)

    // Reads the first 20 element ends of the file. Throws TLeCabecalhoXMLErro for a file that is
    // missing, unreadable or not XML.
    static std::unique_ptr<TCabecalhoSIB> Ler(const QString& arquivo);
};

// What a conference file's header must hold to be imported for the operator.
class TCabecalhoConferencia : public TKVReflectable
{
public:
    explicit TCabecalhoConferencia(const QString& operadora) : RegistroANS(operadora) {}
    QString TipoTransacao = QStringLiteral("CONFERENCIA CADASTRAL");
    QString RegistroANS;
    KV_REFLECTABLE(TCabecalhoConferencia)

    // The reasons why the file cannot be imported for the operator, one a line; empty when it
    // can (a file whose header cannot be read gives the reader's message).
    QString Motivo(const QString& arquivo) const;
};

// The header of a movement file as the confirmation page shows it, and whether the file belongs
// to the working operator. Never throws: a header that cannot be read is an invalid file whose
// reason is the reader's message.
struct TConfirmacaoArquivoSIB
{
    QString Fabricante;
    QString NomeAplicativo;
    QString Versao;
    QString DataHora;       // "T" shown as " / "
    QString RegistroANS;    // in the registration mask ("00571-1")
    QString TipoTransacao;
    QString Tamanho;        // "2.000 KB"
    bool Valido = false;
    // Why the file cannot be imported; empty when it can.
    QString Motivo;
    // The header could not be read at all.
    bool Ilegivel = false;

    static TConfirmacaoArquivoSIB Carregar(const QString& arquivo, const QString& operadora);
    // Kilobytes of 1,024 bytes, rounded, with thousands separators, then " KB".
    static QString TamanhoKB(qint64 bytes);
    static QString MensagemOutraOperadora() { return QStringLiteral("Este arquivo não pertence a operadora ativa"); }
};
