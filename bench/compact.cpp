// Compaction of a database holding 1,000,000 beneficiaries, against a plain gbak backup and
// restore of the same file.
#include "BenchSupport.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("compact")));
    const QString path = dir.filePath(QStringLiteral("grande.fdb"));
    QFile::remove(path);
    if (!KVDBTemplate::CreateDatabaseFile(path))
        return 1;
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection::GetInstance()->AddConnection(profile);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Connect();
    Tdmdb().DatabaseUpdate();
    // Filling is set-up, not measured: let it skip the synchronous writes.
    conn->Disconnect();
    QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path,
                                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    const int rows = 1000000;
    const double fill = kvbench::timeIt([&] {
        QSqlQuery q(conn->Database());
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
    std::printf("filled %d rows in %.1fs, file %.0f MB\n", rows, fill, QFileInfo(path).size() / 1048576.0);

    const QString backup = dir.filePath(QStringLiteral("plain.fbk"));
    const QString restored = dir.filePath(QStringLiteral("plain.fdb"));
    QFile::remove(backup);
    QFile::remove(restored);
    const double baseline = kvbench::timeIt([&] {
        if (QProcess::execute(QStringLiteral("/usr/bin/gbak"),
                              {QStringLiteral("-b"), path, backup, QStringLiteral("-user"), QStringLiteral("SYSDBA")})
                != 0
            || QProcess::execute(QStringLiteral("/usr/bin/gbak"),
                                 {QStringLiteral("-c"), QStringLiteral("-p"), QStringLiteral("4096"), backup, restored,
                                  QStringLiteral("-user"), QStringLiteral("SYSDBA")})
                   != 0)
            std::abort();
    });
    QFile::remove(backup);
    QFile::remove(restored);

    TKVFBEFix fix;
    fix.SetDBConnection(conn);
    const double ours = kvbench::timeIt([&] { fix.Compactar(path); });

    conn->Connect();
    QSqlQuery q(conn->Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Beneficiario")) || !q.next() || q.value(0).toInt() != rows)
        std::abort();
    conn->Disconnect();
    QFile::remove(path);
    TKVDBConnection::ReleaseInstance();
    kvbench::report(QStringLiteral("compact"), ours, baseline);
    return 0;
}
