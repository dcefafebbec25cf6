#pragma once

#include "KV.Structs.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// A schema published on the web is used only after it is fetched whole into the cache; it
// stays good for this long before it is fetched again.
constexpr qint64 kKVIdadeMaximaEsquemaSegundos = 7 * 24 * 3600;

// Where and how a published schema is fetched and kept.
struct TKVXMLEsquemaConfig
{
    QString Endereco;    // https address of the main schema
    QString PastaCache;  // folder of the cache; KVXMLEsquema::PastaCachePadrao() when empty
    QString CAFile;      // authorities to trust instead of the system's (tests)
    TKVProxyServerStruct Proxy;
    qint64 IdadeMaximaSegundos = kKVIdadeMaximaEsquemaSegundos;
    int TempoConexaoMs = 10000;
    int TempoLeituraMs = 30000;   // per file
    int TempoTotalMs = 90000;     // the whole set
    qint64 TamanhoMaximo = 8 * 1024 * 1024;   // per file
    int MaximoArquivos = 64;
    // The machine is online, as the system told the calling window (asked on its own thread);
    // false: nothing is sent.
    bool Conectado = true;
    // Now, in UTC; the system clock when empty.
    std::function<QDateTime()> Agora;
    const std::atomic_bool* Cancel = nullptr;
};

// One schema set in the cache: the main file, the folder its includes lie in (nothing outside
// it is ever read for it) and when it was fetched.
struct TKVXMLEsquemaCache
{
    QString Endereco;
    QString Arquivo;
    QString Pasta;
    QDateTime ObtidoEm;   // UTC
};

struct TKVXMLEsquemaObtido
{
    // The set to validate against: the one just fetched, or the previous one (whatever its
    // age) when the fetch failed; nothing when the cache holds none.
    std::optional<TKVXMLEsquemaCache> Esquema;
    // Why the schema could not be fetched now; empty when nothing failed.
    QString Falha;
    // The transfer library's own words for it, for the details of the message; may be empty.
    QString Detalhes;
    bool Baixado = false;
};

// Fetches a published XML schema with every schema it includes, imports or redefines by a
// relative location on the same host, and keeps the set in the cache under
// $XDG_CACHE_HOME/dovrin/. Only https is spoken, the certificate is always verified, each file
// is bounded in time and size. A new set is written into a folder of its own, compiled, and
// only then made current, so a failed fetch leaves the previous set as it was. Absolute and
// root-relative locations are not followed. Runs on any thread; touches no widget.
class TKVXMLEsquemaRemoto
{
public:
    explicit TKVXMLEsquemaRemoto(TKVXMLEsquemaConfig config);

    // The current set of the address in the cache, fresh or not.
    std::optional<TKVXMLEsquemaCache> Cache() const;
    // Younger than the configured age.
    bool Atual(const TKVXMLEsquemaCache& esquema) const;
    // The cached set while it is fresh, unless forcar; otherwise fetches the set anew.
    TKVXMLEsquemaObtido Obter(bool forcar = false);

    const TKVXMLEsquemaConfig& Config() const { return FConfig; }

private:
    QDateTime Agora() const;
    QString PastaEndereco() const;
    std::optional<TKVXMLEsquemaCache> Baixar(QString& falha, QString& detalhes);

    TKVXMLEsquemaConfig FConfig;
};

enum class TKVOrigemEsquema {
    oeArquivo,   // a local file given by the caller
    oeANS,       // the regulator's published set, from the cache
    oePrograma   // the schema the program carries
};

// The schema a check used, for the window to say so.
struct TKVXMLEsquemaUsado
{
    TKVOrigemEsquema Origem = TKVOrigemEsquema::oePrograma;
    QString Arquivo;     // a file path or a Qt resource path; empty: none could be used
    QString Pasta;       // what its includes may read; empty: the file's own folder
    QDateTime ObtidoEm;  // UTC, for oeANS
    // "Esquema da ANS obtido em 05/03/2026 14:30", "Esquema incluído no programa: sib.xsd",
    // "Esquema do arquivo: /caminho/sib.xsd".
    QString Descricao() const;
};

namespace KVXMLEsquema {
// The schema a check of the entry xsd uses. A local file or resource is used as given. An
// address gives the regulator's set from the cache, fetched first when it is missing, older
// than the configured age, or forcar; when it cannot be fetched, the previous set, else reserva.
// aviso: why the address could not be used and what was used instead; empty otherwise.
TKVXMLEsquemaUsado Escolher(const QString& xsd, const QString& reserva, TKVXMLEsquemaConfig config, bool forcar,
                            QString& aviso);
// What the window says before a check of the entry xsd: the cached set and its age for an
// address, the file otherwise. Nothing is fetched.
QString DescricaoPrevista(const QString& xsd, const TKVXMLEsquemaConfig& config);
// $XDG_CACHE_HOME/dovrin/xsd (~/.cache/dovrin/xsd when the variable is not set).
QString PastaCachePadrao();
// The address is fetched rather than read from disk (it names a scheme other than file:).
bool EnderecoRemoto(const QString& local);
} // namespace KVXMLEsquema
