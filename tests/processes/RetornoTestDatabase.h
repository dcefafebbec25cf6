#pragma once

#include <QString>
#include <ostream>

#include "KVWorkingDatabaseTest.h"

// Readable texts in failure messages (internal to each test file that includes this).
static inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

// The return tests run on a copy of the shared upgraded database where the working operator
// "005711" in competence "202401" has its Operadora row.
class RetornoDatabaseTest : public KVUpgradedDatabaseTest
{
protected:
    void SetUp() override
    {
        KVUpgradedDatabaseTest::SetUp();
        AddOperadora(kOperadora, kTrimestre);
    }
};
