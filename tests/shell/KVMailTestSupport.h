/*
 * Takes a message apart for assertions and sets up the two ends of a login. ParseMail runs the top
 * block through ParseHeaders, finds the boundary in content-type and hands each slice between
 * delimiters to ParsePart, which undoes the transfer encoding. Header values stay encoded, so a
 * test passes them to DecodeHeader itself. LoginOptions and ClientFor share the same default user
 * and password, so a server and a client made with the defaults agree.
 */
#pragma once

#include "KV.ClientSmtp.h"
#include "KVTestSmtpServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

// Reads a received message back the way a mail program would: headers unfolded, encoded words
// and transfer encodings undone, the parts of a multipart body apart.
namespace kvmailtest {

struct TPart
{
    QMap<QByteArray, QByteArray> headers; // names in lower case, values unfolded
    QByteArray raw;                       // the body as it travelled
    QByteArray content;                   // the body decoded

    // Lower-cases the name because ParseHeaders stores lower-case keys; a header that is absent
    // gives an empty array.
    QByteArray Header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// A repeated header keeps only its last value in the map, but order receives its name each time,
// in the sequence of the message.
inline QMap<QByteArray, QByteArray> ParseHeaders(const QByteArray& block, QList<QByteArray>* order = nullptr)
{
    QMap<QByteArray, QByteArray> headers;
    QByteArray name;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty())
            continue;
        // A line starting with a blank continues the header named last; before any header there is
        // nothing to continue.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !name.isEmpty()) {
            headers[name] += l; // folding: the line break goes, the blank stays
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        name = l.left(colon).trimmed().toLower();
        headers[name] = l.mid(colon + 1).trimmed();
        if (order)
            *order << name;
    }
    return headers;
}

// Works on bytes, not characters: "=C3=A9" becomes the two bytes C3 A9, which are one letter only
// once read as UTF-8. A "=" at a line end is a soft break and vanishes with its CRLF.
inline QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '=') {
            out += text.at(i);
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// Encoded words ("=?UTF-8?B?...?=") back to text; blanks between two words go.
inline QString DecodeHeader(const QByteArray& value)
{
    // The trailing blanks are part of the match only when another "=?" follows, so a space between
    // an encoded word and plain text survives.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=(\\s+(?==\\?))?"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(value);
    QString out;
    qsizetype last = 0;
    auto it = word.globalMatch(text);
    QByteArray bytes;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() != last) {
            out += QString::fromUtf8(bytes) + text.mid(last, m.capturedStart() - last);
            bytes.clear();
        }
        // Bytes of neighbouring words are gathered before decoding, since a UTF-8 character may be
        // split across two words; plain text between them flushes the buffer.
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
        last = m.capturedEnd();
    }
    return out + QString::fromUtf8(bytes) + text.mid(last);
}

struct TMail
{
    QMap<QByteArray, QByteArray> headers;
    QList<QByteArray> headerOrder;
    QList<TPart> parts;

    QByteArray Header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

inline TPart ParsePart(const QByteArray& text)
{
    TPart part;
    const qsizetype split = text.indexOf("\r\n\r\n");
    part.headers = ParseHeaders(text.left(split));
    part.raw = text.mid(split + 4);
    const QByteArray encoding = part.Header("content-transfer-encoding").toLower();
    if (encoding == "base64")
        part.content = QByteArray::fromBase64(part.raw);
    else if (encoding == "quoted-printable")
        part.content = DecodeQuotedPrintable(part.raw);
    else
        part.content = part.raw;
    return part;
}

inline TMail ParseMail(const QByteArray& data)
{
    TMail mail;
    const qsizetype split = data.indexOf("\r\n\r\n");
    mail.headers = ParseHeaders(data.left(split), &mail.headerOrder);
    const QByteArray body = data.mid(split + 4);
    static const QRegularExpression boundaryParam(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto m = boundaryParam.match(QString::fromLatin1(mail.Header("content-type")));
    // Without a boundary the result has headers only: parts stays empty.
    if (!m.hasMatch())
        return mail;
    // The added CRLF lets a boundary at the very start of the body match the same delimiter as the
    // later ones.
    const QByteArray rest = "\r\n" + body;
    const QByteArray delimiter = "\r\n--" + m.captured(1).toLatin1();
    qsizetype at = rest.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype after = at + delimiter.size();
        if (rest.mid(after, 2) == "--")
            break;
        const qsizetype start = rest.indexOf("\r\n", after) + 2;
        const qsizetype next = rest.indexOf(delimiter, start);
        if (next < 0)
            break;
        // The CRLF before a boundary belongs to the delimiter, so it is not in the part's raw
        // bytes.
        mail.parts << ParsePart(rest.mid(start, next - start));
        at = next;
    }
    return mail;
}

// A plain server that asks for this login.
inline kvtest::TTestSmtpServer::TOptions LoginOptions(const QString& user = QStringLiteral("conta"),
                                                      const QString& password = QStringLiteral("s3nha"))
{
    kvtest::TTestSmtpServer::TOptions options;
    options.user = user;
    options.password = password;
    return options;
}

// A client pointed at the test server, with short time-outs.
inline TKVClientSmtp ClientFor(const kvtest::TTestSmtpServer& server, const QString& user = QStringLiteral("conta"),
                               const QString& password = QStringLiteral("s3nha"))
{
    TKVClientSmtp client(QStringLiteral("127.0.0.1"), server.Port());
    client.Credentials.UserName = user;
    client.Credentials.Password = password;
    client.ConnectTimeoutMs = 5000;
    client.TimeoutMs = 20000;
    return client;
}

} // namespace kvmailtest
