#include "KV.TextFile.h"

#include "KV.Controle.h"

#include "KV.Data.Field.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kChunk = 1 << 20;   // bytes read at a time
const QString kBreak = QStringLiteral("\r\n");

// Copies a view into a string, reusing the string's buffer when it is not shared.
void AssignView(QString& target, QStringView text)
{
    // A string someone else holds (the line last read, kept by its record) would be copied
    // before being written over: a new one costs one copy.
    if (!text.isEmpty() && !target.isDetached()) {
        target = text.toString();
        return;
    }
    if (target.size() != text.size())
        target.resize(text.size());
    if (!text.isEmpty())
        std::memcpy(target.data(), text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
}

// The position of the first c in p from `de` on, before n; n when there is none.
qsizetype Procurar(const char16_t* p, qsizetype de, qsizetype n, char16_t c)
{
#ifdef __SSE2__
    const __m128i alvo = _mm_set1_epi16(static_cast<short>(c));
    for (; de + 8 <= n; de += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + de));
        if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi16(v, alvo)))
            return de + (__builtin_ctz(static_cast<unsigned>(m)) >> 1);
    }
#endif
    while (de < n && p[de] != c)
        ++de;
    return de;
}

// Windows-1252 is one character per byte without state: the engine's decoder is asked once for
// each byte, and a file is then decoded by table, several times faster than the decoder's own
// loop. Null when the decoder is missing or gives other than one code unit for some byte (a
// byte it cannot map gives the replacement character, in the table as in the decoder).
const char16_t* TabelaWindows1252()
{
    static const std::optional<std::array<char16_t, 256>> tabela = []() -> std::optional<std::array<char16_t, 256>> {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder("windows-1252");
            if (!decoder.isValid())
                return std::nullopt;
            const char byte = static_cast<char>(b);
            const QString texto = decoder(QByteArrayView(&byte, 1));
            if (texto.size() != 1)
                return std::nullopt;
            t[static_cast<size_t>(b)] = texto.at(0).unicode();
        }
        return t;
    }();
    return tabela ? tabela->data() : nullptr;
}

// Appends the decoded bytes at out; the end of what was written.
QChar* Decodificar(QStringDecoder& decoder, const char16_t* tabela, QChar* out, QByteArrayView bytes)
{
    if (!tabela)
        return decoder.appendToBuffer(out, bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* o = reinterpret_cast<char16_t*>(out);
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes of ASCII, most of a file, are widened as they are.
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            if (_mm_movemask_epi8(v) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
                i += 16;
                continue;
            }
        }
#endif
        o[i] = tabela[b[i]];
        ++i;
    }
    return out + n;
}

// 01/01/1900, the first day a date field accepts.
const TDate kPrimeiroDia = KVDate::FromQDate(QDate(1900, 1, 1));

} // namespace

void TKVValidadorUtf8::Alimentar(const char* dados, qsizetype tamanho)
{
    const auto* p = reinterpret_cast<const unsigned char*>(dados);
    qsizetype i = 0;
    while (FValido && i < tamanho) {
        if (FFaltam > 0) {
            const unsigned char c = p[i++];
            if (c < FMinimo || c > FMaximo) {
                FValido = false;
                return;
            }
            FMinimo = 0x80;
            FMaximo = 0xBF;
            --FFaltam;
            continue;
        }
        // Most of a register is ASCII: eight bytes at a time.
        while (i + 8 <= tamanho) {
            quint64 bloco;
            std::memcpy(&bloco, p + i, sizeof bloco);
            if (bloco & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= tamanho)
            return;
        const unsigned char c = p[i++];
        if (c < 0x80)
            continue;
        FNaoAscii = true;
        FMinimo = 0x80;
        FMaximo = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            FFaltam = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            FFaltam = 2;
            if (c == 0xE0)
                FMinimo = 0xA0;   // shorter forms are overlong
            else if (c == 0xED)
                FMaximo = 0x9F;   // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            FFaltam = 3;
            if (c == 0xF0)
                FMinimo = 0x90;
            else if (c == 0xF4)
                FMaximo = 0x8F;   // nothing above U+10FFFF
        } else {
            FValido = false;
        }
    }
}

