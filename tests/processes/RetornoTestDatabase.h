#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "uDmDb.h"

// Readable texts in failure messages (internal to each test file that includes this).
static inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

// A database made from the carried template and upgraded to the current schema (made once per
// test program, then copied for each test), opened as the default connection with the data
// module in place; the working operator "005711" in competence "202401" has its Operadora row.
class RetornoDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement with bound values; fails the test when it fails.
    void Exec(const QString& sql, const QVariantList& values = {});
    // Every row of the query, its columns joined by "|" (NULL written as "<null>").
    QStringList Rows(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    void AddOperadora(const QString& operadora, const QString& trimestre);
    static void SetWorking(const QString& operadora, const QString& trimestre);

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Tdmdb> dm;
};
