/*
 * Makes and counts the beneficiaries of a whole database file. Creation goes from template to
 * schema update to fill, switching the default connection on and off around the steps that need
 * the file to themselves. Counting then reuses that same connection, so it reads whichever file
 * was registered last. Both functions end disconnected, which leaves the file free for the
 * benchmark.
 */
#include "BenchDatabase.h"

#include "BenchSupport.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "uDmDb.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

void kvbench::createBeneficiaryDatabase(const QString& path, int rows, double* fillSeconds)
{
    // Clears the file of an earlier run, so that the rows start from an empty template.
    QFile::remove(path);
    if (!KVDBTemplate::CreateDatabaseFile(path))
        std::abort();
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection::GetInstance()->AddConnection(profile);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Connect();
    Tdmdb().DatabaseUpdate();
    // gfix works on the file through its own attachment, so the program's is closed around it.
    conn->Disconnect();
    QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path,
                                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    const double fill = timeIt([&] {
        // Local to the timed function, so the query is gone before the connection is closed below.
        QSqlQuery q(conn->Database());
        // Values follow from i: birth dates run from 1930-01-02 for row 1 up to 2012-02-19 for row
        // 29999, then start over at 1930-01-01 for row 30000.
        const bool ok = q.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
            "INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, NOME_MAE_BENEFICIARIO, "
            "DATA_NASCIMENTO, ID_SEXO, CPF, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, ID_MUNICIPIO, "
            "ID_RELACAO_DEPENDENCIA, DATA_ADESAO, CCO, RPS, SITUACAO, TEMERRO) VALUES (:i, '123456', 'B' || :i, "
            "'Beneficiário número ' || :i, 'Mãe do beneficiário ' || :i, DATEADD(MOD(:i, 30000) DAY TO DATE "
            "'1930-01-01'), IIF(MOD(:i, 2) = 0, '1', '3'), LPAD(:i, 11, '0'), 'Rua das Flores', '100', 'Centro', "
            "'01001000', 355030, 1, DATE '2020-01-01', LPAD(:i, 12, '0'), '123456789', '1', 'N'); i = i + 1; "
            "END END").arg(rows));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::abort();
        }
    });
    conn->Disconnect();
    if (fillSeconds)
        *fillSeconds = fill;
}

int kvbench::countBeneficiaries()
{
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Connect();
    // Stays -1 when the query fails, which keeps a failure apart from an empty table's 0.
    int n = -1;
    {
        // The inner block destroys the query before Disconnect, so no statement is still open on
        // the connection.
        QSqlQuery q(conn->Database());
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Beneficiario")) && q.next())
            n = q.value(0).toInt();
    }
    conn->Disconnect();
    return n;
}
