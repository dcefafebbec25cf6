#pragma once

#include "LW.AppInfo.h"

#include <QString>

// The product family's stateless helpers.
class TLWLib
{
public:
    TLWLib() = delete;

    // The first five characters completed to five digits and followed by their check digit.
    static QString RegistroANSComDV(const QString& registroANS);
    static QString DVRegistroANS(const QString& registroANS);
    static bool RegistroANSValidar(const QString& registroANS);
    // Application key of a key text; an empty text stands for the running product's key.
    static TLWAppKey GetAppkey(const QString& projectKey);
};
