/*
 * Runs SQL with named parameters over Qt connections and builds the program's data helpers on it.
 * TKVQuery turns the names into question marks, prepares the statement, binds the values by
 * position and walks the rows forward only; the KVData functions create such queries for work by
 * key ranges, index statistics, next ids and the server's clock. Two things are shared by the
 * whole process: a generation number, raised after every command that is not a select, which makes
 * other queries prepare again, and a locked list of living queries, through which a connection's
 * statements can be let go before it closes.
 */
#include "KV.Data.h"

#include "KV.Data.Motivo.h"
#include "KV.Patterns.h"
#include "KV.System.Boolean.h"
#include "KV.System.Date.h"
#include "KV.System.Objects.h"
#include "KV.System.Reflection.h"
#include "KV.System.Strings.h"
#include "KV.System.Time.h"
#include "KV.Tarefa.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <firebird/Interface.h>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// Tells whether a colon begins a parameter: the character after it must pass here, so the colon in
// 12:30 stays plain text.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Serves twice in ToPositional: it finds where a parameter's name ends, and it refuses a colon
// that directly follows a name, as in a:b.
bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The engine pads CHAR values to their byte length (four bytes a character in UTF-8); only
// the driver's raw column type tells CHAR from VARCHAR.
bool IsFixedChar(const QSqlField& field)
{
    // The lowest bit of the engine's type code only says that the column accepts null, so it is
    // masked off: 452 and 453 both count as CHAR.
    constexpr int kSqlText = 452;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return field.metaType().id() == QMetaType::QString && (field.typeID() & ~1) == kSqlText;
#pragma GCC diagnostic pop
}

// TKVQuery::Run compares this with the number it kept at its last execution; a difference means
// that data changed in between and the statement is prepared again.
std::atomic<quint64> g_geracaoDados{1};

// Every query alive: a read kept prepared holds the driver's transaction for it, under which the
// engine refuses to let its attachment go (and the driver drops that refusal).
struct TConsultasVivas
{
    // Guards Lista. The constructor, the destructor and SoltarConsultas take it, so a query cannot
    // vanish while the list is being walked.
    std::mutex Mutex;
    std::vector<TKVQuery*> Lista;
};

TConsultasVivas& ConsultasVivas()
{
    // Never freed on purpose of lifetime: a query destroyed late, while the program ends, still
    // finds the list and its mutex.
    static auto* vivas = new TConsultasVivas;
    return *vivas;
}
// Counts calls to Open, not queries open now: it never goes down, and an open that fails is
// counted too.
std::atomic<quint64> g_consultasAbertas{0};

