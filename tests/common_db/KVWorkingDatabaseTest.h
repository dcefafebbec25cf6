#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

#include "uDmDb.h"

// Points the registry's default connection at a database file and connects it.
void KVConnectDefaultTo(const QString& file);
// A database made from the carried template and upgraded, once per test program; tests copy it.
QString KVUpgradedMasterDatabase();

// A database made from the carried template and upgraded to the current schema (once per test
// program, then copied for each test), opened as the default connection with the data module in
// place; the working operator "005711" in competence "202401" has its Operadora and Opcao rows.
class KVWorkingDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the default connection with bound values; fails the test on error.
    void Exec(const QString& sql, const QVariantList& values = {});
    QVariantList Column(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    // Inserts a row of the table: column name to value.
    void Insert(const QString& table, const QVariantMap& row);
    // A movement of the working operator and competence with its id, kind and further columns.
    void InsertMovimento(int id, const QString& tipo, QVariantMap colunas = {});
    static void SetWorking(const QString& operadora, const QString& trimestre);

    static inline const QString kOperadora = QStringLiteral("005711");
    static inline const QString kTrimestre = QStringLiteral("202401");

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Tdmdb> dm;
};
