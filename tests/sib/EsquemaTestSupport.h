/*
 * Gives schema tests a local HTTPS server with a small set of linked XSD files, plus a client
 * configuration that points at it. The files are published by path and can be replaced or
 * withdrawn while a test runs, which lets it play an update, an outage or a missing include. The
 * server thus stands for the remote side, while the cache folder and the clock belong to the test
 * and are handed in through Config.
 */
#pragma once

#include "KV.XML.Esquema.h"
#include "KVTestHttpServer.h"
#include "SIBTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <mutex>

namespace esquematest {

// A small published set: the main schema includes a file of a sub-folder, which includes one
// of a sibling folder by "..". The code must be three digits.
inline QByteArray Principal()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <xs:include schemaLocation=\"tipos/simples.xsd\"/>\n"
           "  <xs:element name=\"raiz\"><xs:complexType><xs:sequence>\n"
           "    <xs:element name=\"codigo\" type=\"st_codigo\"/>\n"
           "    <xs:element name=\"nome\" type=\"st_nome\"/>\n"
           "  </xs:sequence></xs:complexType></xs:element>\n"
           "</xs:schema>\n";
}

inline QByteArray Simples()
{
    // The ".." is resolved against the folder of this file, tipos, and so leads to comum beside
    // it. A client that resolves it against the main schema's folder asks for a path that gets a
    // 404.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <xs:include schemaLocation=\"../comum/nome.xsd\"/>\n"
           "  <xs:simpleType name=\"st_codigo\"><xs:restriction base=\"xs:string\">\n"
           "    <xs:pattern value=\"[0-9]{3}\"/>\n"
           "  </xs:restriction></xs:simpleType>\n"
           "</xs:schema>\n";
}

inline QByteArray Nome()
{
    // At most five characters: "ANA" is valid, while a six-letter name breaks the schema.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <xs:simpleType name=\"st_nome\"><xs:restriction base=\"xs:string\">\n"
           "    <xs:maxLength value=\"5\"/>\n"
           "  </xs:restriction></xs:simpleType>\n"
           "</xs:schema>\n";
}

inline QByteArray Documento(const QByteArray& codigo, const QByteArray& nome = "ANA")
{
    // The values go in unescaped. A code such as "12" gives a well-formed document that fails the
    // three-digit pattern, while a "<" would break the XML itself.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<raiz><codigo>" + codigo + "</codigo><nome>" + nome
           + "</nome></raiz>\n";
}

// These paths must agree with the relative includes above: the folder of sib.xsd plus
// "tipos/simples.xsd" gives kSimples.
const QByteArray kPrincipal = "/padroes/sib/schemas/sib.xsd";
const QByteArray kSimples = "/padroes/sib/schemas/tipos/simples.xsd";
const QByteArray kNome = "/padroes/sib/schemas/comum/nome.xsd";

// An HTTPS server that publishes files by path (404 for any other) and a cache folder and
// clock for the client.
class TServidorEsquemas
{
public:
    TServidorEsquemas() : FServidor(&FTls)
    {
        // The handler keeps a pointer to this object and looks the path up on each request, so a
        // later Publicar or Retirar changes the next reply.
        FServidor.SetHandler([this](const KVTestHttpRequest& pedido) {
            const std::lock_guard<std::mutex> trava(FMutex);
            const auto it = FRespostas.constFind(pedido.Path);
            if (it == FRespostas.cend()) {
                KVTestHttpReply nada;
                nada.Status = 404;
                nada.Reason = "Not Found";
                nada.Body = "<html><body>nada</body></html>";
                return nada;
            }
            return *it;
        });
        PublicarConjunto();
    }

    void Publicar(const QByteArray& caminho, const QByteArray& corpo, int status = 200, const QByteArray& motivo = "OK")
    {
        KVTestHttpReply r;
        r.Status = status;
        r.Reason = motivo;
        r.Body = corpo;
        r.Headers = {{"Content-Type", "application/xml"}};
        Publicar(caminho, r);
    }
    void Publicar(const QByteArray& caminho, const KVTestHttpReply& resposta)
    {
        // The handler reads the map under the same lock. Publishing a path again replaces its
        // reply.
        const std::lock_guard<std::mutex> trava(FMutex);
        FRespostas.insert(caminho, resposta);
    }
    void Retirar(const QByteArray& caminho)
    {
        const std::lock_guard<std::mutex> trava(FMutex);
        FRespostas.remove(caminho);
    }
    // Puts the three original files back, undoing earlier replacements or removals of them; other
    // published paths are left as they are.
    void PublicarConjunto()
    {
        Publicar(kPrincipal, Principal());
        Publicar(kSimples, Simples());
        Publicar(kNome, Nome());
    }

    QString Base() const { return FServidor.BaseUrl(); }
    QString Endereco() const { return Base() + QString::fromLatin1(kPrincipal); }
    QString Url(const QByteArray& caminho) const { return Base() + QString::fromLatin1(caminho); }
    int Pedidos() const { return FServidor.RequestCount(); }
    QList<QByteArray> Caminhos() const
    {
        QList<QByteArray> r;
        for (const KVTestHttpRequest& p : FServidor.Requests())
            r << p.Path;
        return r;
    }
    QString CAFile() const { return FTls.CAFile(); }
    KVTestHttpServer& Servidor() { return FServidor; }

    // Trusts the test authority, keeps its cache in a folder of its own and reads a clock the
    // test moves.
    TKVXMLEsquemaConfig Config(const QString& pastaCache, const QDateTime* agora) const
    {
        TKVXMLEsquemaConfig c;
        c.Endereco = Endereco();
        c.PastaCache = pastaCache;
        c.CAFile = CAFile();
        c.TempoConexaoMs = 5000;
        c.TempoLeituraMs = 5000;
        // The clock is read through the pointer at each call, so moving the variable moves the
        // client's time. The variable must outlive the configuration; with null, Agora is left at
        // its default.
        if (agora != nullptr)
            c.Agora = [agora] { return *agora; };
        return c;
    }

private:
    // Declared before the server, which is given its address in the constructor, so it is built
    // first and destroyed last.
    KVTestTls FTls;
    KVTestHttpServer FServidor;
    mutable std::mutex FMutex;
    QMap<QByteArray, KVTestHttpReply> FRespostas;
};

// The folders of the address's cache: "conjunto-..." sets and "novo-..." leftovers.
inline QStringList PastasDoCache(const QString& pastaCache)
{
    QStringList r;
    for (const QFileInfo& chave : QDir(pastaCache).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& nome : QDir(chave.absoluteFilePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            r << nome.section(QLatin1Char('-'), 0, 0);
    return r;
}

inline QString DataLocal(const QDateTime& utc)
{
    // The result depends on the machine's time zone: 15:00 UTC reads 12:00 at UTC-3. Expected
    // texts should come from here rather than be written by hand.
    return utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace esquematest
