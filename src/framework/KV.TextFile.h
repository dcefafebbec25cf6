#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

#include "KV.Windows.AlertList.h"

class QIODevice;
class TKVFieldList;

// Checks that bytes fed in pieces are valid UTF-8 (no overlong form, no surrogate, nothing above
// U+10FFFF), a sequence may straddle two pieces. Stops looking once a byte is invalid.
class TKVValidadorUtf8
{
public:
    void Alimentar(const char* dados, qsizetype tamanho);
    // True when every byte fed was valid and no sequence was left unfinished.
    bool Concluir();
    bool Valido() const { return FValido; }
    // Some byte fed was not ASCII.
    bool NaoAscii() const { return FNaoAscii; }

private:
    bool FValido = true;
    bool FNaoAscii = false;
    int FFaltam = 0;                 // continuation bytes the sequence under way still needs
    unsigned char FMinimo = 0x80;    // bounds of the next continuation byte
    unsigned char FMaximo = 0xBF;
};

// How the imports read a text file: UTF-8 when it starts with the byte-order mark, or when its
// bytes are valid UTF-8 and hold at least one non-ASCII sequence; otherwise Windows-1252 (text of
// ASCII alone reads the same either way).
struct TKVCodificacaoTexto
{
    bool Utf8 = false;
    bool Marca = false;   // it starts with the byte-order mark
};
// Decides it from the device's bytes from its position to the end, read in pieces: one
// non-ASCII sequence, or one invalid byte, may come on the last line of a large file, so no
// sample of its beginning can decide. Only what is read is kept, never the file.
TKVCodificacaoTexto KVDetectarCodificacao(QIODevice& dispositivo);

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

    // The name a clerk reads in the critiques: the header, or the name when there is none.
    QString Caption() const { return FieldHeader.trimmed().isEmpty() ? FieldName : FieldHeader; }

    QString FieldName;
    TTextFieldType FieldType;
    int FieldLen;
    QString FieldHeader;   // the field's caption (the descriptor's row label)
    bool OnlyNumeric;
    bool IsRequired = false;
    bool TruncateIfExceedLength = false;
};

class TTextFieldDef
{
public:
    QList<TTextField> Fields;
};

// A text file read line by line through a large buffer, in the encoding KVDetectarCodificacao
// finds (the byte-order mark is not part of the text); lines end in CR LF or LF. A line longer
// than MaxLineLength characters is never held whole: its first MaxLineLength characters are the
// line, LineTooLong() says so, and the rest of it is passed over unread up to the next line
// break, so a file without line breaks costs neither memory nor time. Files written through it
// are Windows-1252. Values of a line are checked against their definitions into the file's alert
// list.
class TKVTextFile
{
public:
    // Far above the longest line of any layout the imports read.
    static constexpr int MaxLineLength = 65536;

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
    // The line last read was longer than MaxLineLength: Line() holds its beginning only.
    bool LineTooLong() const { return FLineTooLong; }
    // The line last read ended in CR LF (not in LF alone, nor at the end of the file).
    bool LineEndedWithCrLf() const { return FLineCrLf; }

    // Raises EKVFileError "O arquivo não existe <name>" for a missing file in read mode. Any
    // other failure gives false, with OpenErrorCaption()/OpenErrorText() for the caller's box.
    bool Open();
    bool Eof() const;
    // The next line (header and, when asked, blank lines skipped; a first line over the bound
    // is never taken for the header); the empty text at the end.
    virtual QString ReadLine();
    // The next physical line into Line(), nothing skipped; false at the end of the file.
    bool ReadNextLine();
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
    // for the first missing column. A value holding a control character gets the error of
    // CheckControlCharacters and no other check.
    bool Validate(QStringList& values, const TTextFieldDef& fieldDefs);
    // The values of the definitions that hold a control character (KVControle), one error each naming
    // the field and the character's code: no file the system writes can carry one, so a value
    // stored with it would differ from what reaches the regulator. True when none does.
    bool CheckControlCharacters(const QStringList& values, const TTextFieldDef& fieldDefs);
    // The fields that name a line's record in the critique of a control character: the first
    // code field the layout has and holds a value, and the name field (KVControle::Registro).
    void NameRecordsBy(const QStringList& codeFields, const QString& nameField)
    {
        FRecordCodeFields = codeFields;
        FRecordNameField = nameField;
    }

protected:
    QString FLine;

private:
    bool ReadRawLine();
    bool FillBuffer();
    void SkipRestOfLine();
    // False, with its error added, when the value holds a control character.
    bool CheckControlCharacter(const TTextField& def, const QString& value, const QStringList& values,
                               const TTextFieldDef& fieldDefs);
    QString RecordName(const QStringList& values, const TTextFieldDef& fieldDefs) const;