// The function that receives the measurements. While it is empty, Run does not start the clock and
// nothing is measured.
std::function<void(const KVData::TMedidaConsulta&)>& Medidor()
{
    static std::function<void(const KVData::TMedidaConsulta&)> medidor;
    return medidor;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TKVQuery

TKVQuery::TKVQuery(TKVConnection* connection) : m_connection(connection)
{
    TConsultasVivas& v = ConsultasVivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    v.Lista.push_back(this);
}

TKVQuery::~TKVQuery()
{
    // The measurement comes first because it needs the statement still prepared. The query leaves
    // the list before its members are destroyed, so SoltarConsultas never meets one half gone.
    Medir();
    TConsultasVivas& v = ConsultasVivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    std::erase(v.Lista, this);
}

void TKVQuery::SetConnection(TKVConnection* connection)
{
    // Setting the same connection again keeps the prepared statement. Another one drops it, as a
    // statement belongs to the connection it was prepared on; the text and the parameter values
    // stay.
    if (connection == m_connection)
        return;
    Close();
    m_query.reset();
    m_preparedText.clear();
    m_connection = connection;
}

void TKVQuery::SetParam(const QString& name, const QVariant& value)
{
    // Brings the name to the form ToPositional stores: " :pTabela" and "ptabela" both become
    // "ptabela". Without this the value would not be found when binding.
    QString key = name.trimmed().toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    // Values stay from one run to the next, so a loop need only set those that change.
    m_params.insert(key, value);
}

void TKVQuery::SetParamNull(const QString& name)
{
    SetParam(name, QVariant());
}

void TKVQuery::SetParamDate(const QString& name, TDate value)
{
    // An empty date is bound as a null that still carries the date type, not as day zero.
    if (KVDate::Empty(value))
        SetParam(name, QVariant(QMetaType(QMetaType::QDate)));
    else
        SetParam(name, KVDate::ToQDate(value));
}

void TKVQuery::Run(bool select)
{
    // A query without a connection takes the calling thread's default at its first run and keeps
    // it for later ones.
    if (!m_connection)
        m_connection = KVData::DefaultConnection();
    if (!m_connection->Connected())
        throw EKVDatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    // Ends the earlier run first, so that its time is reported before the clock is started again.
    Close();
    const QString text = Text();
    const QSqlDatabase db = m_connection->Database();
    // The statement is reused only if the text, the Qt connection and the data generation are all
    // unchanged. A loop that changes only parameters prepares once; a write by another query in
    // between makes the next run prepare again.
    if (!m_query || text != m_preparedText || m_preparedOn != db.connectionName()
        || m_geracao != KVData::GeracaoDados()) {
        m_query.reset();
        m_preparedText.clear();
        const TKVPositionalSql positional = KVData::ToPositional(text);
        m_query.emplace(db);
        // Must be set before the statement is prepared. Rows are then passed once and not kept, so
        // there is no going back to an earlier one.
        m_query->setForwardOnly(true);
        if (!m_query->prepare(positional.Sql)) {
            // The message is read before the reset, because the error is held by the query being
            // dropped.
            const QString message = KVMotivoMotor::Mensagem(m_query->lastError());
            m_query.reset();
            throw EKVDatabaseError(message);
        }
        m_order = positional.Names;
        m_preparedText = text;
        m_preparedOn = db.connectionName();
    }
    // m_order has one name for each question mark, so in "a = :x or b = :x" the value of x is
    // bound at 0 and at 1. A name with no value set is bound as null.
    for (int i = 0; i < m_order.size(); ++i)
        m_query->bindValue(i, m_params.value(m_order.at(i)));
    if (Medidor())
        m_relogio.start();
    // A job's statement is under way from here: a cancel now stops it in the engine.
    if (TKVTarefa::TExecucao* tarefa = TKVTarefa::TExecucao::Atual())
        tarefa->ComandoIniciado();
    // The generation is raised before the result is checked, so a command that failed also makes
    // other queries prepare again.
    const bool executou = m_query->exec();
    if (!select)
        KVData::DadosAlterados();
    // This query's own write does not make its statement old.
    m_geracao = KVData::GeracaoDados();
    if (!executou) {
        // Without this, a later Close would report the failed statement as a measured one.
        m_relogio.invalidate();
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(m_query->lastError()));
    }
    // A command is measured as soon as it ends. A select is measured when it is closed, so its
    // time also holds the fetching and what the caller does between rows.
    if (!select)
        Medir();
    if (select) {
        // The fields are kept apart from the statement, so names can still be looked up after the
        // last row. The CHAR flags are worked out once here, and Value reads them by column index
        // on each row.
        m_fields = m_query->record();
        m_fixedChar.assign(static_cast<size_t>(m_fields.count()), false);
        for (int i = 0; i < m_fields.count(); ++i)
            m_fixedChar[static_cast<size_t>(i)] = IsFixedChar(m_fields.field(i));
        m_active = true;
        Buscar(true);
    }
}

void TKVQuery::Buscar(bool primeira)
{
    // next() answers false both at the end of the rows and on a failure; only lastError() tells
    // them apart.
    m_eof = !m_query->next();
    if (!m_eof)
        return;
    const QSqlError erro = m_query->lastError();
    if (erro.type() == QSqlError::NoError)
        return;
    // A bound value the column cannot hold (SQLCODE -802, met when the first row is sought)
    // matches no row: a code typed too long is simply not found.
    if (primeira && erro.nativeErrorCode() == QLatin1String("-802"))
        return;
    // Any other refused fetch (a cancelled statement, a lost connection) is no end of the rows.
    m_active = false;
    throw EKVDatabaseError(KVMotivoMotor::Mensagem(erro));
}

void TKVQuery::Open()
{
    ++g_consultasAbertas;
    Run(true);
}

