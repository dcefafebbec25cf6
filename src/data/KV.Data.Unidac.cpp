#include "KV.Data.Unidac.h"

#include "KV.Data.Batch.h"
#include "KV.Data.Motivo.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.h"
#include "KV.IO.Manutencao.h"
#include "KV.Structs.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <firebird/Interface.h>
#include <ibase.h>

EKVDatabaseError::EKVDatabaseError(const QString& message) : EKVException(message)
{
}

EKVBancoEmManutencao::EKVBancoEmManutencao(const QString& message) : EKVException(message)
{
}

namespace {

QString ProviderNameOf(TKVDataDriver driver)
{
    switch (driver) {
    case TKVDataDriver::ddAccess: return QStringLiteral("Access");
    case TKVDataDriver::ddPostgreSQL: return QStringLiteral("PostgreSQL");
    case TKVDataDriver::ddMSSQL: return QStringLiteral("SQL Server");
    case TKVDataDriver::ddFirebird: return QStringLiteral("InterBase");
    case TKVDataDriver::ddMySQL: return QStringLiteral("MySQL");
    case TKVDataDriver::ddOracle: return QStringLiteral("Oracle");
    case TKVDataDriver::ddDB2: return QStringLiteral("DB2");
    case TKVDataDriver::ddSQLite: return QStringLiteral("SQLite");
    }
    return QString();
}

QString QtDriverOf(const QString& providerName)
{
    const QString p = providerName.toLower();
    if (p == QLatin1String("postgresql"))
        return QStringLiteral("QPSQL");
    if (p == QLatin1String("mysql"))
        return QStringLiteral("QMYSQL");
    if (p == QLatin1String("sqlite"))
        return QStringLiteral("QSQLITE");
    if (p == QLatin1String("sql server") || p == QLatin1String("access"))
        return QStringLiteral("QODBC");
    if (p == QLatin1String("oracle"))
        return QStringLiteral("QOCI");
    if (p == QLatin1String("db2"))
        return QStringLiteral("QDB2");
    return QStringLiteral("QIBASE");
}

// The engine makes a database's page cache when the first attachment of the process opens the
// file, and the later ones share it; it ignores a size asked for at attach, and Qt's driver passes
// the engine nothing but the character set and the role. An attachment of this process made first,
// with the program's configuration, opens the database with the program's cache; it lets go once
// Qt's attachment holds the database. A database already open keeps the cache it has (none is made
// when a connection of the program holds it), and one this cannot open is left to Qt's attachment
// to report.
class TAberturaComCache
{
public:
    TAberturaComCache(const QString& arquivo, const QString& usuario)
    {
        const QByteArray nome = QFile::encodeName(arquivo);
        const QByteArray usuario8 = usuario.toUtf8().left(255);
        const QByteArray configuracao = TKVEmbeddedEngine::Configuracao(arquivo);
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        if (!usuario8.isEmpty())
            dpb.append(char(isc_dpb_user_name)).append(char(usuario8.size())).append(usuario8);
        dpb.append(char(isc_dpb_config)).append(char(configuracao.size())).append(configuracao);
        ISC_STATUS_ARRAY status{};
        if (isc_attach_database(status, 0, nome.constData(), &FBanco, static_cast<short>(dpb.size()), dpb.constData()))
            FBanco = 0;
    }
    ~TAberturaComCache()
    {
        if (FBanco) {
            ISC_STATUS_ARRAY status{};
            isc_detach_database(status, &FBanco);
        }
    }
    TAberturaComCache(const TAberturaComCache&) = delete;
    TAberturaComCache& operator=(const TAberturaComCache&) = delete;

private:
    isc_db_handle FBanco = 0;
};

// Every connection alive, with whether it holds its file open, so that the file can be opened
// again by all of this thread's connections at once, and not while another thread holds it (its
// Qt connection cannot be asked from here).
struct TConexoesVivas
{
    std::mutex Mutex;
    std::vector<std::pair<TKVConnection*, bool>> Lista;
};

TConexoesVivas& Vivas()
{
    static auto* vivas = new TConexoesVivas;
    return *vivas;
}

void MarcarAberta(const TKVConnection* conexao, bool aberta)
{
    TConexoesVivas& v = Vivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    for (auto& [c, a] : v.Lista)
        if (c == conexao)
            a = aberta;
}

QString ArquivoCanonico(const QString& arquivo)
{
    const QString canonico = QFileInfo(arquivo).canonicalFilePath();
    return canonico.isEmpty() ? QDir::cleanPath(QFileInfo(arquivo).absoluteFilePath()) : canonico;
}

// Another connection of this process holds the file: the engine's cache for it is made.
bool AbertoNoProcesso(const QString& arquivo)
{
    const QString canonico = ArquivoCanonico(arquivo);
    TConexoesVivas& v = Vivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    return std::any_of(v.Lista.cbegin(), v.Lista.cend(), [&canonico](const auto& item) {
        return item.second && item.first->Server.isEmpty() && ArquivoCanonico(item.first->DatabaseName) == canonico;
    });
}

// The caches made larger for a file while the program runs (PrepararGravacao), by its path.
std::mutex g_cachesMutex;
std::map<QString, qint64> g_caches;

// The connections closed for a larger cache, waiting to be opened again on their thread.
std::mutex g_reabrirMutex;
std::vector<TKVConnection*> g_reabrir;
std::atomic_bool g_haReabrir{false};

// Every attachment of the program passes here (the start, "Abrir", the recent list, a reconnect, a
// job's own): none is made to a file another copy maintains. Asked before the attachment and again
// once it is made, so that an operation that takes its lock meanwhile is seen by one side or the
// other (it asks who holds the file after taking its lock).
void RecusarEmManutencao(const QString& arquivo)
{
    if (TKVTrava::EmOperacaoDeOutraCopia(arquivo))
        throw EKVBancoEmManutencao(TKVManutencao::MensagemEmManutencao()
                                   + QStringLiteral(" Nada foi aberto; tente novamente quando a manutenção terminar."));
}

std::unique_ptr<TKVDBConnection>& Instance()
{
    static std::unique_ptr<TKVDBConnection> instance;
    return instance;
}

} // namespace

