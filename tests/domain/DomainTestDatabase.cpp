/*
 * Gives each domain test its own Firebird file, copied from an upgraded master, so rows stored by
 * one test cannot reach the next. SetUp connects the default connection to the copy, builds the
 * data module and sets the working pair; TearDown undoes this in reverse. The SQL helpers run on
 * that same default connection and report the failing statement with the driver's message.
 */
#include "DomainTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "KVWorkingDatabaseTest.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "uDmDb.h"

void DomainDatabaseTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    const QString master = KVUpgradedMasterDatabase();
    path = QDir(dir.path()).filePath(QStringLiteral("dominio.fdb"));
    ASSERT_TRUE(QFile::copy(master, path));
    // The copy takes over the master's permissions, which may not allow writing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    KVConnectDefaultTo(path);
    // The module is set up after the default connection points at the copy, and the global dmdb is
    // published only once it is configured.
    dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    dmdb = dm.get();
    SetWorking(QStringLiteral("005711"), QStringLiteral("202401"));
}

void DomainDatabaseTest::TearDown()
{
    // The global is cleared first so that it never points at a destroyed module.
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}

void DomainDatabaseTest::SetWorking(const QString& operadora, const QString& trimestre)
{
    // These variables belong to the application singleton and outlive a test, so SetUp sets them
    // again each time.
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("id_operadora"), operadora);
    app->SetVar(QStringLiteral("id_trimestre"), trimestre);
}

void DomainDatabaseTest::Exec(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    // A fatal assertion here leaves only Exec; the calling test carries on with its next line.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariantList DomainDatabaseTest::Column(const QString& sql)
{
    QVariantList values;
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    // A fatal assertion needs a void function, so a failed query is recorded and an empty list is
    // returned.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    while (q.next())
        values << q.value(0);
    return values;
}

QVariant DomainDatabaseTest::Scalar(const QString& sql)
{
    const QVariantList values = Column(sql);
    // No row gives an invalid QVariant, which is also null, so isNull alone cannot tell a missing
    // row from a stored NULL.
    return values.isEmpty() ? QVariant() : values.first();
}

void DomainDatabaseTest::AddOperadora(const QString& operadora, const QString& trimestre, const QString& cnpj)
{
    Exec(QStringLiteral("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES ('%1', '%2', 'OPERADORA TESTE', '%3')")
             .arg(operadora, trimestre, cnpj));
}
