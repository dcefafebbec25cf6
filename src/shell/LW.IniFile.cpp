/*
 * Parses INI text into one record per line and serves reads and writes from that list. The
 * constructor decodes the file and passes it to SetText, which fills FLines; ReadString and
 * WriteString find keys through FindKey, and Text joins the Raw strings again. Raw is what gets
 * written and Value is what gets read, so a change to a key must set both. The disk is untouched
 * until UpdateFile runs.
 */
#include "LW.IniFile.h"

#include "KV.IO.Seguro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString forces the conversion, which Qt otherwise delays; with auto here,
    // hasError would be asked before a byte was decoded.
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Files written by the Windows programs of the family are in the ANSI code page.
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi(data)) : QString::fromLatin1(data);
}
} // namespace

TLWIniFile::TLWIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells an unreadable file from a missing one. Both leave FLines empty, and saving after a
        // failed read would replace contents that were not seen.
        FLoaded = false;
        FErrorString = file.errorString();
        return;
    }
    SetText(decode(file.readAll()));
}

void TLWIniFile::SetText(const QString& text)
{
    FLines.clear();
    FLineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList rows = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "": dropping the last piece keeps Text from adding a blank
    // line at each rewrite. An empty text ends up with no lines.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    QString section;
    for (QString row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        TLine line;
        line.Raw = row;
        const QString trimmed = row.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            line.Kind = TLineKind::Section;
            line.Name = trimmed.mid(1, close - 1).trimmed();
            section = line.Name;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
            if (equals > 0 && !trimmed.left(equals).trimmed().isEmpty()) {
                line.Kind = TLineKind::Key;
                line.Name = trimmed.left(equals).trimmed();
                line.Value = trimmed.mid(equals + 1).trimmed();
            }
        }
        // A header is already its own section here, so WriteString can find a section that has no
        // keys yet.
        line.Section = section;
        FLines.append(line);
    }
}

QString TLWIniFile::Text() const
{
    QString text;
    for (const TLine& line : FLines)
        text += line.Raw + FLineBreak;
    return text;
}

int TLWIniFile::FindKey(const QString& section, const QString& ident) const
{
    for (int i = 0; i < FLines.size(); ++i) {
        const TLine& line = FLines.at(i);
        if (line.Kind == TLineKind::Key && sameName(line.Section, section) && sameName(line.Name, ident))
            return i;
    }
    return -1;
}

QString TLWIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const int i = FindKey(section, ident);
    return i < 0 ? defaultValue : FLines.at(i).Value;
}

void TLWIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    QString clean = value;
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const int existing = FindKey(section, ident);
    if (existing >= 0) {
        TLine& line = FLines[existing];
        // Trimmed as SetText would trim it, so a value reads the same now and after a reload.
        line.Value = clean.trimmed();
        line.Raw = line.Name + QLatin1Char('=') + clean;
        return;
    }

    TLine line;
    line.Kind = TLineKind::Key;
    line.Name = ident.trimmed();
    line.Value = clean.trimmed();
    line.Raw = line.Name + QLatin1Char('=') + clean;

    int after = -1;
    for (int i = 0; i < FLines.size(); ++i) {
        const TLine& l = FLines.at(i);
        // Blank lines and comments do not count, so the key lands above the gap before the next
        // header: with "[A]", "x=1", "", "[B]", after is 1 and the key goes in at 2.
        if (l.Kind != TLineKind::Other && sameName(l.Section, section))
            after = i;
    }
    if (after >= 0) {
        line.Section = FLines.at(after).Section;
        FLines.insert(after + 1, line);
        return;
    }

    if (!FLines.isEmpty() && !FLines.last().Raw.trimmed().isEmpty()) {
        TLine blank;
        blank.Section = FLines.last().Section;
        FLines.append(blank);
    }
    TLine header;
    header.Kind = TLineKind::Section;
    header.Name = section.trimmed();
    header.Raw = QLatin1Char('[') + header.Name + QLatin1Char(']');
    header.Section = header.Name;
    FLines.append(header);
    line.Section = header.Name;
    FLines.append(line);
}

bool TLWIniFile::UpdateFile()
{
    FErrorString.clear();
    const QFileInfo info(FFileName);
    if (!QDir().mkpath(info.absolutePath())) {
        FErrorString = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Beside it until whole, under the program's working name: a killed run's partial file goes.
    TKVSaveFile file(FFileName, false);
    // The chain stops at the first failure, so a partly written file is not put in place. Output
    // is UTF-8 even when the file was read as windows-1252.
    if (!file.Abrir(TKVSaveFile::ModoDoArquivo(FFileName)) || !file.Gravar(Text().toUtf8()) || !file.Concluir()) {
        FErrorString = file.Motivo();
        return false;
    }
    return true;
}
