// Field comparison of two registers of 1,000,000 beneficiaries each (the operator's and the
// regulator's copy, about 1.2% of them divergent), against two ordered forward-only SELECTs
// reading the same columns.
#include "BenchSupport.h"

#include "BeneficiarioValidaCampoDivergente.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <memory>

namespace {

const int kRows = int(kvbench::sized(1000000, 2000));
// The order matters: the baseline sorts with "order by 2, 1", which is CCO and then
// BeneficiarioID. CCO appears twice, and both copies are read.
const char* const kColunas =
    "BeneficiarioID, CCO, NOME, CPF, ID_SEXO, CCO, DATA_NASCIMENTO, PIS_PASEP, NOME_MAE_BENEFICIARIO, "
    "DECLARACAO_NASCIDO_VIVO, CNS, ID_RELACAO_DEPENDENCIA, ID_BENEFICIARIO_TITULAR, RESIDE_EXTERIOR, TIPO_ENDERECO, "
    "ENDERECO, NUMERO_ENDERECO, COMPLEMENTO_ENDERECO, BAIRRO, ID_MUNICIPIO, CEP, ID_MUNICIPIO_RESIDENCIA, SCPA, RPS, "
    "RPS_ORIGEM_PORTABILIDADE, DATA_ADESAO, DATA_REATIVACAO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, "
    "COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, CNPJ_PLANO_COLETIVO, CEI_PLANO_COLETIVO";

// Ends the process on an error, since a partly filled register would make the comparison
// meaningless.
void Exec(TKVConnection* conn, const QString& sql)
{
    QSqlQuery q(conn->Database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Builds a block that inserts kRows rows inside the engine; nome and nascimento are SQL
// expressions that may use :i. CCO is i * 7919 modulo the prime 1000003, so it stays distinct up
// to 1,000,000 rows but does not follow insertion order: i = 1 gives 7919, i = 127 gives 5710. The
// BIGINT cast is needed because the product passes 32 bits.
QString Preencher(const QString& tabela, const QString& nome, const QString& nascimento)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
               "INSERT INTO %2 (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, NOME_MAE_BENEFICIARIO, "
               "DATA_NASCIMENTO, ID_SEXO, CPF, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, ID_MUNICIPIO, "
               "ID_RELACAO_DEPENDENCIA, DATA_ADESAO, CCO, RPS, SITUACAO, TEMERRO) VALUES (:i, '005711', 'B' || :i, "
               "%3, 'MAE DO BENEFICIARIO ' || :i, %4, IIF(MOD(:i, 2) = 0, '1', '3'), LPAD(:i, 11, '0'), "
               "'RUA DAS FLORES', '100', 'CENTRO', '01001000', 355030, 1, DATE '2020-01-01', "
               "LPAD(MOD(CAST(:i AS BIGINT) * 7919, 1000003), 12, '0'), '123456789', '1', 'N'); i = i + 1; END END")
        .arg(kRows)
        .arg(tabela, nome, nascimento);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("compare")));
    const QString path = dir.filePath(QStringLiteral("registros.fdb"));
    QFile::remove(path);
    if (!KVDBTemplate::CreateDatabaseFile(path))
        return 1;
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection::GetInstance()->AddConnection(profile);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    // The schema is built through the default connection, so it has to be connected before
    // DatabaseUpdate.
    conn->Connect();
    Tdmdb().DatabaseUpdate();
    // The attachment is closed while gfix changes the file from its own process. Asynchronous
    // writes are a setting stored in the database, so the later attachments get it too.
    conn->Disconnect();
    // Filling is set-up, not measured.
    QProcess::execute(QStringLiteral("/usr/bin/gfix"),
                      {QStringLiteral("-write"), QStringLiteral("async"), path, QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    Exec(conn, Preencher(QStringLiteral("Beneficiario"), QStringLiteral("'BENEFICIARIO NUMERO ' || :i"),
                         QStringLiteral("DATEADD(MOD(:i, 30000) DAY TO DATE '1930-01-01')")));
    // Every 100th name differs and every 250th birth date is a day later; multiples of 500 have
    // both. In 1,000,000 rows that is 10,000 + 4,000 - 2,000 = 12,000 divergent, the 1.2%
    // mentioned above. The other names differ only in letter case.
    Exec(conn, Preencher(QStringLiteral("Beneficiario_ANS"),
                         QStringLiteral("IIF(MOD(:i, 100) = 0, 'OUTRO NOME ' || :i, 'beneficiario numero ' || :i)"),
                         QStringLiteral("DATEADD(MOD(:i, 30000) + IIF(MOD(:i, 250) = 0, 1, 0) DAY TO DATE '1930-01-01')")));
    // The baseline starts on a new attachment instead of the one that did the filling.
    conn->Disconnect();
    conn->Connect();

    long lidos = 0;
    const double baseline = kvbench::timeIt([&] {
        for (const char* tabela : {"Beneficiario", "Beneficiario_ANS"}) {
            QSqlQuery q(conn->Database());
            // Forward-only keeps Qt from caching the rows already read.
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("select %1 from %2 where id_operadora = ? order by 2, 1")
                          .arg(QLatin1String(kColunas), QLatin1String(tabela)));
            q.addBindValue(QStringLiteral("005711"));
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
            const int n = q.record().count();
            // Each value is fetched and tested for null, so the baseline pays for reading the
            // columns and not just for stepping through rows.
            while (q.next()) {
                for (int c = 0; c < n; ++c)
                    lidos += q.value(c).isNull() ? 0 : 1;
            }
        }
    });

    auto dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    // dmdb is a plain global pointer and dm owns the object, so dm must live through the
    // comparison.
    dmdb = dm.get();
    TBeneficiarioValidaCampoDivergente c(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")});
    const double nosso = kvbench::timeIt([&] {
        // The choice of origin and situation is set before Executar, inside the timed part.
        c.OrigemBeneficiario = obOPS;
        c.SituacaoBeneficiario = sbTodos;
        c.Executar();
    });
    std::printf("values read %ld; compared %d: %d divergent, %d equal, %d without counterpart\n", lidos,
                c.TotalBeneficiario(), c.TotalBeneficiarioComErro(), c.TotalSemErro(), c.TotalBeneficiarioNaoEncontrado());
    // The global is cleared before its object is destroyed, so it does not point at freed memory.
    dmdb = nullptr;
    dm.reset();
    conn->Disconnect();
    QFile::remove(path);
    kvbench::report(QStringLiteral("compare"), nosso, baseline);
    return 0;
}
