#pragma once

#include <QList>
#include <QString>

// A Windows-style INI file held in memory: section and key names match without regard to
// case, values are kept byte for byte (backslashes included), and rewriting keeps every line
// it did not change (comments, unknown sections and keys, blank lines). UpdateFile writes the
// whole file atomically, so a failed write leaves the old file as it was.
class TLWIniFile
{
public:
    // Reads the file when it exists; a missing file is an empty INI.
    explicit TLWIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    // False when the file exists but could not be read (see ErrorString).
    bool Loaded() const { return FLoaded; }
    const QString& ErrorString() const { return FErrorString; }

    // The value of the first key of that name in the first section of that name.
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Replaces the key's value in place, or adds the key at the end of its section (the section
    // at the end of the file). Line breaks in the value become blanks: one key is one line.
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // Writes the text to the file (creating its folder); false with ErrorString on failure.
    bool UpdateFile();
    // The file's text as UpdateFile writes it.
    QString Text() const;
    // Replaces the contents with an INI text (as read from a file).
    void SetText(const QString& text);

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine
    {
        TLineKind Kind = TLineKind::Other;
        QString Raw;      // the line as read or as last written
        QString Name;     // section name or key name
        QString Value;    // key value
        QString Section;  // the section a key or other line belongs to ("" before the first)
    };

    int FindKey(const QString& section, const QString& ident) const;

    QString FFileName;
    QList<TLine> FLines;
    QString FLineBreak = QStringLiteral("\n");
    bool FLoaded = true;
    QString FErrorString;
};