bool TKVValidadorUtf8::Concluir()
{
    if (FFaltam > 0)
        FValido = false;
    return FValido;
}

TKVCodificacaoTexto KVDetectarCodificacao(QIODevice& dispositivo)
{
    TKVCodificacaoTexto resultado;
    QByteArray pedaco = dispositivo.read(3);
    if (pedaco == QByteArrayLiteral("\xEF\xBB\xBF")) {
        resultado.Utf8 = resultado.Marca = true;
        return resultado;
    }
    TKVValidadorUtf8 validador;
    validador.Alimentar(pedaco.constData(), pedaco.size());
    pedaco.resize(kChunk);
    while (validador.Valido()) {
        const qint64 lidos = dispositivo.read(pedaco.data(), kChunk);
        if (lidos <= 0)
            break;
        validador.Alimentar(pedaco.constData(), lidos);
    }
    resultado.Utf8 = validador.Concluir() && validador.NaoAscii();
    return resultado;
}

bool TTextField::ValidDate(const QString& dateStr, bool canEmpty)
{
    if (canEmpty && KVString::Empty(dateStr))
        return true;
    // The reading passes over the blanks around the date and its parts.
    TDate value = 0;
    return KVDate::TryStrToDate(dateStr, value) && value >= kPrimeiroDia;
}

TTextField::TTextField(const QString& fieldName, TTextFieldType fieldType, int fieldLen, bool onlyNumeric)
    : FieldName(fieldName), FieldType(fieldType), FieldLen(fieldLen), OnlyNumeric(onlyNumeric)
{
}

// ---------------------------------------------------------------------------------------------
// TKVTextFile

TKVTextFile::TKVTextFile() = default;

TKVTextFile::TKVTextFile(const QString& fileName, TModeFile mode) : FileName(fileName), Mode(mode)
{
}

TKVTextFile::~TKVTextFile()
{
    Close();
}

bool TKVTextFile::Open()
{
    const QFileInfo info(FileName);
    if (Mode == TModeFile::tmfOpenRead && !info.exists())
        throw EKVFileError(QStringLiteral("O arquivo não existe ") + FileName);
    FBytesRead = 0;
    FBytesFile = info.exists() ? static_cast<double>(info.size()) : -1;
    FOpenErrorCaption.clear();
    FOpenErrorText.clear();

    FUtf8 = false;
    if (info.exists() && Mode == TModeFile::tmfOpenRead) {
        QFile probe(FileName);
        if (probe.open(QIODevice::ReadOnly))
            FUtf8 = KVDetectarCodificacao(probe).Utf8;
    }
    FFile.setFileName(FileName);
    const QIODevice::OpenMode mode = Mode == TModeFile::tmfOpenRead ? QIODevice::ReadOnly
                                     : Mode == TModeFile::tmfOpenWrite
                                         ? QIODevice::WriteOnly | QIODevice::Truncate
                                         : QIODevice::ReadWrite | QIODevice::Truncate;
    if (!FFile.open(mode)) {
        FOpenErrorCaption = QStringLiteral("Não foi possível abrir o arquivo");
        FOpenErrorText = QStringLiteral("Não foi possível abrir o arquivo. Verifique se ele não está aberto.") + kBreak
                         + kBreak + QStringLiteral("Arquivo: ") + FileName + kBreak + FFile.errorString();
        return false;
    }
    FTabela = nullptr;
    if (FUtf8)
        // The decoder skips the byte-order mark: it is no part of the first line.
        FDecoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
    else {
        FDecoder = std::make_unique<QStringDecoder>("windows-1252");
        if (!FDecoder->isValid())
            FDecoder = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
        else
            FTabela = TabelaWindows1252();
    }
    FBuffer.clear();
    FPos = 0;
    FSourceDone = Mode == TModeFile::tmfOpenWrite;
    if (!FSourceDone)
        FillBuffer();
    return true;
}

