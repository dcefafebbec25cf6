#include "KV.TextFile.h"

#include "KV.Data.Field.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kChunk = 1 << 20;   // bytes read at a time
const QString kBreak = QStringLiteral("\r\n");

// Copies a view into a string, reusing the string's buffer when it is not shared.
void AssignView(QString& target, QStringView text)
{
    target.resize(text.size());
    if (!text.isEmpty())
        std::memcpy(target.data(), text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
}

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
    TDate value = 0;
    if (!KVDate::TryStrToDate(KVString::Trim(dateStr), value))
        return false;
    return KVDate::Year(value) >= 1900;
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
    if (FUtf8)
        // The decoder skips the byte-order mark: it is no part of the first line.
        FDecoder = std::make_unique<QStringDecoder>(QStringDecoder::Utf8);
    else {
        FDecoder = std::make_unique<QStringDecoder>("windows-1252");
        if (!FDecoder->isValid())
            FDecoder = std::make_unique<QStringDecoder>(QStringDecoder::Latin1);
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
        QChar* end = FDecoder->appendToBuffer(FBuffer.data() + old, bytes);
        FBuffer.resize(end - FBuffer.constData());
    }
    if (got < kChunk || FFile.atEnd())
        FSourceDone = true;
    return got > 0;
}

bool TKVTextFile::ReadRawLine()
{
    for (;;) {
        const qsizetype nl = FBuffer.indexOf(QLatin1Char('\n'), FPos);
        if (nl >= 0 || FSourceDone) {
            const qsizetype end = nl >= 0 ? nl : FBuffer.size();
            if (nl < 0 && FPos >= end)
                return false;
            qsizetype stop = end;
            if (stop > FPos && FBuffer.at(stop - 1) == QLatin1Char('\r'))
                --stop;
            AssignView(FLine, QStringView(FBuffer).mid(FPos, stop - FPos));
            FPos = nl >= 0 ? nl + 1 : end;
            return true;
        }
        FillBuffer();
    }
}

bool TKVTextFile::Eof() const
{
    return FSourceDone && FPos >= FBuffer.size();
}

QString TKVTextFile::ReadLine()
{
    while (ReadRawLine()) {
        FBytesRead += static_cast<double>(FLine.size()) + 2;
        ++FCurrentLineNumber;
        if (FirstLineIsHeader && FCurrentLineNumber == 1)
            continue;
        if (SkipBlankLines && KVString::Empty(FLine))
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
                     QStringLiteral("O campo  ") + def.FieldName + QStringLiteral(" não foi informado: a linha tem ")
                         + QString::number(values.size()) + QStringLiteral(" coluna(s), são esperadas ")
                         + QString::number(fieldDefs.Fields.size()) + QLatin1Char('.'),
                     def.FieldName, QString());
            return false;
        }
        QString& value = values[i];
        if (!def.IsRequired && KVString::Empty(value))
            continue;
        switch (def.FieldType) {
        case TTextFieldType::ftInteger:
            value = KVString::Trim(value);
            if (!KVString::IsNumeric(value)) {
                addAlert(TAlertType::atError,
                         QStringLiteral("O campo  ") + def.FieldName + QStringLiteral(" deve conter somente números de 0 a 9.")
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
                         QStringLiteral("O campo  ") + def.FieldName + QStringLiteral(" deve conter somente números de 0 a 9")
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
                         QStringLiteral("O campo  ") + def.FieldName + QStringLiteral(" não contém uma data válida.") + kBreak
                             + QStringLiteral("Valor informado: ") + value,
                         def.FieldName, value);
                result = false;
            }
            continue;
        case TTextFieldType::ftString: break;
        }
        if (def.OnlyNumeric && !KVString::IsNumeric(value)) {
            addAlert(TAlertType::atError,
                     QStringLiteral("O campo  ") + def.FieldName
                         + QStringLiteral(" deve conter apenas caracteres alfanuméricos.") + kBreak
                         + QStringLiteral("Informado: ") + value,
                     def.FieldName, value);
            result = false;
            continue;
        }
        if (value.size() > def.FieldLen && def.TruncateIfExceedLength) {
            const QString cut = value.left(def.FieldLen);
            addAlert(TAlertType::atWarning,
                     QStringLiteral("O valor informado para o campo  ") + def.FieldName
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

// ---------------------------------------------------------------------------------------------
// TKVDelimitedTextFile

TKVDelimitedTextFile::TKVDelimitedTextFile() = default;

QString TKVDelimitedTextFile::ReadLine()
{
    TKVTextFile::ReadLine();
    if (AutomaticFillFields)
        return FillFields();
    return FLine;
}

void TKVDelimitedTextFile::SetValue(int index, QStringView text)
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
        const qsizetype j = line.indexOf(delimiter, i);
        if (j < 0) {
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
        def.IsRequired = field->IsRequired;
        def.TruncateIfExceedLength = field->TruncateIfExceedLength;
        FFieldDefs.Fields.append(def);
    }
}

// ---------------------------------------------------------------------------------------------
// TKVLeitorCSV

TKVLeitorCSV::TKVLeitorCSV(bool primeiraLinhaCabecalho, QChar delimitador)
{
    FArquivo.Delimiter = delimitador;
    FArquivo.FirstLineIsHeader = primeiraLinhaCabecalho;
    FArquivo.SkipBlankLines = true;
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

std::optional<TKVLinhaCSV> TKVLeitorCSV::Proxima()
{
    for (;;) {
        QString texto = FArquivo.ReadLine();
        if (texto.isEmpty() && FArquivo.Eof())
            return std::nullopt;
        // A mark left inside the text (files joined together) is no character of the line.
        if (!texto.isEmpty() && (texto.front() == QChar(0xFEFF) || texto.front() == QChar(0xFFFE)))
            texto.remove(0, 1);
        texto = texto.trimmed();
        // A line of delimiters and blanks alone (a spreadsheet's empty row) is a blank line.
        const QChar delimitador = FArquivo.Delimiter;
        if (std::all_of(texto.cbegin(), texto.cend(), [delimitador](QChar c) { return c == delimitador || c.unicode() <= 32; }))
            continue;
        TKVLinhaCSV linha;
        linha.Numero = FArquivo.GetCurrentLineNumber();
        linha.Texto = texto;
        Separar(linha);
        return linha;
    }
}

void TKVLeitorCSV::Separar(TKVLinhaCSV& linha)
{
    FArquivo.SetLine(linha.Texto);
    FArquivo.FillFields();
    linha.Valores = FArquivo.values();
}
