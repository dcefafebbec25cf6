#pragma once

#include "KV.System.Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "KV.System.Exceptions.h"

// The check could not be made (schema unreadable or invalid, XML file unreadable).
class TKVXMLValidErro : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("TKVXMLValidErro"); }
};

// Validates one XML document against one XML schema with libxml2, streaming: the document is
// parsed in blocks and never held as a tree, so memory stays flat for large files. Each error is
// one entry "reason Linha: n Posição: m". Not a widget and tied to no thread: a worker thread
// creates one, runs it and drops it.
//
// The document is parsed without network access, without loading a DTD and without substituting
// entities; the schema location given to the check is used, never the document's own hints.
class TKVXMLValid
{
public:
    TKVXMLValid();

    // Most errors to collect in whole-document mode; 0 means no limit.
    int ErrosMax = 0;
    int ErrosCount() const { return m_erros.size(); }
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

    // Called from libxml2's error callbacks.
    struct TEstado;

private:
    bool validar(const std::function<qint64(char*, qint64)>& ler, const QString& nome,
                 const QString& xsd, bool validAll);

    QStringList m_erros;
    const std::atomic_bool* m_cancelado = nullptr;
    bool m_foiCancelado = false;
};

// One schema check of one file on a worker thread. The thread reads nothing but what it was
// given and shows nothing: the caller reads the outcome once Finished() is true.
class TKVXMLValidWorker
{
public:
    struct TPedido
    {
        QString Arquivo;
        QString XSD;
        QString Schema;     // namespace of the schema entry
        bool ValidarTodo = true;
    };
    struct TResultado
    {
        bool Resultado = false;
        QStringList LinhasErro;   // the error text split at line breaks
        QString Mensagem;         // a message to show, if any
        QString Titulo;           // its caption
        bool Cancelado = false;
    };

    explicit TKVXMLValidWorker(TPedido pedido);
    // Asks the check to stop and waits for the thread; an abandoned check ends at its next block.
    ~TKVXMLValidWorker();
    TKVXMLValidWorker(const TKVXMLValidWorker&) = delete;
    TKVXMLValidWorker& operator=(const TKVXMLValidWorker&) = delete;

    void Start();
    void Cancel() { m_cancelado = true; }
    bool Finished() const { return m_terminado; }
    void Join();
    // Valid once Finished().
    const TResultado& Resultado() const { return m_resultado; }

    // The check itself, on the calling thread.
    static TResultado Executar(const TPedido& pedido, const std::atomic_bool* cancelado);

private:
    TPedido m_pedido;
    TResultado m_resultado;
    std::atomic_bool m_cancelado{false};
    std::atomic_bool m_terminado{false};
    std::thread m_thread;
};
