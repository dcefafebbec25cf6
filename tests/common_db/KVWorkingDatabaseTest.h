#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

#include "Dominio.ParTrabalho.h"
#include "uDmDb.h"

class TKVConnection;

// The working pair of the fixtures below, operator "005711" in competence "202401": the tests
// hand it to the objects they make.
inline const TParTrabalho kPar{QStringLiteral("005711"), QStringLiteral("202401")};

// Points the registry's default connection at a database file and connects it.
void KVConnectDefaultTo(const QString& file);
// A database made from the carried template and upgraded, once per test program; tests copy it.
QString KVUpgradedMasterDatabase();
// The application's identity as the program sets it at start ("SIB", "dovrin"), its configuration
// file "dovrin.ini" in pasta.
void KVIdentidadeDoAplicativo(const QString& pasta);
// The catalogue rows the engine reads on that connection to prepare each of the statements,
// beyond what preparing them a second time reads (each snapshot of the statistics between is a
// read too, the same every time): 0 when the attachment had read what they name before.
int KVCatalogoLidoAoPreparar(TKVConnection& conexao, const QStringList& comandos);

// A copy of the upgraded master database (made from the carried template once per test
// program), opened as the default connection with the data module and its script connection in
// place. The working pair is kPar (kOperadora, kTrimestre); no row of it is stored.
class KVUpgradedDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the database in use and opens, in its place, a new copy of the upgraded master
    // named nome in the test's folder (or in pasta); its path.
    QString AbrirCopia(const QString& nome, const QString& pasta = {});
    // Closes the database in use and opens, in its place, a new database as the release of that
    // version left it: the carried template brought through the steps up to that version, each
    // stamped as the upgrade stamps it. Its path.
    QString AbrirVersao(const QString& versao);

    // Runs one statement on the default connection with bound values; fails the test on error.
    void Exec(const QString& sql, const QVariantList& values = {});
    // The first column of every row.
    QVariantList Column(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    // Every row, its columns joined by "|" (NULL written as "<null>", dates as yyyy-MM-dd,
    // numbers with two decimals).
    QStringList Rows(const QString& sql, const QVariantList& values = {});
    // Inserts a row of the table: column name to value.
    void Insert(const QString& table, const QVariantMap& row);
    // The operator-and-competence row that movements and returns need.
    void AddOperadora(const QString& operadora, const QString& trimestre, const QString& cnpj = QString());
    // A movement of the working operator and competence with its id, kind and further columns.
    void InsertMovimento(int id, const QString& tipo, QVariantMap colunas = {});
    // The selection dialog's choice in the application variables, for the tests of the selection
    // dialog, the main window and the start-up, which read it.
    static void SetWorking(const QString& operadora, const QString& trimestre);
    // Drops a table with the foreign keys that point at it: a read of it then fails as it does
    // on a damaged or foreign database.
    void ApagarTabela(const QString& tabela);

    static inline const QString kOperadora = QStringLiteral("005711");
    static inline const QString kTrimestre = QStringLiteral("202401");

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Tdmdb> dm;
};

// The same database with the working pair's Operadora and Opcao rows stored.
class KVWorkingDatabaseTest : public KVUpgradedDatabaseTest
{
protected:
    void SetUp() override;
    // Stores the working pair's Operadora and Opcao rows in the database in use.
    void GuardarParDeTrabalho();
};
