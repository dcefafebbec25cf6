#include "SIB.XmlSerializer.h"

#include "KV.System.Strings.h"

#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

namespace {

constexpr qsizetype kFlushSize = 1 << 16;

// The characters Windows-1252 has in 0x80-0x9F, where ISO-8859-1 has control codes: the file
// carries them as character references and the hash as their Windows-1252 byte.
const QHash<char16_t, char>& cp1252Extras()
{
    static const QHash<char16_t, char> extras = [] {
        QHash<char16_t, char> h;
        QStringDecoder cp1252("windows-1252");
        for (int b = 0x80; b <= 0x9F; ++b) {
            const char byte = char(b);
            const QString c = cp1252.decode(QByteArray(1, byte));
            if (c.size() == 1 && c.at(0).unicode() > 0xFF)
                h.insert(c.at(0).unicode(), byte);
        }
        return h;
    }();
    return extras;
}

// Characters the file and the hash can carry: those of ISO-8859-1 that XML 1.0 allows (the
// same bytes in Windows-1252), and the Windows-1252 ones ISO-8859-1 lacks.
bool writable(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return c > 0xFF && c <= 0xFFFF && cp1252Extras().contains(char16_t(c));
}

bool allWritable(const QString& text)
{
    for (const QChar ch : text) {
        if (!writable(ch.unicode()))
            return false;
    }
    return true;
}

// Outside Windows-1252 a character has no byte of the hash: accents off as the string helpers
// take them off; for what they leave, the canonical decomposition without its combining marks,
// keeping only what can be written; "?" when nothing is left. File and hash then carry the same
// text, whatever the receiver's own conversion would make of the original.
QString transliterate(char32_t c)
{
    const QString single = QString::fromUcs4(&c, 1);
    const QString plain = KVString::RemoveAccents(single);
    if (plain != single && !plain.isEmpty() && allWritable(plain))
        return plain;
    const QString decomposed = single.normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar ch : decomposed) {
        if (ch.isMark())
            continue;
        if (ch.isSurrogate() || !writable(ch.unicode()))
            return QStringLiteral("?");
        out.append(ch);
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

// The Windows-1252 bytes of writable text.
QByteArray cp1252Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        bytes.append(c <= 0xFF ? char(c) : cp1252Extras().value(c, '?'));
    }
    return bytes;
}

} // namespace

TSIBXmlSerializer::TSIBXmlSerializer(QIODevice& output) : m_output(output)
{
    m_buffer.reserve(kFlushSize + 4096);
    m_hashPendente.reserve(kFlushSize + 4096);
}

namespace {

// Walks the text as the file will carry it, handing over every character (a surrogate pair as
// one) with what is written for it: itself, or its replacement.
template <typename F>
void percorrer(const QString& input, F&& f)
{
    // A letter followed by a combining accent is first joined into the accented letter.
    const QString text = input.normalized(QString::NormalizationForm_C);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            f(text.mid(i, 2), transliterate(c));
            ++i;
            continue;
        }
        const QString original(text.at(i));
        if (QChar::isSurrogate(c) || c < 0x20) {
            if (writable(c))
                f(original, original);
            else
                f(original, QStringLiteral("?"));
        } else {
            f(original, writable(c) ? original : transliterate(c));
        }
    }
}

} // namespace

QString TSIBXmlSerializer::Representavel(const QString& input)
{
    if (allWritable(input))
        return input;
    QString out;
    out.reserve(input.size());
    percorrer(input, [&out](const QString&, const QString& gravado) { out += gravado; });
    return out;
}

QList<TSIBSubstituicao> TSIBXmlSerializer::Substituicoes(const QString& input)
{
    QList<TSIBSubstituicao> result;
    if (allWritable(input))
        return result;
    percorrer(input, [&result](const QString& original, const QString& gravado) {
        if (original == gravado)
            return;
        for (const TSIBSubstituicao& s : std::as_const(result))
            if (s.Original == original)
                return;
        result.append({original, gravado});
    });
    return result;
}

void TSIBXmlSerializer::WriteDeclaration()
{
    m_buffer.append("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n");
}