TKVConnection::TKVConnection()
{
    static QAtomicInt counter;
    m_qtName = QStringLiteral("kvconnection_%1").arg(counter.fetchAndAddRelaxed(1));
    m_thread = QThread::currentThread();
    TConexoesVivas& v = Vivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    v.Lista.emplace_back(this, false);
}

TKVConnection::~TKVConnection()
{
    Disconnect();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
    TConexoesVivas& v = Vivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    std::erase_if(v.Lista, [this](const auto& item) { return item.first == this; });
}

QString TKVConnection::SpecificOption(const QString& name) const
{
    for (const QString& line : SpecificOptions) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

QSqlDatabase TKVConnection::Database() const
{
    ReabrirSePendente();
    const QString driver = QtDriverOf(ProviderName);
    if (QSqlDatabase::contains(m_qtName)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.driverName() == driver)
            return db;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_qtName);
    }
    return QSqlDatabase::addDatabase(driver, m_qtName);
}

void TKVConnection::Connect()
{
    if (Connected())
        return;
    QSqlDatabase db = Database();
    if (db.driverName() == QLatin1String("QIBASE")) {
        // An empty server means the embedded engine opening a plain file path.
        QString target = DatabaseName;
        if (!Server.isEmpty())
            target = Server + (Port > 0 ? QStringLiteral("/%1").arg(Port) : QString()) + QLatin1Char(':')
                     + DatabaseName;
        db.setDatabaseName(target);
        // Text travels as UTF-8 whatever the database's default character set.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    } else {
        db.setDatabaseName(DatabaseName);
        db.setHostName(Server);
        if (Port > 0)
            db.setPort(Port);
    }
    db.setUserName(Username);
    db.setPassword(Password);
    const bool arquivoLocal = db.driverName() == QLatin1String("QIBASE") && Server.isEmpty();
    if (arquivoLocal)
        RecusarEmManutencao(DatabaseName);
    std::optional<TAberturaComCache> cache;
    if (arquivoLocal && !AbertoNoProcesso(DatabaseName))
        cache.emplace(DatabaseName, Username);
    if (!db.open()) {
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(db.lastError()));
    }
    if (arquivoLocal) {
        try {
            RecusarEmManutencao(DatabaseName);
        } catch (const EKVBancoEmManutencao&) {
            db.close();
            throw;
        }
    }
    MarcarAberta(this, true);
}

void TKVConnection::Disconnect()
{
    {
        // Closed on purpose: not to be opened again after a larger cache.
        const std::lock_guard<std::mutex> trava(g_reabrirMutex);
        std::erase(g_reabrir, this);
        g_haReabrir = !g_reabrir.empty();
    }
    // The window's thread closes the database: the jobs reading it on attachments of their own
    // stop first (their own disconnects run on their threads).
    if (Connected() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        TKVTarefa::EncerrarTodas();
        KVTarefaBanco::FecharReservas();
    }
    Fechar();
}

