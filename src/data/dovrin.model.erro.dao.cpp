/*
 * Stores catalogue lines in table ERRO through one prepared statement inside a single transaction,
 * collecting failures instead of stopping at the first. Each line is split, checked and executed
 * on its own, and the commit then decides whether the count of written lines stands. Whatever
 * failed is both returned to the caller and reported once as a joined text.
 */
#include "dovrin.model.erro.dao.h"

#include "KV.DBUpdate.h"
#include "KV.Data.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TErroDAO::TResultado TErroDAO::SalvarCodigoDescricaoErro(const QStringList& slListaEstruturaErro,
                                                         TKVConnection* connection)
{
    TResultado result;
    if (slListaEstruturaErro.isEmpty())
        return result;
    TKVConnection* conn = connection ? connection : KVData::DefaultConnection();
    if (!conn->Connected())
        conn->Connect();
    QSqlDatabase db = conn->Database();
    // Discards uncommitted work still pending on this connection before the new transaction
    // starts, so a caller must commit its own changes first.
    db.rollback();
    if (!db.transaction()) {
        result.Falhas << db.lastError().text();
    } else {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE OR INSERT INTO ERRO (ERROID, CAMPO, MSGERRO) VALUES (?, ?, ?) "
                                     "MATCHING (ERROID)"));
        for (const QString& line : slListaEstruturaErro) {
            const QStringList parts = line.split(QLatin1Char(';'));
            // The message itself cannot contain a semicolon: "10;NOME;a;b" gives four parts and is
            // recorded as a failure.
            if (parts.size() != 3) {
                result.Falhas << line + QStringLiteral(": linha sem os três campos");
                continue;
            }
            query.bindValue(0, parts.at(0));
            query.bindValue(1, parts.at(1));
            query.bindValue(2, parts.at(2));
            if (query.exec()) {
                ++result.Gravadas;
            } else {
                const QSqlError e = query.lastError();
                result.Falhas << parts.at(0) + QStringLiteral(": ")
                                     + (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
            }
        }
        if (!db.commit()) {
            result.Falhas << db.lastError().text();
            db.rollback();
            // Nothing was kept after a failed commit, so lines already counted as written no
            // longer count.
            result.Gravadas = 0;
        }
    }
    if (!result.Falhas.isEmpty())
        TKVDBUpdate::ReportScriptError(
            QStringLiteral("Não foi possível gravar %1 de %2 linhas do catálogo de críticas:")
                .arg(result.Falhas.size())
                .arg(slListaEstruturaErro.size())
            + KVEnvironment::NewLine(2) + result.Falhas.join(KVEnvironment::NewLine()));
    return result;
}
