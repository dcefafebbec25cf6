#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "KV.Data.Batch.h"
#include "KV.Data.Field.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Types.h"

class TKVReflectable;

// A statement with its SQL lines and named parameters, run on one connection. Parameters are
// matched to the statement's ":name" placeholders without regard to case and always travel
// bound, never pasted into the text. Reads are forward-only: after Open() the query stands on
// its first row (Eof() when there is none) and Next() moves on.
//
// The statement stays prepared between runs, but the engine ties a prepared read to the
// transaction it first ran in (its snapshot, or a transaction since committed): whenever the
// program wrote or a transaction began or ended since the last run (KVData::GeracaoDados), the
// query prepares its statement afresh, so every Open sees the data committed meanwhile.
class TKVQuery
{
public:
    explicit TKVQuery(TKVConnection* connection = nullptr);
    ~TKVQuery();
    TKVQuery(const TKVQuery&) = delete;
    TKVQuery& operator=(const TKVQuery&) = delete;

    TKVConnection* Connection() const { return m_connection; }
    void SetConnection(TKVConnection* connection);

    // The statement's lines, run as written (joined with line breaks).
    QStringList& SQL() { return m_sql; }
    const QStringList& SQL() const { return m_sql; }
    QString Text() const { return m_sql.join(QLatin1Char('\n')); }

    // The value bound to the placeholder of that name (any case); unset ones are NULL.
    void SetParam(const QString& name, const QVariant& value);
    void SetParamNull(const QString& name);
    // A date parameter: the empty date travels as NULL.
    void SetParamDate(const QString& name, TDate value);
    void ClearParams() { m_params.clear(); }

    // Runs a SELECT and stands on its first row; throws EKVDatabaseError with the engine's text.
    void Open();
    // Runs a statement that returns no rows; throws EKVDatabaseError with the engine's text.
    void ExecSQL();
    void Close();
    bool Active() const { return m_active; }
    bool Eof() const { return m_eof; }
    void Next();
    // Rows changed by the last ExecSQL.
    int RowsAffected() const;

    // Fields of the current row by name, case ignored; an unknown name throws.
    bool HasField(const QString& name) const { return IndexOf(name) >= 0; }
    QVariant FieldByName(const QString& name) const;
    bool FieldIsNull(const QString& name) const;
    QString FieldAsString(const QString& name) const;
    int FieldAsInteger(const QString& name) const;   // NULL gives 0
    qint64 FieldAsLargeInt(const QString& name) const;
    double FieldAsFloat(const QString& name) const;
    TDate FieldAsDate(const QString& name) const;     // NULL gives the empty date
    // The current row as a record (names and values).
    QSqlRecord Record() const;
    // The current row's value in that column of Fields() (no check: the row must stand).
    QVariant Value(int index) const;
    // The columns of the open result (names and types, no values).
    const QSqlRecord& Fields() const { return m_fields; }

private:
    friend class KVData;
    void Run(bool select);
    // The next row (primeira: the first); throws when the engine refused the fetch.
    void Buscar(bool primeira);
    void Medir();
    int IndexOf(const QString& name) const;

    TKVConnection* m_connection = nullptr;
    QStringList m_sql;
    QHash<QString, QVariant> m_params;   // keys lower-case
    std::optional<QSqlQuery> m_query;
    QString m_preparedText;
    QString m_preparedOn;
    QStringList m_order;                 // placeholder names in statement order, lower-case
    quint64 m_geracao = 0;               // KVData::GeracaoDados() after the last run
    QSqlRecord m_fields;
    std::vector<bool> m_fixedChar;       // CHAR columns, whose padding blanks are cut
    bool m_active = false;
    bool m_eof = true;
    QElapsedTimer m_relogio;             // running while a measured statement is open
};

// A statement with its named placeholders turned into positional ones ("?").
struct TKVPositionalSql
{
    QString Sql;
    QStringList Names;   // lower-case, one per placeholder, in order
};

// The query toolkit: every statement of the program is made here.
class KVData
{
public:
    KVData() = delete;

