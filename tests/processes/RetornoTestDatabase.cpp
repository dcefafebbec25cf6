/*
 * Gives the return tests a private copy of the upgraded master database and the SQL helpers to
 * fill and read it. SetUp copies the file, points the default connection at it, creates the data
 * module and sets the working pair; TearDown takes this down again. The helpers all go through
 * RunSql on that default connection, so they need SetUp to have run.
 */
#include "RetornoTestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "KVWorkingDatabaseTest.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"

namespace {

// Binds the values by position and executes. ok turns false if either the prepare or the execution
// fails, and the query is returned even then so that the caller can report its lastError.
QSqlQuery RunSql(const QString& sql, const QVariantList& values, bool* ok)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    *ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (*ok)
        *ok = q.exec();
    return q;
}

} // namespace

void RetornoDatabaseTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    const QString master = KVUpgradedMasterDatabase();
    path = QDir(dir.path()).filePath(QStringLiteral("retorno.fdb"));
    ASSERT_TRUE(QFile::copy(master, path));
    // QFile::copy carries the source's permissions over, so a read-only master would otherwise
    // give a copy the tests can't write to.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    KVConnectDefaultTo(path);
    dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    // dmdb only borrows the module; dm owns it.
    dmdb = dm.get();
    SetWorking(QStringLiteral("005711"), QStringLiteral("202401"));
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202401"));
}

void RetornoDatabaseTest::TearDown()
{
    // The borrowed pointer is cleared before its module is destroyed, and the connection closes
    // last.
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}

void RetornoDatabaseTest::SetWorking(const QString& operadora, const QString& trimestre)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("id_operadora"), operadora);
    app->SetVar(QStringLiteral("id_trimestre"), trimestre);
}

void RetornoDatabaseTest::Exec(const QString& sql, const QVariantList& values)
{
    bool ok = false;
    QSqlQuery q = RunSql(sql, values, &ok);
    ASSERT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QStringList RetornoDatabaseTest::Rows(const QString& sql, const QVariantList& values)
{
    bool ok = false;
    QSqlQuery q = RunSql(sql, values, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Tested first because a null QVariant still has a type: a null date would otherwise
            // print as empty text. Doubles get two decimals, so 1.5 reads "1.50".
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

QVariant RetornoDatabaseTest::Scalar(const QString& sql, const QVariantList& values)
{
    bool ok = false;
    QSqlQuery q = RunSql(sql, values, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // No row gives an invalid QVariant, whose isNull() is true just as for a null column.
    return q.next() ? q.value(0) : QVariant();
}

void RetornoDatabaseTest::AddOperadora(const QString& operadora, const QString& trimestre)
{
    Exec(QStringLiteral("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) VALUES (?, ?, 'OPERADORA TESTE')"),
         {operadora, trimestre});
}
