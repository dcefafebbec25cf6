/*
 * Turns message fields into header bytes. Partes splits the address fields for Enderecos and
 * Destinatarios, while SemQuebras cleans names and header texts before CodificarCabecalho or
 * Mailbox picks the plain or the encoded form. Destinatarios then joins the mailboxes and folds
 * between them. The functions share no state, so no order of calls is needed.
 */
#include "KV.MailMessage.h"

namespace {
// An encoded word holds "=?UTF-8?B?" + Base64 + "?=" within 75 characters: 60 Base64
// characters, so 45 bytes of text.
constexpr int kBytesPorPalavra = 45;
} // namespace

QStringList KVMailText::Partes(const QString& field)
{
    QStringList result;
    for (const QString& part : field.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

QStringList KVMailText::Enderecos(const QList<TKVMailAddress>& addresses)
{
    QStringList result;
    for (const TKVMailAddress& address : addresses)
        result << Partes(address.Address);
    return result;
}

// Each control character becomes one blank, so the length stays the same (CR LF gives two blanks)
// and comparing the result with the input tells whether there was any.
QString KVMailText::SemQuebras(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return result;
}

bool KVMailText::SomenteAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QByteArray KVMailText::CodificarCabecalho(const QString& text)
{
    const QString clean = SemQuebras(text);
    // Tested after the cleaning, so a tab alone does not force encoding; empty text leaves here
    // too.
    if (SomenteAscii(clean))
        return clean.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    // Whole characters only: a word never ends inside a UTF-8 sequence or a surrogate pair.
    for (qsizetype i = 0; i < clean.size();) {
        const qsizetype length = clean.at(i).isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
        const QByteArray bytes = clean.mid(i, length).toUtf8();
        // The word closes before the character that would pass the limit: 22 letters "é" take 44
        // bytes, the next would make 46, so it opens a new word.
        if (chunk.size() + bytes.size() > kBytesPorPalavra) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray result;
    for (const QByteArray& word : words) {
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return result;
}

QByteArray KVMailText::Mailbox(const QString& address, const QString& displayName)
{
    const QByteArray angle = '<' + SemQuebras(address).trimmed().toUtf8() + '>';
    const QString name = SemQuebras(displayName).trimmed();
    if (name.isEmpty())
        return angle;
    if (!SomenteAscii(name))
        return CodificarCabecalho(name) + ' ' + angle;
    QByteArray quoted = name.toLatin1();
    // Backslashes go first: in the other order, those added before the quotes would be doubled and
    // the quote would end the string early.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + "\" " + angle;
}

QByteArray KVMailText::Destinatarios(const QList<TKVMailAddress>& addresses)
{
    QList<QByteArray> mailboxes;
    for (const TKVMailAddress& entry : addresses) {
        const QStringList parts = Partes(entry.Address);
        // A name belongs to one address: an entry of several keeps none.
        if (parts.size() == 1 && !SemQuebras(entry.DisplayName).trimmed().isEmpty()) {
            mailboxes << Mailbox(parts.first(), entry.DisplayName);
            continue;
        }
        for (const QString& part : parts)
            mailboxes << part.toUtf8();
    }
    // Header lines stay short: a mailbox that would pass 76 characters starts a folded line.
    QByteArray result;
    qsizetype linha = 4;   // "To: "
    for (const QByteArray& mailbox : std::as_const(mailboxes)) {
        if (!result.isEmpty()) {
            // The 2 is the comma and blank: at 60 characters a mailbox of 14 still fits (76), one
            // of 15 folds.
            if (linha + 2 + mailbox.size() > 76) {
                result += ",\r\n ";
                linha = 1;
            } else {
                result += ", ";
                linha += 2;
            }
        }
        result += mailbox;
        // An encoded name may bring its own folds, so only what follows the last one counts: size
        // 100 with the line feed at index 76 leaves 23.
        const qsizetype quebra = mailbox.lastIndexOf('\n');
        linha = quebra < 0 ? linha + mailbox.size() : mailbox.size() - quebra - 1;
    }
    return result;
}

QByteArray KVMailText::ParametroRfc2231(const QString& text)
{
    // attr-char of RFC 2231: letters, digits and a few marks travel as they are.
    return "UTF-8''" + SemQuebras(text).toUtf8().toPercentEncoding("!#$&+^`|");
}