void TKVConnection::Fechar()
{
    if (QSqlDatabase::contains(m_qtName)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen()) {
            KVData::SoltarConsultas(this);
            db.close();
        }
    }
    MarcarAberta(this, false);
}

bool TKVConnection::Connected() const
{
    ReabrirSePendente();
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

void TKVConnection::SetConnected(bool value)
{
    if (value)
        Connect();
    else
        Disconnect();
}

QStringList TKVConnection::GetTableNames() const
{
    if (!Connected())
        return {};
    return Database().tables(QSql::Tables);
}

qint64 TKVConnection::PaginasEmCache() const
{
    if (!Connected() || Database().driverName() != QLatin1String("QIBASE"))
        return 0;
    const QVariant handle = Database().driver()->handle();
    if (handle.typeId() != QMetaType::UInt)
        return 0;
    isc_db_handle banco = *static_cast<const unsigned int*>(handle.constData());
    const char itens[] = {isc_info_num_buffers, isc_info_end};
    char resposta[32]{};
    ISC_STATUS_ARRAY status{};
    if (isc_database_info(status, &banco, sizeof itens, itens, sizeof resposta, resposta)
        || resposta[0] != isc_info_num_buffers)
        return 0;
    const short tamanho = static_cast<short>(isc_vax_integer(resposta + 1, 2));
    return isc_vax_integer(resposta + 3, tamanho);
}

bool TKVConnection::PrepararGravacao(qint64 bytes)
{
    if (!FecharParaCache(bytes))
        return false;
    ReabrirFechadasParaCache();
    return true;
}

bool TKVConnection::PrepararGravacaoDaTarefa(qint64 bytes,
                                             const std::function<bool(const std::function<void()>&)>& naJanela)
{
    if (bytes <= 0 || !Server.isEmpty())
        return false;
    // Shared with the window's thread, which may run what it was given after this job gave up.
    struct TEstado
    {
        bool Fechou = false;
        std::exception_ptr Erro;
    };
    auto estado = std::make_shared<TEstado>();
    const auto reabrir = [estado] {
        try {
            ReabrirFechadasParaCache();
        } catch (...) {
            estado->Erro = std::current_exception();
        }
    };
    const bool fechado = naJanela([this, bytes, estado] {
        try {
            estado->Fechou = FecharParaCache(bytes);
        } catch (...) {
            estado->Erro = std::current_exception();
        }
    });
    if (!fechado) {
        // Behind the closing, whenever the window's thread gets to it.
        naJanela(reabrir);
        return false;
    }
    if (estado->Erro)
        std::rethrow_exception(estado->Erro);
    if (!estado->Fechou)
        return false;
    bool reaberto = false;
    {
        // The engine makes the new cache for the first attachment to the closed file: this
        // one, here, holds it until the window's connections have the file again.
        const TAberturaComCache cache(DatabaseName, Username);
        reaberto = naJanela(reabrir);
    }
    if (reaberto && estado->Erro)
        std::rethrow_exception(estado->Erro);
    return reaberto;
}

bool TKVConnection::FecharParaCache(qint64 bytes)
{
    // A job's attachment never does it: the window's thread holds the file (the job's caller
    // sizes the cache before the job takes its attachment, KVTarefaBanco::Processo).
    if (bytes <= 0 || !Server.isEmpty() || QThread::currentThread() != m_thread || !Connected()
        || TKVTarefa::TExecucao::Atual())
        return false;
    const qint64 atual = PaginasEmCache();
    const qint64 desejadas = TKVEmbeddedEngine::PaginasDeCache(DatabaseName, bytes);
    // Opening the file again costs a fraction of a second: worth it for a much larger cache only.
    if (atual <= 0 || desejadas <= 2 * atual)
        return false;
    // Closing the file would roll back what an open transaction holds.
    if (TKVTransaction::Abertas() > 0)
        return false;
    // The lists' reads are left to end (a count takes about a second at a million rows): a
    // cancel would lose what they bring. Jobs on no attachment do not hold the file.
    if (!TKVTarefa::EsperarAnexos(10000))
        return false;
    KVTarefaBanco::FecharReservas();
    const QString arquivo = ArquivoCanonico(DatabaseName);
    std::vector<TKVConnection*> abertas;
    {
        TConexoesVivas& v = Vivas();
        const std::lock_guard<std::mutex> trava(v.Mutex);
        for (const auto& [c, aberta] : v.Lista) {
            if (!aberta || !c->Server.isEmpty() || ArquivoCanonico(c->DatabaseName) != arquivo)
                continue;
            // The engine keeps the cache while any attachment of the process holds the file.
            if (c->m_thread != m_thread)
                return false;
            abertas.push_back(c);
        }
    }
    // A transaction the program holds in a statement of its own, outside the queries, would keep
    // the attachment and the old cache with it.
    for (TKVConnection* c : abertas) {
        KVData::SoltarConsultas(c);
        QSqlQuery q(c->Database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select count(*) from mon$transactions where mon$attachment_id = current_connection "
                                   "and mon$transaction_id <> current_transaction"))
            || !q.next() || q.value(0).toInt() != 0)
            return false;
    }
    {
        const std::lock_guard<std::mutex> trava(g_cachesMutex);
        qint64& maior = g_caches[arquivo];
        maior = std::max(maior, desejadas);
    }
    // The jobs on attachments have ended; the others go on.
    for (auto it = abertas.rbegin(); it != abertas.rend(); ++it)
        (*it)->Fechar();
    const std::lock_guard<std::mutex> trava(g_reabrirMutex);
    g_reabrir.insert(g_reabrir.end(), abertas.begin(), abertas.end());
    g_haReabrir = !g_reabrir.empty();
    return true;
}

