#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <memory>

#include "KV.Windows.AlertList.h"

class TKVFieldList;

enum class TTextFieldType { ftString, ftDate, ftDecimal, ftInteger };

enum class TModeFile { tmfOpenRead, tmfOpenWrite, tmfOpenReadWrite };

// The definition of one column of a delimited line.
class TTextField
{
public:
    TTextField(const QString& fieldName, TTextFieldType fieldType, int fieldLen, bool onlyNumeric);

    // The one date check of date fields and of the field validators: the empty text when
    // canEmpty, otherwise a short date "dd/MM/yyyy" (blanks around it ignored) from 1900 on.
    static bool ValidDate(const QString& dateStr, bool canEmpty);

    QString FieldName;
    TTextFieldType FieldType;
    int FieldLen;
    QString FieldHeader;
    bool OnlyNumeric;
    bool IsRequired = false;
    bool TruncateIfExceedLength = false;
};

class TTextFieldDef
{
public:
    QList<TTextField> Fields;
};

// A text file read line by line through a large buffer: UTF-8 when it starts with a byte-order
// mark (kept at the start of the first line), Windows-1252 otherwise; lines end in CR LF or LF.
// Values of a line are checked against their definitions into the file's alert list.
class TKVTextFile
{
public:
    TKVTextFile();
    TKVTextFile(const QString& fileName, TModeFile mode);
    virtual ~TKVTextFile();
    TKVTextFile(const TKVTextFile&) = delete;
    TKVTextFile& operator=(const TKVTextFile&) = delete;

    QString FileName;
    TModeFile Mode = TModeFile::tmfOpenRead;
    bool SkipBlankLines = false;
    bool FirstLineIsHeader = false;
    int MaxLine = 0;
    bool HasError = false;

    const QString& Line() const { return FLine; }

    // Raises EKVFileError "O arquivo não existe <name>" for a missing file in read mode. Any
    // other failure gives false, with OpenErrorCaption()/OpenErrorText() for the caller's box.
    bool Open();
    bool Eof() const;
    // The next line (header and, when asked, blank lines skipped); the empty text at the end.
    virtual QString ReadLine();
    // Writes the text and a line break; raises EKVFileError on failure.
    virtual void WriteLine(const QString& value);
    void Close();

    int GetReadParcent() const;
    int GetCurrentLineNumber() const { return FCurrentLineNumber; }
    TKVAlertList& GetAlertList() { return FAlertList; }
    const TKVAlertList& GetAlertList() const { return FAlertList; }
    const QString& OpenErrorCaption() const { return FOpenErrorCaption; }
    const QString& OpenErrorText() const { return FOpenErrorText; }

    // Checks value i against definition i (see the messages in the implementation); values of
    // integer, decimal and truncated text columns are replaced by their corrected form. True
    // only when no alert was added. A line with fewer values than definitions gets one error
    // for the first missing column.
    bool Validate(QStringList& values, const TTextFieldDef& fieldDefs);

protected:
    QString FLine;

private:
    bool ReadRawLine();
    bool FillBuffer();

    QFile FFile;
    double FBytesFile = -1;
    double FBytesRead = 0;
    int FCurrentLineNumber = 0;
    TKVAlertList FAlertList;
    QString FOpenErrorCaption;
    QString FOpenErrorText;
    bool FUtf8 = false;
    std::unique_ptr<QStringDecoder> FDecoder;
    QString FBuffer;          // decoded text not yet consumed, from FPos
    qsizetype FPos = 0;
    bool FSourceDone = true;
    QByteArray FRaw;
};

// A delimited file (";" by default): each line read is split into values(), strict delimiting,
// a field starting with a double quote may hold the delimiter.
class TKVDelimitedTextFile : public TKVTextFile
{
public:
    TKVDelimitedTextFile();

    QChar Delimiter = QLatin1Char(';');
    bool AutomaticFillFields = true;

    QString ReadLine() override;
    QString FillFields();
    QStringList& values() { return FValues; }
    const QStringList& values() const { return FValues; }
    int FieldsCount() const { return FFieldsCount; }
    TTextFieldDef& fieldDefs() { return FFieldDefs; }
    const TTextFieldDef& fieldDefs() const { return FFieldDefs; }

    // Rebuilds the definitions from the layout's column names, each described by the field
    // list's descriptor of that name (raises the field list's error for a name it lacks).
    void FillTextFieldDef(const TKVFieldList& FieldList, const QStringList& ArrayFields);

private:
    void SetValue(int index, QStringView text);

    QStringList FValues;
    int FFieldsCount = 0;
    TTextFieldDef FFieldDefs;
};