    // The connection a query runs on when it names none.
    static TKVConnection* DefaultConnection();

    // Moves on at every write of the program's data layer (a statement run by ExecSQL, a
    // transaction begun, committed or rolled back, on any connection): a prepared read older than
    // the current value may see old data.
    static quint64 GeracaoDados();
    static void DadosAlterados();
    // Lets go of the statements the queries on that connection keep prepared (and of the
    // driver's transactions that hold them), before the connection closes: the engine does not
    // close an attachment with a transaction open. They are prepared again when next run.
    static void SoltarConsultas(const TKVConnection* conexao);
    // SELECTs run so far by TKVQuery::Open (tests count a report's statements with it).
    static quint64 ConsultasAbertas();

    // What one statement of a TKVQuery cost: its text, the engine's plan (reads only) and the
    // seconds from its execution to its close, the fetching of its rows included.
    struct TMedidaConsulta
    {
        QString Texto;
        QString Plano;
        double Segundos = 0;
    };
    // The profile of the benchmarks: called on the thread that ran the statement, so it must
    // be thread-safe. Set it before any statement runs; none by default (nothing is measured).
    static void SetMedidor(std::function<void(const TMedidaConsulta&)> medidor);
    // The plan the engine chose for a prepared statement of the Firebird driver, as its text
    // ("PLAN (...)"); empty for any other driver or when the engine gives none.
    static QString PlanoDe(const QSqlQuery& query);

    static std::unique_ptr<TKVQuery> CreateQuery(TKVConnection* conn = nullptr);
    static std::unique_ptr<TKVQuery> CreateQuery(const QString& sql, bool toOpen, TKVConnection* conn = nullptr);
    static std::unique_ptr<TKVQuery> CreateQuery(const QStringList& sql, bool toOpen, TKVConnection* conn = nullptr);
    // Sets the statement as one line with every double quote turned into a single quote (the
    // program writes SQL string literals between double quotes); lines the caller appends
    // afterwards are run as written. Opens the query when toOpen.
    static void PrepareQuery(TKVQuery& qry);
    static void PrepareQuery(TKVQuery& qry, const QString& sql, bool toOpen);
    static void PrepareQuery(TKVQuery& qry, const QStringList& sql, bool toOpen);
    static void CloseAndFree(std::unique_ptr<TKVQuery>& qry);

    // Rows a chunked statement changes at a time: small enough that one chunk of a register of
    // a million rows takes well under a second, so the window is notified in between.
    static constexpr int kTamanhoLote = 20000;

    // The rows a chunked run walks by key: `Tabela`'s rows that meet `Condicao` (bound by
    // `Parametros`), in ranges of its integer key `Chave`.
    struct TFaixasChave {
        QString Tabela;
        QString Chave;
        QString Condicao = QStringLiteral("1 = 1");
        QVariantMap Parametros{};
    };
    // Runs `comandos` in order once per range of the key that holds up to `tamanhoLote` of those
    // rows; each command limits itself with "... > :pFaixaDe and ... <= :pFaixaAte" and may use
    // the parameters. Unlike "ROWS n" chunks, a chunk never walks the rows done before it, so the
    // last chunk of a million rows costs what the first did. `aCadaLote` gets the rows the
    // commands changed so far; false stops with false (a cancel). Atomic only inside the caller's
    // transaction. With `lote` (a batch transaction) the commands run in it, so they are undone
    // with what else it writes; the ranges are still read on the default connection, from the
    // rows as committed, which the commands never make it walk again. When `aCadaLote` is a step's
    // (TSubject::FaseEmLotes), each range's statements are watched for it (TKVVigiaFaixas). With
    // `feitas`, it gets the rows the commands changed, however the walk ended.
    static bool ExecutarPorFaixas(const TFaixasChave& faixas, const QStringList& comandos,
                                  const std::function<bool(qint64 feitas)>& aCadaLote,
                                  int tamanhoLote = kTamanhoLote, TKVTransaction* lote = nullptr,
                                  qint64* feitas = nullptr);
    // Every row of the table, range by range of its integer key.
    static bool ExcluirTodosPorFaixas(const QString& tabela, const QString& chave,
                                      const std::function<bool(qint64 feitas)>& aCadaLote);

