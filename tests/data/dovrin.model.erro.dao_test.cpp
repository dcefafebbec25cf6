/*
 * Runs the import of the error catalogue against a scratch database: a line is split at its
 * semicolons into code, field and message, good lines are written and bad ones are collected in
 * Falhas. A bad line does not stop those after it, and the failures reach the script error handler
 * as one message for the whole call.
 */
#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.Unidac.h"
#include "KVTestDatabase.h"
#include "dovrin.model.erro.dao.h"

#include <QSqlQuery>

namespace {

TEST(ErroDAO, WritesAllGoodLinesInOneGoAndReportsTheBadOnesOnce)
{
    KVTestDatabase db;
    ASSERT_TRUE(db.IsValid());
    ASSERT_TRUE(db.Execute({"CREATE TABLE ERRO (ERROID VARCHAR(4) NOT NULL PRIMARY KEY, CAMPO VARCHAR(60), "
                            "MSGERRO BLOB SUB_TYPE 1 CHARACTER SET UTF8)",
                            "INSERT INTO ERRO VALUES ('0101', 'Velho', 'Mensagem antiga')"}));
    db.ConnectAsDefault();
    QStringList reports;
    TKVDBUpdate::SetScriptErrorHandler([&](const QString& m) { reports << m; });

    // Of the four lines, 12345 does not fit the VARCHAR(4) key and "sem partes" has no semicolon,
    // so two are written and two fail. Code 0101 is already in the table, and its old text must
    // give way to the new one instead of raising a duplicate key.
    const TErroDAO::TResultado r = TErroDAO().SalvarCodigoDescricaoErro(
        {"0101;Nome;Nome de beneficiário é obrigatório", "12345;Longo;Código longo demais", "sem partes",
         "9832;CEI Empresa Contratante;CEI Empresa Contratante divergente          "});
    // The handler holds a reference to the local reports, so it must be gone before this test
    // returns.
    TKVDBUpdate::SetScriptErrorHandler({});

    EXPECT_EQ(r.Gravadas, 2);
    ASSERT_EQ(r.Falhas.size(), 2);
    EXPECT_TRUE(r.Falhas[0].startsWith(QStringLiteral("12345: ")));
    EXPECT_EQ(r.Falhas[1], QStringLiteral("sem partes: linha sem os três campos"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Não foi possível gravar 2 de 4 linhas do catálogo de críticas:")));

    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    ASSERT_TRUE(q.exec("SELECT ERROID, CAMPO, MSGERRO FROM ERRO ORDER BY ERROID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Nome de beneficiário é obrigatório"));
    ASSERT_TRUE(q.next());
    // The blanks at the end of the message are stored as given, not trimmed.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("CEI Empresa Contratante divergente          "));
    EXPECT_FALSE(q.next());
    q.finish();
    KVTestDatabase::DisconnectDefault();
}

TEST(ErroDAO, EmptyListDoesNothing)
{
    // No database is opened here, so an empty list has to return without needing one.
    const TErroDAO::TResultado r = TErroDAO().SalvarCodigoDescricaoErro({});
    EXPECT_EQ(r.Gravadas, 0);
    EXPECT_TRUE(r.Falhas.isEmpty());
}

} // namespace
