/*
 * Gives each test a database of its own. An upgraded master is built once per run; the fixture
 * copies it to a new file, points the default connection at the copy and creates the Tdmdb object
 * over it. The query and insert helpers then work on that same connection and turn an SQL error
 * into a test failure without stopping the test. Whenever the database changes or the test ends,
 * the Tdmdb object goes first and the connection is closed after it.
 */
#include "KVWorkingDatabaseTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVTestDatabase.h"
#include "uDmDb.Steps.h"

// Prepares the same commands twice and subtracts the second round's reads from the first's,
// leaving what only the first preparation had to read. Both differences include the cost of one
// measuring query, which cancels out. With l0 = 500, l1 = 740 and l2 = 780 the result is 240 - 40
// = 200.
int KVCatalogoLidoAoPreparar(TKVConnection& conexao, const QStringList& comandos)
{
    // A running total for the current attachment, sequential and indexed reads together, so only
    // the difference between two calls means anything.
    const auto lidos = [&] {
        auto q = KVData::CreateQuery(QStringLiteral("select r.mon$record_seq_reads + r.mon$record_idx_reads as qtd "
                                                    "from mon$attachments a join mon$record_stats r on r.mon$stat_id = "
                                                    "a.mon$stat_id where a.mon$attachment_id = current_connection"),
                                     true, &conexao);
        return q->FieldAsInteger(QStringLiteral("qtd"));
    };
    const auto preparar = [&] {
        for (const QString& sql : comandos) {
            QSqlQuery q(conexao.Database());
            if (!q.prepare(sql))
                throw EKVDatabaseError(q.lastError().text());
        }
        return lidos();
    };
    lidos();   // its own first run reads the catalogue for itself
    const int l0 = lidos();
    const int l1 = preparar();
    const int l2 = preparar();
    return (l1 - l0) - (l2 - l1);
}

void KVConnectDefaultTo(const QString& file)
{
    KVTestDatabase::ConnectDefaultTo(file);
}

// The upgraded master copy, made on first use and kept for the whole run.
void KVIdentidadeDoAplicativo(const QString& pasta)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetProductName(QStringLiteral("SIB"));
    app->SetProductKey(QStringLiteral("dovrin"));
    app->SetConfigFile(QDir(pasta).filePath(QStringLiteral("dovrin.ini")));
    app->SetVar(QStringLiteral("nome_arquivo_ini"), app->ConfigFile());
}

// The path is remembered only after a successful build; a failure throws, and the next call tries
// again. Building takes over the default connection and leaves it disconnected, so callers connect
// to their own file afterwards. The static folder is removed when the program exits.
QString KVUpgradedMasterDatabase()
{
    static QTemporaryDir masterDir;
    static QString master;
    if (master.isEmpty()) {
        const QString file = QDir(masterDir.path()).filePath(QStringLiteral("master.fdb"));
        QString cls, msg;
        const bool made = KVDBTemplate::CreateUpgradedDatabase(
            file,
            [](const QString& working) {
                KVConnectDefaultTo(working);
                {
                    // The inner block destroys the upgrade object before its connection is closed.
                    Tdmdb upgrade;
                    upgrade.DatabaseUpdate();
                }
                TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
                return true;
            },
            &cls, &msg);
        if (!made)
            throw std::runtime_error(msg.toStdString());
        master = file;
    }
    return master;
}

namespace {

// Values are bound by position, in list order. The query comes back before its first row and is
// forward-only, so callers can walk it just once.
QSqlQuery Executar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

} // namespace

void KVUpgradedDatabaseTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The program's application object exists before any window, as at start-up; the selection
    // (the application variables) is left to the tests of the windows that read it.
    TKVApplication::GetInstance();
    path = AbrirCopia(QStringLiteral("sib.fdb"));
    // AbrirCopia records a failed copy without stopping; the empty path ends the set-up here.
    ASSERT_FALSE(path.isEmpty());
}

// The old Tdmdb object and connection go before the master is requested, since building it uses
// the same default connection. QFile::copy does not overwrite, so nome must be new in the folder.
// An empty pasta means the test's own folder.
QString KVUpgradedDatabaseTest::AbrirCopia(const QString& nome, const QString& pasta)
{
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    const QString master = KVUpgradedMasterDatabase();
    const QString arquivo = QDir(pasta.isEmpty() ? dir.path() : pasta).filePath(nome);
    if (!QFile::copy(master, arquivo)) {
        ADD_FAILURE() << "could not copy the master database to " << arquivo.toStdString();
        return {};
    }
    // The copy takes over the master's permissions; the owner needs to read and write it whatever
    // those were.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    KVConnectDefaultTo(arquivo);
    dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    // Only a borrowed pointer: dm owns the object, so dmdb is cleared wherever dm is reset.
    dmdb = dm.get();
    return arquivo;
}