bool TKVTextFile::FillBuffer()
{
    if (FSourceDone)
        return false;
    if (FPos > 0) {
        FBuffer.remove(0, FPos);
        FPos = 0;
    }
    FRaw.resize(kChunk);
    const qint64 got = FFile.read(FRaw.data(), kChunk);
    if (got < 0)
        throw EKVFileError(QStringLiteral("Falha ao ler o arquivo ") + FileName + QStringLiteral(": ")
                           + FFile.errorString());
    if (got > 0) {
        const QByteArrayView bytes(FRaw.constData(), got);
        const qsizetype old = FBuffer.size();
        FBuffer.resize(old + FDecoder->requiredSpace(got));
        QChar* end = Decodificar(*FDecoder, FTabela, FBuffer.data() + old, bytes);
        FBuffer.resize(end - FBuffer.constData());
    }
    if (got < kChunk || FFile.atEnd())
        FSourceDone = true;
    return got > 0;
}

bool TKVTextFile::ReadRawLine()
{
    FLineTooLong = false;
    FLineCrLf = false;
    qsizetype from = FPos;   // the text before it holds no line break
    for (;;) {
        const qsizetype nl = FBuffer.indexOf(QLatin1Char('\n'), from);
        if (nl < 0 && !FSourceDone && FBuffer.size() - FPos > MaxLineLength + 1) {
            // No break within the bound (one more for a CR that ends it): the line's beginning
            // is all that is kept of it.
            FLineTooLong = true;
            AssignView(FLine, QStringView(FBuffer).mid(FPos, MaxLineLength));
            FBytesRead += static_cast<double>(FBuffer.size() - FPos);
            FBuffer.clear();
            FPos = 0;
            SkipRestOfLine();
            return true;
        }
        if (nl >= 0 || FSourceDone) {
            const qsizetype end = nl >= 0 ? nl : FBuffer.size();
            if (nl < 0 && FPos >= end)
                return false;
            qsizetype stop = end;
            FLineCrLf = nl >= 0 && stop > FPos && FBuffer.at(stop - 1) == QLatin1Char('\r');
            if (FLineCrLf)
                --stop;
            FLineTooLong = stop - FPos > MaxLineLength;
            AssignView(FLine, QStringView(FBuffer).mid(FPos, std::min<qsizetype>(stop - FPos, MaxLineLength)));
            if (FLineTooLong)
                FBytesRead += static_cast<double>(stop - FPos - FLine.size());
            FPos = nl >= 0 ? nl + 1 : end;
            return true;
        }
        // Searched already: a long line is not searched again each time the buffer grows.
        const qsizetype searched = FBuffer.size() - FPos;
        FillBuffer();
        from = FPos + searched;
    }
}

void TKVTextFile::SkipRestOfLine()
{
    // A line break is byte 0x0A in UTF-8 and Windows-1252 alike, and no UTF-8 sequence holds
    // it: the bytes are searched without decoding them, and decoding starts afresh after it.
    while (!FSourceDone) {
        FRaw.resize(kChunk);
        const qint64 got = FFile.read(FRaw.data(), kChunk);
        if (got < 0)
            throw EKVFileError(QStringLiteral("Falha ao ler o arquivo ") + FileName + QStringLiteral(": ")
                               + FFile.errorString());
        if (got < kChunk || FFile.atEnd())
            FSourceDone = true;
        const auto* begin = FRaw.constData();
        const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', static_cast<size_t>(got)));
        if (!nl) {
            FBytesRead += static_cast<double>(got);
            continue;
        }
        FBytesRead += static_cast<double>(nl - begin);
        FDecoder->resetState();
        const QByteArrayView rest(nl + 1, begin + got - (nl + 1));
        FBuffer.resize(FDecoder->requiredSpace(rest.size()));
        QChar* end = Decodificar(*FDecoder, FTabela, FBuffer.data(), rest);
        FBuffer.resize(end - FBuffer.constData());
        FPos = 0;
        return;
    }
}

bool TKVTextFile::Eof() const
{
    return FSourceDone && FPos >= FBuffer.size();
}

bool TKVTextFile::ReadNextLine()
{
    if (!ReadRawLine()) {
        FLine.clear();
        return false;
    }
    FBytesRead += static_cast<double>(FLine.size()) + 2;
    ++FCurrentLineNumber;
    return true;
}