void TKVQuery::ExecSQL()
{
    Run(false);
}

void TKVQuery::Medir()
{
    // Without a running clock there is nothing to report. As the clock is stopped below, a Close
    // followed by the destructor reports a run once.
    if (!m_relogio.isValid() || !m_query)
        return;
    KVData::TMedidaConsulta medida;
    medida.Segundos = m_relogio.nsecsElapsed() / 1e9;
    m_relogio.invalidate();
    // This is the text as prepared, with question marks where the names were.
    medida.Texto = m_query->lastQuery();
    medida.Plano = KVData::PlanoDe(*m_query);
    // Asked again because the function may have been taken away since the clock was started.
    if (Medidor())
        Medidor()(medida);
}

void TKVQuery::Close()
{
    // Measured before finish(), while the statement is still in use. finish() ends the reading but
    // leaves the statement prepared, which is what lets Run use it again.
    Medir();
    if (m_query && m_query->isActive())
        m_query->finish();
    m_active = false;
    m_eof = true;
}

void TKVQuery::Next()
{
    // After the last row, or after Close, this does nothing, so calling it once too often is
    // harmless.
    if (m_active && !m_eof)
        Buscar(false);
}

int TKVQuery::RowsAffected() const
{
    return m_query ? m_query->numRowsAffected() : 0;
}

int TKVQuery::IndexOf(const QString& name) const
{
    // QSqlRecord ignores case here, so DATA_ATUAL finds a column the select calls data_atual.
    // Gives -1 when there is none.
    return m_fields.indexOf(name.trimmed());
}

QVariant TKVQuery::FieldByName(const QString& name) const
{
    // An unknown column throws even when there is no row. A known column without a current row
    // gives null, which the typed readers turn into 0 or empty text.
    const int index = IndexOf(name);
    if (index < 0)
        throw EKVDatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    if (!m_active || m_eof)
        return QVariant();
    return Value(index);
}

QVariant TKVQuery::Value(int index) const
{
    // Expects a valid index and a current row, which FieldByName and Record check first. A CHAR(4)
    // holding "SP" comes as "SP" without its padding; trailing spaces in a VARCHAR are data and
    // stay.
    QVariant v = m_query->value(index);
    if (m_fixedChar[static_cast<size_t>(index)] && !v.isNull()) {
        QString text = v.toString();
        qsizetype n = text.size();
        while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
            --n;
        text.truncate(n);
        return text;
    }
    return v;
}

bool TKVQuery::FieldIsNull(const QString& name) const
{
    return FieldByName(name).isNull();
}

QString TKVQuery::FieldAsString(const QString& name) const
{
    const QVariant v = FieldByName(name);
    if (v.isNull())
        return QString();
    // These widths are relied on: GetCurrentDate and GetCurrentTime cut the joined text by
    // position.
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default: return v.toString();
    }
}

int TKVQuery::FieldAsInteger(const QString& name) const
{
    return FieldByName(name).toInt();
}

qint64 TKVQuery::FieldAsLargeInt(const QString& name) const
{
    return FieldByName(name).toLongLong();
}

double TKVQuery::FieldAsFloat(const QString& name) const
{
    return FieldByName(name).toDouble();
}

TDate TKVQuery::FieldAsDate(const QString& name) const
{
    const QVariant v = FieldByName(name);
    // 0 is the empty date, the counterpart of SetParamDate, which turns an empty date into null.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime)
        return KVDate::FromQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return KVDate::FromQDate(v.toDate());
    return KVString::ToDate(v.toString());
}

QSqlRecord TKVQuery::Record() const
{
    // Values go through Value(), so CHAR columns come trimmed here too. Without a current row the
    // record has its fields but no values from a row.
    QSqlRecord record = m_fields;
    if (m_active && !m_eof)
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, Value(i));
    return record;
}

// ---------------------------------------------------------------------------------------------
// KVData

TKVConnection* KVData::DefaultConnection()
{
    return TKVDBConnection::GetInstance()->GetConnection();
}

quint64 KVData::ConsultasAbertas()
{
    return g_consultasAbertas.load();
}

void KVData::SetMedidor(std::function<void(const TMedidaConsulta&)> medidor)
{
    Medidor() = std::move(medidor);
}

