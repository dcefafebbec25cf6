/*
 * Prepares what the report benchmarks read. One function makes an upgraded database, fills it
 * inside the engine and adds the operator's row; the other builds the page statement with its
 * parameters. They are tied by operator "123456", which stands in the fill block, in kParRelatorio
 * and in the statement's parameter, so a change to one must reach all three. The database function
 * leaves the default connection open for the caller's queries.
 */
#include "BenchBeneficiarios.h"

#include "BenchSupport.h"
#include "KV.Consulta.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Windows.Application.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

namespace kvbench {

QString beneficiaryDatabase(const QString& name, int rows)
{
    const QString path = upgradedDatabase(name, name + QStringLiteral(".fdb"));
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    // The program's attachment is closed while gfix changes the file's write mode, and opened
    // again for the fill.
    conn->Disconnect();
    // Filling is set-up, not measured: it skips the synchronous writes.
    QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path,
                                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    QSqlQuery q(conn->Database());
    const double fill = timeIt([&] {
        // One block loops inside the engine, sparing a round trip per row. It goes through exec
        // with the text because prepare would take :i for a Qt placeholder. The name's number is
        // scattered, so names do not follow id order: row 1 gets 7919, and row 127 gets 1005713
        // mod 1000003 = 5710.
        const bool ok = q.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
            "INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CNS, CCO, SITUACAO, "
            "TEMERRO) VALUES (:i, '123456', 'B' || :i, 'Beneficiário número ' || MOD(:i * 7919, 1000003), "
            "LPAD(:i, 11, '0'), LPAD(:i, 15, '7'), LPAD(:i, 12, '0'), '1', 'N'); i = i + 1; END END")
                                   .arg(rows));
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::abort();
        }
    });
    std::printf("filled %d beneficiaries in %.1fs\n", rows, fill);
    q.prepare(QStringLiteral("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME, CNPJ) VALUES (?, ?, ?, ?)"));
    q.addBindValue(kParRelatorio.Operadora);
    q.addBindValue(kParRelatorio.Competencia);
    q.addBindValue(QStringLiteral("Operadora de Saúde D'Ávila"));
    q.addBindValue(QStringLiteral("12345678000190"));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    TKVApplication::GetInstance()->SetProductName(QStringLiteral("VORTALE SIB"));
    return path;
}

TRptFonteDados beneficiaryPageSource()
{
    TKVConsulta c;
    c.Campos = QStringLiteral("id_operadora, id_beneficiario, cco, cpf, nome, nome_mae_beneficiario, data_nascimento, "
                              "cns, situacao, data_adesao, data_cancelamento, data_reativacao, BeneficiarioID");
    c.Tabela = QStringLiteral("Beneficiario");
    // The placeholder's name must match the key inserted into Parametros.
    c.Condicoes << QStringLiteral("id_operadora = :pID_Operadora");
    c.Parametros.insert(QStringLiteral("pID_Operadora"), QStringLiteral("123456"));
    c.ColunasFixas << QStringLiteral("id_operadora");
    // BeneficiarioID settles the order of rows that share a name.
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true} << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    TRptFonteDados f;
    f.SQL = c.SQL();
    // The SQL text keeps its placeholder, so the parameters have to travel with it.
    f.Parametros = c.Parametros;
    return f;
}

} // namespace kvbench