QString TKVTextFile::ReadLine()
{
    while (ReadNextLine()) {
        // A first line over the bound is no header a clerk wrote (a file without line breaks,
        // or one of another kind): it gets the critique of any overlong line.
        if (FirstLineIsHeader && FCurrentLineNumber == 1 && !FLineTooLong)
            continue;
        if (SkipBlankLines && !FLineTooLong && KVString::Empty(FLine))
            continue;
        return FLine;
    }
    // The end came while skipping: nothing is returned as data.
    FLine.clear();
    return FLine;
}

void TKVTextFile::WriteLine(const QString& value)
{
    QStringEncoder encoder = FUtf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder("windows-1252");
    const QByteArray bytes = encoder(value + kBreak);
    if (!FFile.isOpen() || FFile.write(bytes) != bytes.size())
        throw EKVFileError(QStringLiteral("Falha ao gravar o arquivo ") + FileName + QStringLiteral(": ")
                           + FFile.errorString());
}

void TKVTextFile::Close()
{
    if (FFile.isOpen())
        FFile.close();
    FBuffer.clear();
    FPos = 0;
    FSourceDone = true;
}

int TKVTextFile::GetReadParcent() const
{
    if (FBytesFile <= 0)
        return 0;
    return static_cast<int>(FBytesRead / FBytesFile * 100);
}

bool TKVTextFile::Validate(QStringList& values, const TTextFieldDef& fieldDefs)
{
    FAlertList.Clear();
    bool result = true;
    const auto addAlert = [this](TAlertType type, const QString& text, const QString& field, const QString& content) {
        auto alert = std::make_unique<TKVAlert>(type, text);
        alert->Field = field;
        alert->Content = content;
        FAlertList.AddAlert(std::move(alert));
    };
    for (int i = 0; i < fieldDefs.Fields.size(); ++i) {
        const TTextField& def = fieldDefs.Fields.at(i);
        if (i >= values.size()) {
            // A short line: the rest of its columns are missing, the line is rejected.
            addAlert(TAlertType::atError,
                     QStringLiteral("O campo ") + def.Caption() + QStringLiteral(" não foi informado: a linha tem ")
                         + QString::number(values.size()) + QStringLiteral(" coluna(s), são esperadas ")
                         + QString::number(fieldDefs.Fields.size()) + QLatin1Char('.'),
                     def.FieldName, QString());
            return false;
        }
        // Before the blank test: a control character counts as a blank there.
        if (!CheckControlCharacter(def, values.at(i), values, fieldDefs)) {
            result = false;
            continue;
        }
        QString& value = values[i];
        // A value is blank mostly when empty; the others are seen at their first character.
        if (!def.IsRequired && (value.isEmpty() || (value.front().unicode() <= 32 && KVString::Empty(value))))
            continue;
        switch (def.FieldType) {
        case TTextFieldType::ftInteger:
            // Most values have no blanks to trim: the string is then left as it is.
            if (!value.isEmpty() && (value.front().unicode() <= 32 || value.back().unicode() <= 32))
                value = KVString::Trim(value);
            if (!KVString::IsNumeric(value)) {
                addAlert(TAlertType::atError,
                         QStringLiteral("O campo ") + def.Caption() + QStringLiteral(" deve conter somente números de 0 a 9.")
                             + kBreak + QStringLiteral("Valor informado: ") + value,
                         def.FieldName, value);
                result = false;
            }
            continue;
        case TTextFieldType::ftDecimal: {
            QString digits = value;
            digits.remove(QLatin1Char(',')).remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('+'));
            if (!KVString::IsNumeric(KVString::Trim(digits))) {
                addAlert(TAlertType::atError,
                         QStringLiteral("O campo ") + def.Caption() + QStringLiteral(" deve conter somente números de 0 a 9")
                             + kBreak + QStringLiteral("Valor informado:  ") + value,
                         def.FieldName, value);
                result = false;
            } else {
                value = KVString::CorrigirDecimal(value);
            }
            continue;
        }
        case TTextFieldType::ftDate:
            if (!TTextField::ValidDate(value, true)) {
                addAlert(TAlertType::atError,
                         QStringLiteral("O campo ") + def.Caption() + QStringLiteral(" não contém uma data válida.") + kBreak
                             + QStringLiteral("Valor informado: ") + value,
                         def.FieldName, value);
                result = false;
            }
            continue;
        case TTextFieldType::ftString: break;
        }
        if (def.OnlyNumeric && !KVString::IsNumeric(value)) {
            addAlert(TAlertType::atError,
                     QStringLiteral("O campo ") + def.Caption()
                         + QStringLiteral(" deve conter apenas caracteres alfanuméricos.") + kBreak
                         + QStringLiteral("Informado: ") + value,
                     def.FieldName, value);
            result = false;
            continue;
        }
        if (value.size() > def.FieldLen && def.TruncateIfExceedLength) {
            const QString cut = value.left(def.FieldLen);
            addAlert(TAlertType::atWarning,
                     QStringLiteral("O valor informado para o campo ") + def.Caption()
                         + QStringLiteral(" contém um tamanho maior que o permitido. Portanto será considerado somente até o "
                                          "tamanho máximo permitido.")
                         + kBreak + QStringLiteral("Informado: ") + value + QStringLiteral("    considerado: ") + cut,
                     def.FieldName, value);
            value = cut;
            result = false;
        }
    }
    return result;
}