QString KVData::PlanoDe(const QSqlQuery& query)
{
    // Gives empty text whenever the plan cannot be had (another database, no statement, a refused
    // request), so measuring never fails because of it.
    const QSqlResult* result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::Interbase)
        return QString();
    // The driver hands out its statement handle (an isc_stmt_handle, an unsigned int).
    const QVariant handle = result->handle();
    if (handle.typeId() != QMetaType::UInt)
        return QString();
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(handle.constData());
    if (!stmt)
        return QString();
    static const char itens[] = {isc_info_sql_get_plan};
    QByteArray buffer(32768, '\0');
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &stmt, sizeof itens, itens, static_cast<short>(buffer.size()), buffer.data()))
        return QString();
    // The answer begins with the code of the item asked for; any other first byte means that no
    // plan was given.
    if (buffer.at(0) != isc_info_sql_get_plan)
        return QString();
    // After that byte come two bytes of length, lowest first, then the text: 5 and 1 make 5 + 256
    // = 261 bytes, starting at position 3.
    const int n = isc_vax_integer(buffer.constData() + 1, 2);
    return QString::fromUtf8(buffer.constData() + 3, n).trimmed();
}

quint64 KVData::GeracaoDados()
{
    return g_geracaoDados.load();
}

void KVData::DadosAlterados()
{
    ++g_geracaoDados;
}

void KVData::SoltarConsultas(const TKVConnection* conexao)
{
    // The lock is held for the whole walk, and Close may call the measuring function, which
    // therefore must not create or destroy a TKVQuery. A reading under way ends with Eof true; the
    // text and parameters stay, so the query can be run again later.
    TConsultasVivas& v = ConsultasVivas();
    const std::lock_guard<std::mutex> trava(v.Mutex);
    for (TKVQuery* q : v.Lista)
        if (q->m_connection == conexao && q->m_query) {
            q->Close();
            q->m_query.reset();
            q->m_preparedText.clear();
        }
}

std::unique_ptr<TKVQuery> KVData::CreateQuery(TKVConnection* conn)
{
    auto qry = std::make_unique<TKVQuery>(conn ? conn : DefaultConnection());
    PrepareQuery(*qry);
    return qry;
}

std::unique_ptr<TKVQuery> KVData::CreateQuery(const QString& sql, bool toOpen, TKVConnection* conn)
{
    auto qry = std::make_unique<TKVQuery>(conn ? conn : DefaultConnection());
    PrepareQuery(*qry, sql, toOpen);
    return qry;
}

std::unique_ptr<TKVQuery> KVData::CreateQuery(const QStringList& sql, bool toOpen, TKVConnection* conn)
{
    return CreateQuery(sql.join(QLatin1Char('\n')), toOpen, conn);
}

void KVData::PrepareQuery(TKVQuery& qry)
{
    PrepareQuery(qry, QString(), false);
}

void KVData::PrepareQuery(TKVQuery& qry, const QStringList& sql, bool toOpen)
{
    PrepareQuery(qry, sql.join(QLatin1Char('\n')), toOpen);
}

void KVData::PrepareQuery(TKVQuery& qry, const QString& sql, bool toOpen)
{
    if (!qry.Connection())
        qry.SetConnection(DefaultConnection());
    qry.Close();
    // Lets callers write literals in double quotes: UF = "SP" becomes UF = 'SP'. A quoted
    // identifier cannot pass through here; it has to be added to SQL() directly, as
    // RecalcularEstatisticas does.
    QString text = sql;
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    qry.SQL() = text.split(QLatin1Char('\n'));
    if (toOpen)
        qry.Open();
}

void KVData::CloseAndFree(std::unique_ptr<TKVQuery>& qry)
{
    if (!qry)
        return;
    qry->Close();
    qry.reset();
}

namespace {

// Table and column names go into a statement's text: only plain identifiers get there.
void ExigirIdentificadores(std::initializer_list<QString> nomes)
{
    // Accepts names such as RDB$INDICES; a space, a dot, a quote or a leading digit is refused
    // with an exception.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    for (const QString& nome : nomes)
        if (!identificador.match(nome).hasMatch())
            throw EKVException(QStringLiteral("Nome de tabela ou campo inválido: \"%1\".").arg(nome));
}

} // namespace