void TKVConnection::ReabrirFechadasParaCache()
{
    std::vector<TKVConnection*> fechadas;
    {
        const std::lock_guard<std::mutex> trava(g_reabrirMutex);
        fechadas.swap(g_reabrir);
        g_haReabrir = false;
    }
    if (fechadas.empty())
        return;
    // Every connection is opened again even when one fails; the first failure is told.
    std::optional<EKVDatabaseError> falha;
    for (TKVConnection* c : fechadas) {
        try {
            c->Connect();
        } catch (const EKVDatabaseError& e) {
            if (!falha)
                falha = e;
        }
    }
    // Statements prepared on the closed attachments are prepared again.
    KVData::DadosAlterados();
    if (falha)
        throw *falha;
}

void TKVConnection::ReabrirSePendente() const
{
    if (!g_haReabrir || QThread::currentThread() != m_thread)
        return;
    {
        const std::lock_guard<std::mutex> trava(g_reabrirMutex);
        if (std::find(g_reabrir.cbegin(), g_reabrir.cend(), this) == g_reabrir.cend())
            return;
    }
    try {
        ReabrirFechadasParaCache();
    } catch (const EKVException& e) {
        // Left closed: its use says why.
        qWarning("%s", qUtf8Printable(e.message()));
    }
}

QString TKVEmbeddedEngine::ClientLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    return QString();
}

QString TKVEmbeddedEngine::PluginFolder()
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    if (!master)
        return QString();
    Firebird::IConfigManager* config = master->getConfigManager();
    const char* dir = config ? config->getDirectory(Firebird::IConfigManager::DIR_PLUGINS) : nullptr;
    return dir ? QDir::cleanPath(QString::fromLocal8Bit(dir)) : QString();
}

QString TKVEmbeddedEngine::EnginePlugin(const QString& pluginFolder)
{
    return QDir(pluginFolder).filePath(QStringLiteral("libEngine12.so"));
}

QByteArray TKVEmbeddedEngine::Configuracao(const QString& arquivo, qint64 bytesAGravar)
{
    return QByteArrayLiteral("DefaultDbCachePages = ") + QByteArray::number(PaginasDeCache(arquivo, bytesAGravar));
}

qint64 TKVEmbeddedEngine::PaginasDeCache(const QString& arquivo, qint64 bytesAGravar)
{
    // A database larger than the engine's default cache reads faster with its pages held, and an
    // import that dirties index pages all over its table's indexes writes each of them fewer
    // times (on the default cache a register's import wrote four times the pages). The bound is
    // in bytes: a larger cache held every page of a large run until its commit, which then wrote
    // them all with the run waiting, and took the program's memory past what it needs (a million
    // rejected lines filled 256 MB with the store's pages, which are written once whatever the
    // cache). A cache costs time at every opening and closing of the file, so a small database
    // keeps the default.
    constexpr qint64 kMinimo = 2048;
    constexpr qint64 kMaximoBytes = kBytesDeCacheMaximo;
    qint64 tamanhoPagina = 4096;   // the template's
    QFile banco(arquivo);
    if (banco.open(QIODevice::ReadOnly)) {
        // The header page starts with 16 bytes of page header, then the page size (machine order).
        quint16 lido = 0;
        if (banco.seek(16) && banco.read(reinterpret_cast<char*>(&lido), sizeof lido) == sizeof lido && lido >= 1024
            && lido <= 32768 && (lido & (lido - 1)) == 0)
            tamanhoPagina = lido;
    }
    // A register stored takes about six times the bytes of its text (rows, indexes, critiques).
    constexpr qint64 kBytesPorByteDeTexto = 6;
    qint64 paginas = (QFileInfo(arquivo).size() + std::max<qint64>(0, bytesAGravar) * kBytesPorByteDeTexto) / tamanhoPagina;
    {
        const std::lock_guard<std::mutex> trava(g_cachesMutex);
        const auto it = g_caches.find(ArquivoCanonico(arquivo));
        if (it != g_caches.end())
            paginas = std::max(paginas, it->second);
    }
    return std::clamp(paginas, kMinimo, std::max(kMinimo, kMaximoBytes / tamanhoPagina));
}

