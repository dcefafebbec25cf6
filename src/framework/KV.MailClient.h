#pragma once

#include <QString>
#include <QStringList>

// A plain-text mail: recipients, subject and body.
struct TKVMailData
{
    QStringList To;
    QString Subject;
    QString Body;
};

// What the framework needs of an SMTP client (the error report of the error dialog). The
// shell's mail client implements it; the framework never owns one.
class IKVClientSmtp
{
public:
    virtual ~IKVClientSmtp() = default;
    // Sends one message through the configured server; false when sending failed.
    virtual bool Send(const TKVMailData& message) = 0;
};
