#pragma once

#include "KVWorkingDatabaseTest.h"

// The working database of the sib tests, with a way to fill a table with many rows at once.
class SIBDatabaseTest : public KVWorkingDatabaseTest
{
protected:
    // One statement inserting rows 1 to n (n below 100,000): the values are expressions of N,
    // the row's number.
    void InserirNumerados(const QString& tabela, const QString& colunas, const QString& valores, int n)
    {
        if (Scalar(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'DIGITO'")).toInt() == 0) {
            Exec(QStringLiteral("create table DIGITO (X integer)"));
            for (int i = 0; i < 10; ++i)
                Exec(QStringLiteral("insert into DIGITO (X) values (?)"), {i});
        }
        Exec(QStringLiteral("insert into %1 (%2) select %3 from (select a.X * 10000 + b.X * 1000 + c.X * 100 + "
                            "d.X * 10 + e.X + 1 as N from DIGITO a cross join DIGITO b cross join DIGITO c cross "
                            "join DIGITO d cross join DIGITO e) where N <= %4")
                 .arg(tabela, colunas, valores)
                 .arg(n));
    }
};