bool TKVTextFile::CheckControlCharacters(const QStringList& values, const TTextFieldDef& fieldDefs)
{
    FAlertList.Clear();
    bool result = true;
    const qsizetype n = std::min<qsizetype>(values.size(), fieldDefs.Fields.size());
    for (qsizetype i = 0; i < n; ++i)
        result = CheckControlCharacter(fieldDefs.Fields.at(i), values.at(i), values, fieldDefs) && result;
    return result;
}

QString TKVTextFile::RecordName(const QStringList& values, const TTextFieldDef& fieldDefs) const
{
    const auto valueOf = [&](const QString& field) {
        for (qsizetype i = 0; i < fieldDefs.Fields.size() && i < values.size(); ++i)
            if (fieldDefs.Fields.at(i).FieldName == field)
                return values.at(i);
        return QString();
    };
    QString code;
    for (const QString& field : FRecordCodeFields) {
        code = valueOf(field);
        if (!KVControle::Visivel(code).trimmed().isEmpty())
            break;
    }
    return KVControle::Registro(code, FRecordNameField.isEmpty() ? QString() : valueOf(FRecordNameField));
}

bool TKVTextFile::CheckControlCharacter(const TTextField& def, const QString& value, const QStringList& values,
                                        const TTextFieldDef& fieldDefs)
{
    const int code = KVControle::Primeiro(value);
    if (code < 0)
        return true;
    auto alert = std::make_unique<TKVAlert>(TAlertType::atError,
                                            KVControle::Critica(RecordName(values, fieldDefs), def.Caption(), code));
    alert->Field = def.FieldName;
    alert->Content = value;
    FAlertList.AddAlert(std::move(alert));
    return false;
}

// ---------------------------------------------------------------------------------------------
// TKVDelimitedTextFile

TKVDelimitedTextFile::TKVDelimitedTextFile() = default;

QString TKVDelimitedTextFile::ReadLine()
{
    TKVTextFile::ReadLine();
    // A line cut at the bound has no values to split: they would be a part of them.
    if (LineTooLong()) {
        FValues.clear();
        return FLine;
    }
    if (AutomaticFillFields)
        return FillFields();
    return FLine;
}

// Inline: it runs for every value of every line.
[[gnu::always_inline]] inline void TKVDelimitedTextFile::SetValue(int index, QStringView text)
{
    if (index < FValues.size())
        AssignView(FValues[index], text);
    else
        FValues.append(text.toString());
}