    // One above the largest value of the column (1 on an empty table), on the connection (the
    // default one when null): the one way the program draws a new key. Draw it once per batch.
    // The names go into the statement's text, so only plain identifiers are accepted (EKVException
    // "Nome de tabela ou campo inválido" otherwise).
    static int GetNextId(const QString& tableName, const QString& fieldName, bool enterpriseCode = false,
                         TKVConnection* conn = nullptr);
    // Recomputes the selectivity of every active index of the table (SET STATISTICS INDEX), on
    // the connection (the default one when null), outside any transaction of the caller. The
    // engine computes it only when an index is made, so an index made on an empty table tells the
    // optimizer it holds nothing long after a bulk load, and the optimizer sorts instead of
    // walking it. With linhasAlteradas >= 0 it runs only when those rows are at least a tenth of
    // the rows the statistics last saw (always when they saw none). Returns the indexes
    // recomputed, -1 when the engine refused (the reason goes to the log): statistics left as
    // they were never make the caller's work fail.
    static int AtualizarEstatisticas(const QString& tabela, qint64 linhasAlteradas = -1, TKVConnection* conn = nullptr);

    // The database server's date and time as "dd/MM/yyyy HH:mm:ss".
    static QString GetCurrentDateTime(TKVConnection* conn = nullptr);
    static TDate GetCurrentDate(TKVConnection* conn = nullptr);
    static TTime GetCurrentTime(TKVConnection* conn = nullptr);

    // The 27 state codes in alphabetical order.
    static QStringList GetListUF();
    // The database has a user table of that name (trimmed, case ignored).
    static bool ExistTable(TKVConnection* connection, const QString& tableName);

    // Property values into the record's fields of the same names, by the property's type:
    // Boolean as "S"/"N", text, integer, number, date (the empty date clears the field).
    // SetValuesToDataset leaves read-only fields alone; FillValuesObjToDataset does not ask.
    static void SetValuesToDataset(const TKVReflectable& obj, QSqlRecord& dataset);
    static void FillValuesObjToDataset(const TKVReflectable& obj, QSqlRecord& dataset);
    // The current row into the properties of the same names: Boolean true for "S", "SIM",
    // "TRUE"; a NULL integer gives 0, a NULL date the empty date.
    static void GetValuesFromDataset(const TKVQuery& dataset, TKVReflectable& obj);
    static void GetValuesFromDataset(const QSqlRecord& dataset, TKVReflectable& obj);
    // Every property of the source into the same-named property of the target (KVObject).
    static void GetValuesFromObj(const TKVReflectable& ObjSource, TKVReflectable& objTarget);

    // In-memory tables: columns from descriptors (lower-case names) or from a result's fields,
    // and the rows of a query from its current row to its end.
    static void CreateTempTable(TKVMemTable& VirtualTable, const TKVFieldList& FieldList);
    static void CreateTempTable(TKVMemTable& VirtualTable, const QSqlRecord& FieldList);
    static std::unique_ptr<TKVMemTable> DatasetToTempTable(TKVQuery& dataset);
    static void CopyDatasetToTempTable(TKVQuery& dataset, TKVMemTable& TempTable);
    // Adds a text column per name (one already there, case ignored, is kept) for a window to
    // fill row by row; the rows keep their values and the new columns start NULL.
    static void CreateCalculateField(TKVMemTable& dataset, const QString& FieldName);
    static void CreateCalculateField(TKVMemTable& dataset, const QStringList& ArrayFieldNames);

    // Turns ":name" placeholders (outside literals, quoted names and comments) into "?".
    static TKVPositionalSql ToPositional(const QString& sql);

private:
    static int RecalcularEstatisticas(const QString& tabela, qint64 linhasAlteradas, TKVConnection* conn);
};