bool TKVEmbeddedEngine::IsPresent(const QString& pluginFolder)
{
    return !ClientLibrary().isEmpty() && QFileInfo(pluginFolder).isDir()
           && QFileInfo::exists(EnginePlugin(pluginFolder)) && QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

TKVDBConnection* TKVDBConnection::GetInstance()
{
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TKVDBConnection>();
        // Connections must close while Qt's driver registry still exists: a static destroyed
        // after the application object would crash at exit.
        if (QCoreApplication::instance())
            qAddPostRoutine(&TKVDBConnection::ReleaseInstance);
    }
    return instance.get();
}

void TKVDBConnection::ReleaseInstance()
{
    Instance().reset();
}

TKVDBConnection::TKVDBConnection()
{
    FUniConnectionList.emplace(QStringLiteral("default"), std::make_unique<TKVConnection>());
    // The long processes run as jobs, each on an attachment of its own.
    TKVTarefa::DefinirAnexador(&KVTarefaBanco::Processo);
    // A thread standing in for a job's works on the job's attachment.
    TKVTarefa::DefinirContexto([] {
        TKVConnection* daTarefa = ConexaoDaTarefa();
        return TKVTarefa::TSubstituicao([daTarefa] {
            TKVConnection* antes = DefinirConexaoDaTarefa(daTarefa);
            return std::function<void()>([antes] { DefinirConexaoDaTarefa(antes); });
        });
    });
}

TKVDBConnection::~TKVDBConnection() = default;

void TKVDBConnection::AddConnection(const TKVDatabaseServerStruct& databaseServer)
{
    AddConnection(QStringLiteral("default"), databaseServer);
}

void TKVDBConnection::AddConnection(const QString& connectionID, const TKVDatabaseServerStruct& databaseServer)
{
    const QString key = connectionID.toLower();
    auto it = FUniConnectionList.find(key);
    if (it == FUniConnectionList.end())
        it = FUniConnectionList.emplace(key, std::make_unique<TKVConnection>()).first;
    TKVConnection& conn = *it->second;
    conn.ProviderName = ProviderNameOf(databaseServer.DatabaseProvider);
    conn.Server = databaseServer.Host;
    conn.DatabaseName = databaseServer.DatabaseName;
    conn.Port = databaseServer.Port;
    conn.Username = databaseServer.Username;
    conn.Password = databaseServer.Password;
    // Lines are appended, never replaced: the first line of a name stays in force.
    for (auto p = databaseServer.Param.cbegin(); p != databaseServer.Param.cend(); ++p)
        conn.SpecificOptions.append(p.key() + QLatin1Char('=') + p.value());
}

namespace {
thread_local TKVConnection* t_conexaoDaTarefa = nullptr;
}

TKVConnection* TKVDBConnection::GetConnection() const
{
    if (t_conexaoDaTarefa)
        return t_conexaoDaTarefa;
    return GetConnection(QStringLiteral("default"));
}

TKVConnection* TKVDBConnection::DefinirConexaoDaTarefa(TKVConnection* conexao)
{
    return std::exchange(t_conexaoDaTarefa, conexao);
}

TKVConnection* TKVDBConnection::ConexaoDaTarefa() { return t_conexaoDaTarefa; }

TKVConnection* TKVDBConnection::GetConnection(const QString& connectionID) const
{
    const auto it = FUniConnectionList.find(connectionID.toLower());
    return it == FUniConnectionList.end() ? nullptr : it->second.get();
}

bool TKVDBConnection::DeleteConnection(const QString& connectionID)
{
    const auto it = FUniConnectionList.find(connectionID.toLower());
    if (it == FUniConnectionList.end())
        return false;
    FUniConnectionList.erase(it);
    return true;
}