QString TKVDelimitedTextFile::FillFields()
{
    QStringView line(FLine);
    // A line wholly between one pair of quotes (none inside) loses that pair.
    if (line.size() >= 2 && line.front() == QLatin1Char('"') && line.back() == QLatin1Char('"')
        && !line.mid(1, line.size() - 2).contains(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);

    const QChar delimiter = Delimiter;
    const QChar quote = QLatin1Char('"');
    int count = 0;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (n > 0) {
        if (i < n && line[i] == quote) {
            // Quoted field: up to the closing quote, a doubled quote standing for one.
            QString text;
            ++i;
            while (i < n) {
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        text += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += line[i++];
            }
            SetValue(count++, text);
            if (i >= n)
                break;
            if (line[i] == delimiter) {
                ++i;
                if (i >= n) {
                    SetValue(count++, QStringView());
                    break;
                }
            }
            continue;   // text right after the closing quote starts a field of its own
        }
        // Fields are short: an inline scan costs less than a search call for each.
        const qsizetype j = Procurar(line.utf16(), i, n, delimiter.unicode());
        if (j >= n) {
            SetValue(count++, line.mid(i));
            break;
        }
        SetValue(count++, line.mid(i, j - i));
        i = j + 1;
        if (i >= n) {
            SetValue(count++, QStringView());
            break;
        }
    }

    if (FFieldsCount > 0) {
        while (count > FFieldsCount && FValues.at(count - 1).isEmpty())
            --count;
    }
    while (FValues.size() > count)
        FValues.removeLast();

    if (FFieldsCount > 0) {
        bool onlyDelimiters = true;
        for (const QChar c : std::as_const(FLine))
            if (c != delimiter && c.unicode() > 32) {
                onlyDelimiters = false;
                break;
            }
        if (onlyDelimiters)
            return QString();
    }
    return FLine;
}

void TKVDelimitedTextFile::FillTextFieldDef(const TKVFieldList& FieldList, const QStringList& ArrayFields)
{
    FFieldDefs.Fields.clear();
    FFieldsCount = 0;
    for (const QString& name : ArrayFields) {
        ++FFieldsCount;
        const std::unique_ptr<TKVField> field = FieldList.FieldByName(name);
        if (!field)
            throw EKVException(QStringLiteral("Método FindField(). Nome de Campo informado não foi encontrado: ")
                               + KVString::Trim(name));
        TTextFieldType type = TTextFieldType::ftString;
        switch (field->FieldType) {
        case TKVFieldType::ftInteger: type = TTextFieldType::ftInteger; break;
        case TKVFieldType::ftDecimal: type = TTextFieldType::ftDecimal; break;
        case TKVFieldType::ftDate: type = TTextFieldType::ftDate; break;
        default: type = TTextFieldType::ftString; break;   // other kinds are checked as text
        }
        TTextField def(field->FieldName, type, field->Length, field->OnlyNumeric);
        def.FieldHeader = field->RowLabel;
        def.IsRequired = field->IsRequired;
        def.TruncateIfExceedLength = field->TruncateIfExceedLength;
        FFieldDefs.Fields.append(def);
    }
}

// ---------------------------------------------------------------------------------------------
// TKVLeitorCSV

namespace {

// Follows the quoting of TKVDelimitedTextFile::FillFields over a record fed in pieces: whether
// a quoted value is still open at the end of what was fed.
class TAspasDoRegistro
{
public:
    explicit TAspasDoRegistro(QChar delimitador) : FDelimitador(delimitador) {}

    void Alimentar(QStringView texto)
    {
        const char16_t aspas = u'"';
        const char16_t delimitador = FDelimitador.unicode();
        const char16_t* p = texto.utf16();
        const qsizetype n = texto.size();
        qsizetype i = 0;
        while (i < n) {
            switch (FEstado) {
            case TEstado::NaoCitado: {
                // Only the delimiter ends an unquoted value: the run up to it is searched at once.
                const qsizetype j = Procurar(p, i, n, delimitador);
                if (j >= n)
                    return;
                FEstado = TEstado::InicioCampo;
                i = j + 1;
                continue;
            }
            case TEstado::Citado: {
                // Inside quotes only a quote matters (a record of stray quotes is all such runs).
                const qsizetype j = Procurar(p, i, n, aspas);
                if (j >= n)
                    return;
                FEstado = TEstado::AposAspas;
                i = j + 1;
                continue;
            }
            case TEstado::AposAspas:
                // After a quote inside quotes, a second one is a quote of the value (back inside);
                // any other character closes the value and, as the splitting does, starts a field
                // unless it is the delimiter: the same steps as at a field's start.
            case TEstado::InicioCampo: {
                const char16_t c = p[i++];
                FEstado = c == aspas ? TEstado::Citado : c == delimitador ? TEstado::InicioCampo : TEstado::NaoCitado;
                continue;
            }
            }
        }
    }
    bool Aberto() const { return FEstado == TEstado::Citado; }
    // Inside a quoted value, as after its opening quote.
    void Abrir() { FEstado = TEstado::Citado; }

private:
    enum class TEstado { InicioCampo, NaoCitado, Citado, AposAspas };
    QChar FDelimitador;
    TEstado FEstado = TEstado::InicioCampo;
};

} // namespace

TKVLeitorCSV::TKVLeitorCSV(bool primeiraLinhaCabecalho, QChar delimitador) : FCabecalho(primeiraLinhaCabecalho)
{
    FArquivo.Delimiter = delimitador;
    // The header and blank lines are records here, not lines: a quoted value may run over
    // lines, blank ones included.
    FArquivo.FirstLineIsHeader = false;
    FArquivo.SkipBlankLines = false;
    FArquivo.AutomaticFillFields = false;
}

bool TKVLeitorCSV::Abrir(const QString& nomeArquivo)
{
    FErroAbertura.clear();
    FArquivo.FileName = nomeArquivo;
    if (!QFileInfo::exists(nomeArquivo)) {
        FErroAbertura = QStringLiteral("O arquivo não existe ") + nomeArquivo;
        return false;
    }
    if (!FArquivo.Open()) {
        FErroAbertura = FArquivo.OpenErrorText();
        return false;
    }
    return true;
}

bool TKVLeitorCSV::LerFisica(TFisica& linha)
{
    if (!FDevolvidas.empty()) {
        linha = std::move(FDevolvidas.front());
        FDevolvidas.pop_front();
        return true;
    }
    return LerDoArquivo(linha);
}

bool TKVLeitorCSV::LerDoArquivo(TFisica& linha)
{
    if (!FArquivo.ReadNextLine())
        return false;
    linha.Texto = FArquivo.Line();
    linha.Numero = FArquivo.GetCurrentLineNumber();
    linha.CrLf = FArquivo.LineEndedWithCrLf();
    linha.Longa = FArquivo.LineTooLong();
    linha.Fim = FInicioProxima + linha.Texto.size();
    FInicioProxima = linha.Fim + (linha.CrLf ? 2 : 1);
    return true;
}

const TKVLeitorCSV::TFisica* TKVLeitorCSV::Seguinte(size_t i)
{
    if (i < FDevolvidas.size())
        return &FDevolvidas[i];
    TFisica linha;
    if (!LerDoArquivo(linha))
        return nullptr;
    FDevolvidas.push_back(std::move(linha));
    return &FDevolvidas.back();
}

std::optional<TKVLinhaCSV> TKVLeitorCSV::Proxima()
{
    TKVLinhaCSV linha;
    if (!Proxima(linha))
        return std::nullopt;
    return linha;
}

bool TKVLeitorCSV::Proxima(TKVLinhaCSV& linha)
{
    const QChar delimitador = FArquivo.Delimiter;
    for (;;) {
        TFisica fisica;
        if (!LerFisica(fisica))
            return false;
        linha.Numero = fisica.Numero;
        QString texto = std::move(fisica.Texto);
        // A mark left inside the text (files joined together) is no character of the line.
        if (!texto.isEmpty() && (texto.front() == QChar(0xFEFF) || texto.front() == QChar(0xFFFE)))
            texto.remove(0, 1);
        // A line cut at the bound is no header and is not known to be blank.
        if (fisica.Longa) {
            linha.Texto = texto.left(InicioLinhaLonga).trimmed();
            linha.Valores.clear();
            linha.Critica = CriticaLinhaLonga(linha.Numero);
            return true;
        }
        TAspasDoRegistro aspas(delimitador);
        qsizetype inicio = 0;   // the record is split trimmed
        while (inicio < texto.size() && texto.at(inicio).isSpace())
            ++inicio;
        aspas.Alimentar(QStringView(texto).mid(inicio));
        if (aspas.Aberto()) {
            // The quoted value runs on: the next lines join it, each with the break it had. They
            // stay where the lines read ahead are kept until the quote closes: a record refused
            // gives them back by leaving them there, and keeps its first line alone.
            size_t seguintes = 0;
            // A quote refused before stayed open at the end of every line up to FAbertasAte: this
            // record, open at the end of one of them, is in the same state there and stays open
            // as far, so those lines are not followed again (each line of a file of stray quotes
            // would cost the whole bound).
            if (fisica.Numero < FAbertasAte && !FDevolvidas.empty()) {
                seguintes = std::min<size_t>(size_t(FAbertasAte - FDevolvidas.front().Numero + 1), FDevolvidas.size());
                aspas.Abrir();
            }
            bool crLf = seguintes > 0 ? FDevolvidas[seguintes - 1].CrLf : fisica.CrLf;
            QString critica;
            while (aspas.Aberto()) {
                const TFisica* proxima = Seguinte(seguintes);
                if (!proxima) {
                    critica = CriticaAspasAbertas(linha.Numero, true);
                    break;
                }
                if (proxima->Longa || texto.size() + (proxima->Fim - fisica.Fim) > TKVTextFile::MaxLineLength) {
                    critica = CriticaAspasAbertas(linha.Numero, false);
                    break;
                }
                aspas.Alimentar(crLf ? QStringView(u"\r\n") : QStringView(u"\n"));
                aspas.Alimentar(proxima->Texto);
                crLf = proxima->CrLf;
                ++seguintes;
            }
            if (!critica.isEmpty()) {
                // Only the line that opened the quote is refused: a stray quote swallows no
                // line after it.
                FAbertasAte = seguintes > 0 ? FDevolvidas[seguintes - 1].Numero : linha.Numero;
                linha.Texto = std::move(texto).trimmed();
                linha.Valores.clear();
                linha.Critica = critica;
                return true;
            }
            bool quebraCrLf = fisica.CrLf;
            for (size_t k = 0; k < seguintes; ++k) {
                texto += quebraCrLf ? QStringView(u"\r\n") : QStringView(u"\n");
                texto += FDevolvidas.front().Texto;
                quebraCrLf = FDevolvidas.front().CrLf;
                FDevolvidas.pop_front();
            }
        }
        if (FCabecalho && linha.Numero == 1)
            continue;
        texto = std::move(texto).trimmed();
        // A line of delimiters and blanks alone (a spreadsheet's empty row) is a blank line.
        if (std::all_of(texto.cbegin(), texto.cend(), [delimitador](QChar c) { return c == delimitador || c.unicode() <= 32; }))
            continue;
        linha.Texto = std::move(texto);
        linha.Critica.clear();
        Separar(linha);
        return true;
    }
}

namespace {

// The line bound as the critiques write it ("65.536"): every refused line of a large file names
// it, so it is formatted once.
const QString& LimiteEscrito()
{
    static const QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TKVTextFile::MaxLineLength);
    return texto;
}

} // namespace

QString TKVLeitorCSV::CriticaLinhaLonga(int numero)
{
    return QStringLiteral("Linha ") + QString::number(numero) + QStringLiteral(": a linha tem mais de ") + LimiteEscrito()
           + QStringLiteral(" caracteres");
}

QString TKVLeitorCSV::CriticaAspasAbertas(int numero, bool fimDoArquivo)
{
    return QStringLiteral("Linha ") + QString::number(numero) + QStringLiteral(": as aspas abertas nesta linha não são fechadas ")
           + (fimDoArquivo ? QStringLiteral("até o fim do arquivo")
                           : QStringLiteral("em ") + LimiteEscrito() + QStringLiteral(" caracteres"));
}

void TKVLeitorCSV::Separar(TKVLinhaCSV& linha)
{
    FArquivo.SetLine(linha.Texto);
    // The line's own values lend their strings to the splitting: a value no one else holds is
    // written over in place instead of being allocated anew.
    FArquivo.values().swap(linha.Valores);
    FArquivo.FillFields();
    linha.Valores.swap(FArquivo.values());
}