    QStringList FRecordCodeFields;
    QString FRecordNameField;

    QFile FFile;
    double FBytesFile = -1;
    double FBytesRead = 0;
    int FCurrentLineNumber = 0;
    TKVAlertList FAlertList;
    QString FOpenErrorCaption;
    QString FOpenErrorText;
    bool FUtf8 = false;
    std::unique_ptr<QStringDecoder> FDecoder;
    const char16_t* FTabela = nullptr;   // a single-byte encoding's characters, by byte; null for the decoder
    QString FBuffer;          // decoded text not yet consumed, from FPos
    qsizetype FPos = 0;
    bool FLineTooLong = false;
    bool FLineCrLf = false;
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

// One non-blank line of a delimited file.
struct TKVLinhaCSV
{
    int Numero = 0;        // physical line number (a header and blank lines counted)
    QString Texto;         // the line as read, trimmed, without a byte-order mark
    QStringList Valores;   // its values, as the delimited file splits them
    // Why the line cannot be taken whatever its values say (a line longer than the reader's
    // bound: Texto is its first TKVLeitorCSV::InicioLinhaLonga characters and it has no
    // values); empty for a line to check.
    QString Critica;
};

// The one reader of the imports' delimited files: the encoding detected, a declared header and
// blank lines skipped, a byte-order mark left at the start of a line dropped, the values split by
// TKVDelimitedTextFile::FillFields (a quoted value may hold the delimiter, "" inside quotes is
// a quote, a line wholly between one pair of quotes is unwrapped). A quoted value may hold line
// breaks: the record then runs on over the following lines, joined with the breaks they had,
// until the quote closes. A record that would pass the line bound, or a quote still open at the
// end of the file, is a critique of the line that opened it, and the lines after it are read
// again as lines of their own. Needs no database.
class TKVLeitorCSV
{
public:
    explicit TKVLeitorCSV(bool primeiraLinhaCabecalho = false, QChar delimitador = QLatin1Char(';'));

    // Of a line longer than the bound, the text a record keeps: enough for a clerk to find the
    // line in the file, and a bounded cost for every rejected line that is kept.
    static constexpr int InicioLinhaLonga = 1000;

    // False with ErroAbertura() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo);
    const QString& ErroAbertura() const { return FErroAbertura; }
    // The next record; nullopt at the end of the file. Its values are split under the
    // definitions the file holds then (they decide how many empty values at the end are kept).
    // A line longer than the bound comes with Critica "Linha N: a linha tem mais de 65.536
    // caracteres"; one whose quote does not close, with CriticaAspasAbertas.
    std::optional<TKVLinhaCSV> Proxima();
    // The same into linha, whose strings are reused where no one else holds them (a reader of
    // many lines passes back one it is done with); false at the end of the file.
    bool Proxima(TKVLinhaCSV& linha);
    // The critique of a line longer than the bound.
    static QString CriticaLinhaLonga(int numero);
    // The critique of a line whose quoted value does not close before the end of the file
    // (fimDoArquivo) or within the line bound.
    static QString CriticaAspasAbertas(int numero, bool fimDoArquivo);
    // Splits the line again, after the definitions changed.
    void Separar(TKVLinhaCSV& linha);
    // Percentage of the file read.
    int PercentualLido() const { return FArquivo.GetReadParcent(); }

    // The delimited file underneath: its definitions and its check of values.
    TKVDelimitedTextFile& Arquivo() { return FArquivo; }
    const TKVDelimitedTextFile& Arquivo() const { return FArquivo; }

private:
    class TArquivo : public TKVDelimitedTextFile
    {
    public:
        void SetLine(const QString& line) { FLine = line; }
    };

    // A physical line of the file.
    struct TFisica
    {
        QString Texto;
        int Numero = 0;
        bool CrLf = false;
        bool Longa = false;
        qint64 Fim = 0;   // characters of the file up to the end of this line, breaks counted
    };
    bool LerFisica(TFisica& linha);
    bool LerDoArquivo(TFisica& linha);
    // The i-th line after the record's first: read ahead before, or read now and kept with them.
    const TFisica* Seguinte(size_t i);

    TArquivo FArquivo;
    bool FCabecalho = false;
    std::deque<TFisica> FDevolvidas;   // lines read ahead for a record that did not close
    int FAbertasAte = 0;   // the last line a refused quote was open at the end of
    qint64 FInicioProxima = 0;   // Fim of the line before the next one read from the file, its break counted
    QString FErroAbertura;
};
