#pragma once

#include <QString>

#include "KV.Security.h"

// A proxy server with its login, as the mail and web clients take it.
class TKVProxy
{
public:
    QString Host;
    int Port = 0;
    TKVCredentials Credentials;
};
