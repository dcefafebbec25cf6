#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>

class QIODevice;

// One character of a text that the SIB file cannot carry as it is, and what is written for it.
struct TSIBSubstituicao
{
    QString Original;   // one character (a surrogate pair for those beyond the first plane)
    QString Gravado;    // the letters without the accent, or "?"
};

// Streaming XML writer for ISO-8859-1 documents (Qt's own writer only writes UTF-8). It writes
// no DOM: each call goes straight to an output buffer that is flushed to the device in blocks.
// The character data written is also fed to an MD5 digest, byte for byte as it stands in
// Windows-1252, which the SIB file's hash is built from.
//
// Every character of Windows-1252 is kept: those ISO-8859-1 lacks (the euro sign, curly quotes,
// dashes, the ellipsis, Œ...) are written as numeric character references, so a reader gets
// them back and hashes the same bytes. Any other character is transliterated first (see
// Representavel), so the file and the hash always carry the same text.
class TSIBXmlSerializer
{
public:
    explicit TSIBXmlSerializer(QIODevice& output);
    TSIBXmlSerializer(const TSIBXmlSerializer&) = delete;
    TSIBXmlSerializer& operator=(const TSIBXmlSerializer&) = delete;

    // The XML declaration: version 1.0, ISO-8859-1, standalone "no", then a line break.
    void WriteDeclaration();
    // name: a text that lasts as long as the writer (the element names are literals).
    void StartElement(const char* name);
    // Only right after StartElement, before any content.
    void Attribute(const char* name, const QString& value);
    // Character data: escaped in the file, fed plain to the hash.
    void Characters(const QString& text);
    void EndElement();
    // StartElement, Characters and EndElement in one call.
    void TextElement(const char* name, const QString& text);
    // Adds text to the hash input without writing it (the hash starts with an attribute value).
    void AddToHash(const QString& text);
    // A line break after the root element; nothing may follow.
    void EndDocument();

    // The digest so far as 32 upper-case hexadecimal digits.
    QString HashHex() const;
    // Writes what is buffered to the device; false when the device refused it.
    bool Flush();
    bool Failed() const { return m_failed; }

    // The text as it can be written: characters outside Windows-1252 lose their accents, or
    // become "?" when nothing is left of them; control characters that XML 1.0 does not allow
    // (C1 controls included) become "?" as well.
    static QString Representavel(const QString& text);
    // The characters Representavel replaces, each once, in the order they first appear; empty
    // when the text goes into the file as it is.
    static QList<TSIBSubstituicao> Substituicoes(const QString& text);

private:
    void closeStartTag();
    void appendText(const QString& text, bool attribute);
    // Text that needs neither a replacement nor an escape, written and fed to the hash; false
    // (nothing done) for any other.
    bool appendPlain(const QString& text);
    void hash(const QByteArray& bytes);
    // The hash input gathered so far goes to the digest.
    void hashPendente() const;
    void flushIfFull();

    QIODevice& m_output;
    QByteArray m_buffer;
    QList<const char*> m_open;
    bool m_startTagOpen = false;
    bool m_failed = false;
    // The digest is fed in blocks, as the file is written.
    mutable QByteArray m_hashPendente;
    mutable QCryptographicHash m_hash{QCryptographicHash::Md5};
};