void TSIBXmlSerializer::closeStartTag()
{
    if (m_startTagOpen) {
        m_buffer.append('>');
        m_startTagOpen = false;
    }
}

void TSIBXmlSerializer::StartElement(const char* name)
{
    closeStartTag();
    m_buffer.append('<').append(name);
    m_open.append(name);
    m_startTagOpen = true;
}

void TSIBXmlSerializer::Attribute(const char* name, const QString& value)
{
    Q_ASSERT(m_startTagOpen);
    m_buffer.append(' ').append(name).append("=\"");
    appendText(Representavel(value), true);
    m_buffer.append('"');
}

bool TSIBXmlSerializer::appendPlain(const QString& text)
{
    // Most texts are letters, digits and blanks: their bytes go in as they are, and they are also
    // the bytes the hash is fed (Windows-1252 and ISO-8859-1 agree there).
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c > 0xFF || c < 0x20 || c == '&' || c == '<' || c == '>' || (c >= 0x7F && c <= 0x9F))
            return false;
    }
    const qsizetype inicio = m_buffer.size();
    m_buffer.resize(inicio + n);
    char* out = m_buffer.data() + inicio;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(chars[i]);
    m_hashPendente.append(out, n);
    return true;
}

void TSIBXmlSerializer::hash(const QByteArray& bytes)
{
    m_hashPendente.append(bytes);
}

void TSIBXmlSerializer::hashPendente() const
{
    if (!m_hashPendente.isEmpty()) {
        m_hash.addData(m_hashPendente);
        m_hashPendente.clear();
    }
}

void TSIBXmlSerializer::appendText(const QString& text, bool attribute)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case '&': m_buffer.append("&amp;"); break;
        case '<': m_buffer.append("&lt;"); break;
        case '>': m_buffer.append("&gt;"); break;
        // A parser turns a raw CR into LF and, in attributes, tabs into blanks: a reference
        // gives the reader back the text that was hashed.
        case '\r': m_buffer.append("&#13;"); break;
        case '\t': m_buffer.append("&#9;"); break;
        case '"':
            if (attribute)
                m_buffer.append("&quot;");
            else
                m_buffer.append('"');
            break;
        case '\n':
            if (attribute)
                m_buffer.append("&#10;");
            else
                m_buffer.append('\n');
            break;
        default:
            if (c <= 0xFF)
                m_buffer.append(char(c));
            else
                m_buffer.append("&#").append(QByteArray::number(int(c))).append(';');
            break;
        }
    }
}

void TSIBXmlSerializer::Characters(const QString& text)
{
    closeStartTag();
    if (!appendPlain(text)) {
        const QString plain = Representavel(text);
        hash(cp1252Bytes(plain));
        appendText(plain, false);
    }
    flushIfFull();
}

void TSIBXmlSerializer::EndElement()
{
    Q_ASSERT(!m_open.isEmpty());
    const char* const name = m_open.takeLast();
    if (m_startTagOpen) {
        m_buffer.append("/>");
        m_startTagOpen = false;
    } else {
        m_buffer.append("</").append(name).append('>');
    }
    flushIfFull();
}

void TSIBXmlSerializer::TextElement(const char* name, const QString& text)
{
    StartElement(name);
    closeStartTag();
    Characters(text);
    EndElement();
}

void TSIBXmlSerializer::AddToHash(const QString& text)
{
    hash(cp1252Bytes(Representavel(text)));
}

void TSIBXmlSerializer::EndDocument()
{
    closeStartTag();
    m_buffer.append('\n');
}

QString TSIBXmlSerializer::HashHex() const
{
    hashPendente();
    return QString::fromLatin1(m_hash.result().toHex()).toUpper();
}

void TSIBXmlSerializer::flushIfFull()
{
    if (m_buffer.size() >= kFlushSize)
        Flush();
    if (m_hashPendente.size() >= kFlushSize)
        hashPendente();
}

bool TSIBXmlSerializer::Flush()
{
    if (!m_buffer.isEmpty() && !m_failed) {
        if (m_output.write(m_buffer) != m_buffer.size())
            m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
}