// Builds a new database and upgrades it no further than versao, leaving dm and dmdb empty, unlike
// AbrirCopia. With steps 1, 2 and 3, a new file at 1 and versao 2, step 1 is skipped, step 2 runs
// and step 3 ends the loop. The early end relies on the steps being in ascending order.
QString KVUpgradedDatabaseTest::AbrirVersao(const QString& versao)
{
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("versao-%1.fdb").arg(versao));
    QString cls, msg;
    if (!KVDBTemplate::CreateDatabaseFile(arquivo, &cls, &msg)) {
        ADD_FAILURE() << msg.toStdString();
        return {};
    }
    KVConnectDefaultTo(arquivo);
    TKVDBUpdate update;
    TDBUpgradeContext c(update, *TKVDBConnection::GetInstance()->GetConnection());
    for (const TDBUpgradeStep& step : DBUpgradeSteps()) {
        if (CompareDBVersions(step.Version, update.GetDBVersion()) <= 0)
            continue;
        if (CompareDBVersions(step.Version, versao) > 0)
            break;
        step.Run(c);
        // Recorded after the step has run, so the next comparison starts from the version reached.
        update.UpdateDBVersion(step.Version);
    }
    EXPECT_TRUE(c.LogLines().isEmpty()) << c.LogLines().join('\n').toStdString();
    return arquivo;
}

void KVUpgradedDatabaseTest::TearDown()
{
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}

void KVWorkingDatabaseTest::SetUp()
{
    // The base opens the database that the inserts below need.
    KVUpgradedDatabaseTest::SetUp();
    GuardarParDeTrabalho();
}

void KVWorkingDatabaseTest::GuardarParDeTrabalho()
{
    AddOperadora(kOperadora, kTrimestre);
    Insert(QStringLiteral("Opcao"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre}});
}

void KVUpgradedDatabaseTest::SetWorking(const QString& operadora, const QString& trimestre)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("id_operadora"), operadora);
    app->SetVar(QStringLiteral("id_trimestre"), trimestre);
}

void KVUpgradedDatabaseTest::Exec(const QString& sql, const QVariantList& values)
{
    Executar(sql, values);
}

QVariantList KVUpgradedDatabaseTest::Column(const QString& sql, const QVariantList& values)
{
    QVariantList result;
    QSqlQuery q = Executar(sql, values);
    while (q.next())
        result << q.value(0);
    return result;
}

// A query without rows gives an invalid QVariant; with several rows the first one counts.
QVariant KVUpgradedDatabaseTest::Scalar(const QString& sql, const QVariantList& values)
{
    const QVariantList v = Column(sql, values);
    return v.isEmpty() ? QVariant() : v.first();
}

// Makes one text per row for easy comparison: 7, null, 1 March 2020 and the double 1.5 become
// "7|<null>|2020-03-01|1.50".
QStringList KVUpgradedDatabaseTest::Rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Executar(sql, values);
    QStringList rows;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Tested before the types, because a null date still has the date type and would come
            // out as empty text.
            if (v.isNull())
                cols << QStringLiteral("<null>");
            else if (v.typeId() == QMetaType::QDate)
                cols << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::Double)
                cols << QString::number(v.toDouble(), 'f', 2);
            else
                cols << v.toString();
        }
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

// Names, marks and values are collected in one pass over the map, so they stay aligned in key
// order. Only the values are bound; table and column names go into the SQL as given.
void KVUpgradedDatabaseTest::Insert(const QString& table, const QVariantMap& row)
{
    QStringList names, marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         values);
}

void KVUpgradedDatabaseTest::AddOperadora(const QString& operadora, const QString& trimestre, const QString& cnpj)
{
    // A null cnpj is bound as SQL NULL, while an empty string that is not null is bound as text.
    Exec(QStringLiteral("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES (?, ?, 'OPERADORA TESTE', ?)"),
         {operadora, trimestre, cnpj.isNull() ? QVariant() : QVariant(cnpj)});
}

// The id and tipo arguments replace entries of the same name in colunas, but operator and quarter
// are only filled in when absent. Keys must be in upper case: the map is case-sensitive, so
// "id_operadora" would put the column in the insert twice.
void KVUpgradedDatabaseTest::InsertMovimento(int id, const QString& tipo, QVariantMap colunas)
{
    colunas.insert(QStringLiteral("MOVIMENTOID"), id);
    colunas.insert(QStringLiteral("ID_TIPO_MOVIMENTO"), tipo);
    if (!colunas.contains(QStringLiteral("ID_OPERADORA")))
        colunas.insert(QStringLiteral("ID_OPERADORA"), kOperadora);
    if (!colunas.contains(QStringLiteral("ID_TRIMESTRE")))
        colunas.insert(QStringLiteral("ID_TRIMESTRE"), kTrimestre);
    Insert(QStringLiteral("Movimento"), colunas);
}

// Firebird refuses to drop a table whose key is still referenced, so the foreign keys pointing at
// it are dropped first. The name is upper-cased for the lookup because the catalogue stores
// unquoted names that way.
void KVUpgradedDatabaseTest::ApagarTabela(const QString& tabela)
{
    const QStringList chaves = Rows(QStringLiteral("select trim(f.rdb$relation_name), trim(f.rdb$constraint_name) "
                                                   "from rdb$relation_constraints f "
                                                   "join rdb$ref_constraints r on r.rdb$constraint_name = f.rdb$constraint_name "
                                                   "join rdb$relation_constraints p on p.rdb$constraint_name = r.rdb$const_name_uq "
                                                   "where p.rdb$relation_name = ?"),
                                    {tabela.toUpper()});
    for (const QString& chave : chaves) {
        // Rows joins columns with a bar: part 0 is the referencing table, part 1 its constraint.
        const QStringList partes = chave.split(QLatin1Char('|'));
        Exec(QStringLiteral("alter table %1 drop constraint %2").arg(partes.at(0), partes.at(1)));
    }
    Exec(QStringLiteral("drop table ") + tabela);
}
