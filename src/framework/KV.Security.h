#pragma once

#include <QString>

// A login for a proxy or a server; the password is held in memory only.
class TKVCredentials
{
public:
    QString UserName;
    QString Password;
};
