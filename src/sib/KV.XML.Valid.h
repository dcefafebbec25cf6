#pragma once

#include "KV.XML.Esquema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "KV.System.Exceptions.h"

// The check could not be made (schema unreadable or invalid, XML file unreadable).
class TKVXMLValidErro : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("TKVXMLValidErro"); }
};

// The schema itself could not be used (missing, unreadable, does not compile).
class TKVXMLEsquemaErro : public TKVXMLValidErro
{
public:
    using TKVXMLValidErro::TKVXMLValidErro;
    QString className() const override { return QStringLiteral("TKVXMLEsquemaErro"); }
};

// Validates one XML document against one XML schema with libxml2, streaming: the document is
// parsed in blocks and never held as a tree, so memory stays flat for large files. Each error is
// one entry "reason Linha: n Posição: m". Not a widget and tied to no thread: a worker thread
// creates one, runs it and drops it.
//
// The document is parsed without network access, without loading a DTD and without substituting
// entities; the schema location given to the check is used, never the document's own hints.
// Nothing named inside a document is ever opened, and a schema's includes and imports are read
// only from files inside its folder (PastaEsquema): no address, no file elsewhere.
class TKVXMLValid
{
public:
    TKVXMLValid();

    // Most errors to collect in whole-document mode; 0 means no limit.
    int ErrosMax = 0;
    int ErrosCount() const { return m_erros.size(); }
    // The folder whose files the schema may include or import; the schema file's own folder
    // when empty. A schema held in a Qt resource reads nothing.
    QString PastaEsquema;
    // Polled between blocks of the document; once set, the check ends without a result.
    void SetCancelamento(const std::atomic_bool* cancelado) { m_cancelado = cancelado; }
    bool Cancelado() const { return m_foiCancelado; }

    // True when the file matches the schema. ValidAll: collect every error (whole-document
    // mode); false stops at the first error. XSDFileName is a file path, a "file:" URL or a Qt
    // resource path. URLSchemas is the namespace the caller expects; the schema's own target
    // namespace is what counts. Throws TKVXMLValidErro when the check cannot be made.
    bool ValidFromFileXML(const QString& XMLFileName, const QString& XSDFileName, bool ValidAll,
                          const QString& URLSchemas = QString());
    // The same for a document held in memory (its bytes as in a file).
    bool ValidFromContentXML(const QByteArray& ContentXML, const QString& XSDFileName,
                             bool ValidAll, const QString& URLSchemas = QString());

    // The entries separated by line breaks.
    QString ObterErro() const { return m_erros.join(QLatin1Char('\n')); }
    const QStringList& Erros() const { return m_erros; }

    // Compiles the schema file with the same rules as a check: empty when it compiles, else
    // the reason.
    static QString CompilarEsquema(const QString& arquivo, const QString& pasta);

    // Called from libxml2's error callbacks.
    struct TEstado;

private:
    bool validar(const std::function<qint64(char*, qint64)>& ler, const QString& nome,
                 const QString& xsd, bool validAll);

    QStringList m_erros;
    const std::atomic_bool* m_cancelado = nullptr;
    bool m_foiCancelado = false;
};

// One schema check of one file, on the thread that calls it (a job's, for a window): it reads
// nothing but what it was given and shows nothing. When the schema is an address, the
// regulator's set is first taken from the cache or fetched on this same thread
// (KVXMLEsquema::Escolher), with the reserve schema when it cannot be had.
class TKVXMLVerificacao
{
public:
    TKVXMLVerificacao() = delete;

    struct TPedido
    {
        QString Arquivo;
        QString XSD;
        QString Schema;     // namespace of the schema entry
        bool ValidarTodo = true;
        // When XSD is an address: the schema used when the regulator's set cannot be had, how
        // the set is fetched and kept, and whether to fetch it whatever its age.
        QString Reserva{};
        TKVXMLEsquemaConfig Rede{};
        bool AtualizarEsquema = false;
    };
    struct TResultado
    {
        bool Resultado = false;
        QStringList LinhasErro;   // the error text split at line breaks
        QString Mensagem;         // a message to show, if any
        QString Titulo;           // its caption
        bool Cancelado = false;
        TKVXMLEsquemaUsado Esquema;   // what the file was checked against
        QString AvisoEsquema;         // the regulator's schema could not be used: why
    };

    // The check itself, on the calling thread.
    static TResultado Executar(const TPedido& pedido, const std::atomic_bool* cancelado);
};
