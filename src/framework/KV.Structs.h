#pragma once

#include <QMap>
#include <QString>

#include "KV.Types.h"

// Plain settings records that carry server data between the parts of the program.

class TKVServerBaseStruct
{
public:
    QString Host;
    int Port = 0;
    QString Username;
    QString Password;   // held in memory only
};

class TKVProxyServerStruct : public TKVServerBaseStruct
{
public:
    bool EnableProxy = false;
};

// A database connection profile; Param holds extra connection options as name and value.
class TKVDatabaseServerStruct : public TKVServerBaseStruct
{
public:
    TKVDataDriver DatabaseProvider = TKVDataDriver::ddFirebird;
    QString DatabaseName;
    QMap<QString, QString> Param;
};
