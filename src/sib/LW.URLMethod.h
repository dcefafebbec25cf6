#pragma once

#include <QString>

// The web addresses the application opens or reads, by numeric id. The table is built afresh
// for every lookup; an id it does not hold gives the empty text.
class TURLMethod
{
public:
    TURLMethod() = default;

    QString GetURL(int url) const;
};
