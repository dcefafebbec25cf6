#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

#include "uDmDb.h"

// A database made from the carried template and upgraded to the current schema (made once per
// test program, then copied for each test), opened as the default connection, with the data
// module and its script connection in place and the working operator "005711" in competence
// "202401" set in the application variables.
class DomainDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the default connection; fails the test when it fails.
    void Exec(const QString& sql);
    // The first column of every row.
    QVariantList Column(const QString& sql);
    QVariant Scalar(const QString& sql);
    // Adds the operator-and-competence row that movements need.
    void AddOperadora(const QString& operadora, const QString& trimestre, const QString& cnpj = QString());
    static void SetWorking(const QString& operadora, const QString& trimestre);

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Tdmdb> dm;
};
