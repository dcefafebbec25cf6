#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Importance the message carries to the recipient's mail program.
enum class TMailPriority { mpyNormal = 0, mpyHigh = 1, mpyLow = 2 };

// A mail address; only Address and DisplayName take part in sending.
class TKVMailAddress
{
public:
    TKVMailAddress() = default;
    TKVMailAddress(const QString& address, const QString& displayName = QString(), const QString& host = QString(),
                   const QString& user = QString())
        : Address(address), DisplayName(displayName), Host(host), User(user)
    {
    }

    QString Address;
    QString DisplayName;
    QString Host;
    QString User;
};

// A file to attach (FileName set, Content empty), or bytes given as Base64 Content that are
// attached under the name FileName without reading the disk.
class TKVAttachment
{
public:
    TKVAttachment() = default;
    explicit TKVAttachment(const QString& fileName) : FileName(fileName) {}

    QString FileName;
    QString Content;
};

// One message as the callers build it. A value: the client and the compose window copy it, so
// a send on a worker thread never shares it with the window.
class TKVMailMessage
{
public:
    TKVMailAddress From;
    // One or more addresses, separated by ";" or ",".
    QString ReplyTo;
    // Each entry's Address may itself hold several addresses separated by ";".
    QList<TKVMailAddress> To;
    QList<TKVMailAddress> CC;
    QList<TKVMailAddress> BCC;
    TMailPriority Priority = TMailPriority::mpyHigh;
    bool IsBodyHtml = false;
    QString Subject;
    QString Body;
    QList<TKVAttachment> Attachments;
};

// The texts of a message as they go on the wire: header values that cannot carry a line break
// and encode what is not ASCII.
namespace KVMailText {
// The parts of an address field split at ";", trimmed, the empty ones left out ("a@x;;b@y;"
// gives two). Blanks do not split.
QStringList Partes(const QString& field);
// Every address of the entries, each entry's Address split as above.
QStringList Enderecos(const QList<TKVMailAddress>& addresses);
// The text with every line break and other control character replaced by a blank.
QString SemQuebras(const QString& text);
// A header text: ASCII as it is, anything else as RFC 2047 encoded words ("=?UTF-8?B?...?=")
// of at most 75 characters each, separated by a folding line break. Line breaks are removed
// first, so a text never adds a header line of its own.
QByteArray CodificarCabecalho(const QString& text);
// "Name <address>" for the From and similar headers; a blank name gives "<address>".
QByteArray Mailbox(const QString& address, const QString& displayName);
// The To or Cc header of the entries: an entry of one address with a display name as
// "Name <address>" (the name encoded as Mailbox does), every other address as it is; separated
// by commas, a long list folded onto further lines.
QByteArray Destinatarios(const QList<TKVMailAddress>& addresses);
// An RFC 2231 parameter value for a non-ASCII file name: "UTF-8''" and the percent-encoded bytes.
QByteArray ParametroRfc2231(const QString& text);
// True when every character of the text is printable ASCII.
bool SomenteAscii(const QString& text);
} // namespace KVMailText