// Walks a table by an integer key in ranges open below and closed above, running every command on
// each; the commands take the bounds as :pFaixaDe and :pFaixaAte. Keys 1 to 2500 with 1000 rows a
// range give (0, 1000], (1000, 2000] and (2000, 2500]. True when the end was reached, false when
// aCadaLote asked to stop.
bool KVData::ExecutarPorFaixas(const TFaixasChave& faixas, const QStringList& comandos,
                               const std::function<bool(qint64)>& aCadaLote, int tamanhoLote, TKVTransaction* lote,
                               qint64* feitasAte)
{
    if (tamanhoLote <= 0)
        tamanhoLote = kTamanhoLote;
    // Only the table and key names are checked. Condicao enters the statement as written, with its
    // values passed through Parametros.
    ExigirIdentificadores({faixas.Tabela, faixas.Chave});
    // The inner select takes the next rows in key order; the outer one gives their lowest key,
    // highest key and number. Two statements are made because the first range has no lower bound.
    const auto limite = [&](bool primeira) {
        auto q = CreateQuery();
        // Key, table and condition go in through one arg() call, so a % followed by a digit inside
        // the condition is not taken for a place to fill.
        q->SQL() << QStringLiteral("select min(k) as desde, max(k) as ate, count(*) as qtd from (select first %1 %2 as k from %3 where (%4)")
                        .arg(tamanhoLote)
                        .arg(faixas.Chave, faixas.Tabela, faixas.Condicao)
                 + (primeira ? QString() : QStringLiteral(" and %1 > :pFaixaDe").arg(faixas.Chave))
                 + QStringLiteral(" order by %1)").arg(faixas.Chave);
        for (auto it = faixas.Parametros.cbegin(); it != faixas.Parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        return q;
    };
    auto primeira = limite(true);
    auto seguinte = limite(false);
    std::vector<std::unique_ptr<TKVQuery>> passos;
    std::vector<std::unique_ptr<TKVBatchWriter>> passosLote;
    for (const QString& sql : comandos) {
        // With lote, the commands run inside that transaction through batch writers; the range
        // reads use the default connection either way. A writer is given only the parameters its
        // command names, while a TKVQuery simply ignores the others.
        if (lote) {
            auto w = std::make_unique<TKVBatchWriter>(*lote, sql);
            for (auto it = faixas.Parametros.cbegin(); it != faixas.Parametros.cend(); ++it)
                if (w->ParamIndex(it.key()) >= 0)
                    w->SetValue(it.key(), it.value());
            passosLote.push_back(std::move(w));
            continue;
        }
        auto q = CreateQuery();
        q->SQL() << sql;
        for (auto it = faixas.Parametros.cbegin(); it != faixas.Parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        passos.push_back(std::move(q));
    }
    // A range can last long inside the engine (the garbage of an earlier run collected in its
    // statements, a row lock waited on): its step tells what moves meanwhile.
    TKVVigiaFaixas vigia(aCadaLote);
    // Null until the first range is done, then the highest key already treated.
    QVariant de;
    qint64 feitas = 0;
    // Its destructor hands the count to the caller on every way out, an exception included, so the
    // work done before a failure is still known.
    const struct TContar
    {
        const qint64& Feitas;
        qint64* Ate;
        ~TContar()
        {
            if (Ate)
                *Ate = Feitas;
        }
    } contar{feitas, feitasAte};
    for (;;) {
        TKVQuery& q = de.isNull() ? *primeira : *seguinte;
        q.SetParam(QStringLiteral("pFaixaDe"), de);
        vigia.Dentro([&q] { q.Open(); });
        // Read before Close, after which FieldByName would give only nulls.
        const qint64 qtd = q.FieldByName(QStringLiteral("qtd")).toLongLong();
        const QVariant ate = q.FieldByName(QStringLiteral("ate"));
        const qint64 desde = q.FieldByName(QStringLiteral("desde")).toLongLong();
        q.Close();
        // When the rows fill the last range exactly, say 2000 rows by 1000, a third read finds
        // none and the run ends without a further call.
        if (qtd == 0)   // an empty run still tells the caller once, as a chunk would
            return !de.isNull() || !aCadaLote || aCadaLote(feitas);
        // The first range starts just below its first key.
        const QVariant inicio = de.isNull() ? QVariant(desde - 1) : de;
        for (auto& passo : passos) {
            passo->SetParam(QStringLiteral("pFaixaDe"), inicio);
            passo->SetParam(QStringLiteral("pFaixaAte"), ate);
            vigia.Dentro([&passo] { passo->ExecSQL(); });
            // A driver may answer -1 when it does not know the number, and that must not lower the
            // total. A row changed by two commands counts twice.
            feitas += qMax(passo->RowsAffected(), 0);
        }
        for (auto& passo : passosLote) {
            passo->SetValue(QStringLiteral("pFaixaDe"), inicio);
            passo->SetValue(QStringLiteral("pFaixaAte"), ate);
            vigia.Dentro([&passo] { passo->Execute(); });
            feitas += passo->RowsChanged();
        }
        if (aCadaLote && !aCadaLote(feitas))
            return false;
        // Fewer rows than asked for means there are none beyond, which spares one more read.
        if (qtd < tamanhoLote)
            return true;
        de = ate;
    }
}

bool KVData::ExcluirTodosPorFaixas(const QString& tabela, const QString& chave,
                                   const std::function<bool(qint64)>& aCadaLote)
{
    return ExecutarPorFaixas({tabela, chave},
                             {QStringLiteral("delete from %1 where %2 > :pFaixaDe and %2 <= :pFaixaAte").arg(tabela, chave)},
                             aCadaLote);
}

int KVData::AtualizarEstatisticas(const QString& tabela, qint64 linhasAlteradas, TKVConnection* conn)
{
    // Statistics only help the engine choose its plans, so a failure is logged and answered with
    // -1 instead of stopping the caller.
    try {
        return RecalcularEstatisticas(tabela, linhasAlteradas, conn);
    } catch (const EKVException& e) {
        qWarning("SET STATISTICS %s: %s", qUtf8Printable(tabela), qUtf8Printable(e.message()));
        return -1;
    }
}

// Recalculates the selectivity of the table's active indexes unless too few rows changed.
// Selectivity is about 1 divided by the distinct keys, so 0.001 stands for some 1000 rows: 50
// changed rows (500 < 1000) return 0 and do nothing, while 200 recalculate. A negative
// linhasAlteradas, or no selectivity known yet, always recalculates. Returns the number of indexes
// done.
int KVData::RecalcularEstatisticas(const QString& tabela, qint64 linhasAlteradas, TKVConnection* conn)
{
    auto indices = CreateQuery(conn);
    indices->SQL() << QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME, RDB$STATISTICS AS SELETIVIDADE FROM RDB$INDICES")
                   << QStringLiteral("WHERE RDB$RELATION_NAME = CAST(:pTabela AS VARCHAR(255)) AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                   << QStringLiteral("AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 ORDER BY RDB$INDEX_NAME");
    // Names made without quotes are stored in upper case.
    indices->SetParam(QStringLiteral("pTabela"), tabela.trimmed().toUpper());
    indices->Open();
    QStringList nomes;
    double linhasVistas = 0;   // the distinct keys of the most selective index, about the rows
    for (; !indices->Eof(); indices->Next()) {
        nomes << indices->FieldAsString(QStringLiteral("NOME"));
        const double seletividade = indices->FieldAsFloat(QStringLiteral("SELETIVIDADE"));
        // A selectivity of 0 says nothing about the rows and would be a division by zero.
        if (seletividade > 0)
            linhasVistas = std::max(linhasVistas, 1.0 / seletividade);
    }
    indices->Close();
    if (linhasAlteradas >= 0 && linhasVistas >= 1 && linhasAlteradas * 10.0 < linhasVistas)
        return 0;
    for (const QString& nome : nomes) {
        // A name read from the catalogue may hold any character: it travels as a quoted identifier.
        QString citado = nome;
        citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        auto q = CreateQuery(conn);
        // Added to SQL() directly, since PrepareQuery would turn the double quotes into single
        // ones and the name into a literal.
        q->SQL() << QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(citado);
        q->ExecSQL();
    }
    return static_cast<int>(nomes.size());
}

// On an empty table max() is null, which reads as 0 and gives 1. The number is not reserved: until
// a row with it is stored, another call gets the same one.
int KVData::GetNextId(const QString& tableName, const QString& fieldName, bool enterpriseCode, TKVConnection* conn)
{
    ExigirIdentificadores({tableName, fieldName});
    QString sql = QStringLiteral("select max(") + fieldName + QStringLiteral(") as id_max from ") + tableName;
    if (enterpriseCode)
        sql += QStringLiteral(" WHERE EmpresaID = 1");
    auto qry = CreateQuery(sql, true, conn);
    return qry->Eof() ? 1 : qry->FieldAsInteger(QStringLiteral("id_max")) + 1;
}

QString KVData::GetCurrentDateTime(TKVConnection* conn)
{
    // Asks the server, so that machines with different clocks agree; a provider not named below
    // falls back to this machine's clock, in the same format.
    TKVConnection* c = conn ? conn : DefaultConnection();
    const QString provider = c->ProviderName.toLower();
    QString sql;
    if (provider == QLatin1String("mysql"))
        sql = QStringLiteral("select current_date() as data_atual, current_time as hora_atual");
    else if (provider == QLatin1String("interbase"))
        sql = QStringLiteral("select current_date as data_atual, current_time as hora_atual from RDB$DATABASE");
    else if (provider == QLatin1String("postgresql"))
        sql = QStringLiteral("select current_date as data_atual, current_time as hora_atual");
    if (sql.isEmpty())
        return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    auto qry = CreateQuery(sql, true, c);
    return qry->FieldAsString(QStringLiteral("DATA_ATUAL")) + QLatin1Char(' ')
           + qry->FieldAsString(QStringLiteral("HORA_ATUAL"));
}

TDate KVData::GetCurrentDate(TKVConnection* conn)
{
    // The first ten characters are the date. Date and time are each asked for anew, so two
    // separate calls may fall on either side of midnight.
    return KVString::ToDate(GetCurrentDateTime(conn).mid(0, 10));
}

TTime KVData::GetCurrentTime(TKVConnection* conn)
{
    // The time starts after the ten characters of the date and a space. A text that is not a time
    // gives 0.0, the same as midnight.
    const QTime t = QTime::fromString(GetCurrentDateTime(conn).mid(11, 8), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? KVTime::FromQTime(t) : 0.0;
}

QStringList KVData::GetListUF()
{
    // The 26 states and the Federal District, in alphabetical order of their codes.
    return {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
            QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
            QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
            QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
            QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
            QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
            QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
}

bool KVData::ExistTable(TKVConnection* connection, const QString& tableName)
{
    // GetTableNames leaves system tables out, so asking for one of those answers false.
    TKVConnection* c = connection ? connection : DefaultConnection();
    const QStringList names = c->GetTableNames();
    for (const QString& name : names)
        if (KVString::Equals(name, tableName))
            return true;
    return false;
}

// Copies the text in one pass, replacing each :name by a question mark and noting the name in
// order. "a = :pA and b = ':x'" becomes "a = ? and b = ':x'" with the single name "pa". Literals,
// quoted names and comments are copied whole, so a colon inside them is never a parameter.
TKVPositionalSql KVData::ToPositional(const QString& sql)
{
    TKVPositionalSql result;
    result.Sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quote that is never closed runs to the end of the text; without the limit, end
            // would pass it.
            const qsizetype end = qMin(j + 1, n);
            result.Sql.append(QStringView(sql).mid(i, end - i));
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops before the line break, which is then copied as ordinary text; losing it would
            // draw the next line into the comment.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            result.Sql.append(QStringView(sql).mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result.Sql.append(QStringView(sql).mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(sql.at(i + 1))
                   && (i == 0 || !IsNamePart(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && IsNamePart(sql.at(j)))
                ++j;
            result.Names.append(sql.mid(i + 1, j - i - 1).toLower());
            result.Sql.append(QLatin1Char('?'));
            i = j;
        } else {
            result.Sql.append(c);
            ++i;
        }
    }
    return result;
}
