#include "KV.Importacao.Xml.h"

#include <QFileInfo>
#include <QLocale>

namespace {
const QString kBreak = QStringLiteral("\r\n");
constexpr qint64 kPedaco = 64 * 1024;   // bytes given to the parser at a time
// Bytes the parser may take without ending a token: a value within the bound, every character
// written as a numeric reference ("&#65535;"), stays below it.
constexpr qint64 kMaximoSemToken = 16LL * TKVLeitorRegistrosXML::TamanhoMaximoValor;
} // namespace

TKVLeitorRegistrosXML::TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz)
    : FEhRegistro(std::move(ehRegistro)), FChecarRaiz(std::move(checarRaiz))
{
}

bool TKVLeitorRegistrosXML::Abrir(const QString& nomeArquivo)
{
    FErro.clear();
    FRaizLida = false;
    FFimArquivo = false;
    FFimDocumento = false;
    FBytesSemToken = 0;
    FAbertos.clear();
    FXml.clear();
    if (FArquivo.isOpen())
        FArquivo.close();
    FArquivo.setFileName(nomeArquivo);
    if (!QFileInfo::exists(nomeArquivo)) {
        FErro = QStringLiteral("O arquivo não existe ") + nomeArquivo;
        return false;
    }
    if (!FArquivo.open(QIODevice::ReadOnly)) {
        FErro = QStringLiteral("Não foi possível abrir o arquivo ") + nomeArquivo + kBreak + FArquivo.errorString();
        return false;
    }
    return true;
}

bool TKVLeitorRegistrosXML::Alimentar()
{
    if (FFimArquivo)
        return false;
    const QByteArray pedaco = FArquivo.read(kPedaco);
    if (pedaco.isEmpty()) {
        // The end, or a read that failed: what the parser holds then is all there is.
        FFimArquivo = true;
        return false;
    }
    FBytesSemToken += pedaco.size();
    FXml.addData(pedaco);
    return true;
}

void TKVLeitorRegistrosXML::RecusarValorLongo()
{
    const QString elemento = FAbertos.isEmpty() ? QString() : FAbertos.constLast().first;
    const qint64 linha = FAbertos.isEmpty() ? FXml.lineNumber() : FAbertos.constLast().second;
    FErro = QStringLiteral("O arquivo ") + FArquivo.fileName() + QStringLiteral(" não pôde ser lido.") + kBreak
            + QStringLiteral("Linha ") + QString::number(linha) + QStringLiteral(": o valor do elemento \"") + elemento
            + QStringLiteral("\" tem mais de ")
            + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TamanhoMaximoValor)
            + QStringLiteral(" caracteres.");
}

std::optional<TKVRegistroXML> TKVLeitorRegistrosXML::Proximo()
{
    if (!FErro.isEmpty() || !FArquivo.isOpen() || FFimDocumento)
        return std::nullopt;
    std::optional<TKVRegistroXML> registro;
    QString texto;
    QString elementoTexto;
    for (;;) {
        const QXmlStreamReader::TokenType token = FXml.readNext();
        if (token == QXmlStreamReader::Invalid && FXml.error() == QXmlStreamReader::PrematureEndOfDocumentError
            && !FFimArquivo) {
            // The parser holds a token it has not ended (a text node, a tag, a comment) in
            // memory whole: past the bound it is no value of a layout.
            if (FBytesSemToken > kMaximoSemToken) {
                RecusarValorLongo();
                return std::nullopt;
            }
            Alimentar();
            continue;
        }
        if (token == QXmlStreamReader::EndDocument)
            FFimDocumento = true;
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        FBytesSemToken = 0;
        if (token == QXmlStreamReader::StartElement) {
            const QString nome = FXml.name().toString();
            FAbertos.append({nome, FXml.lineNumber()});
            if (!FRaizLida) {
                FRaizLida = true;
                // Another kind of file would otherwise be read for records found anywhere in it.
                FErro = FChecarRaiz ? FChecarRaiz(FXml) : QString();
                if (!FErro.isEmpty())
                    return std::nullopt;
                continue;
            }
            texto.clear();
            elementoTexto = nome;
            if (FEhRegistro(nome)) {
                registro.emplace();
                registro->Elemento = nome;
                registro->Valores.reserve(32);
            }
            if (registro) {
                // Walked on a copy of its own: the reader's list would be copied at every record.
                const QXmlStreamAttributes atributos = FXml.attributes();
                for (const QXmlStreamAttribute& a : atributos)
                    registro->Valores.append({a.name().toString(), a.value().toString()});
            }
        } else if (token == QXmlStreamReader::Characters) {
            // The text may come in several pieces; the blanks between elements are no value,
            // nor is text beside child elements (never kept).
            if (!FXml.isWhitespace() && !elementoTexto.isEmpty()) {
                if (texto.size() + FXml.text().size() > TamanhoMaximoValor) {
                    RecusarValorLongo();
                    return std::nullopt;
                }
                texto += FXml.text();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The parser ends only the element opened last: its name is the one kept then.
            const QString nome = FAbertos.isEmpty() ? FXml.name().toString() : FAbertos.constLast().first;
            if (!FAbertos.isEmpty())
                FAbertos.removeLast();
            if (registro && !texto.isEmpty() && nome == elementoTexto)
                registro->Valores.append({nome, texto});
            texto.clear();
            elementoTexto.clear();
            if (registro && FEhRegistro(nome)) {
                registro->Linha = FXml.lineNumber();
                return registro;
            }
        }
    }
    if (FXml.hasError() || !FRaizLida)
        FErro = QStringLiteral("O arquivo ") + FArquivo.fileName()
                + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).") + kBreak
                + QStringLiteral("Linha ") + QString::number(FXml.lineNumber()) + QStringLiteral(", coluna ")
                + QString::number(FXml.columnNumber()) + QStringLiteral(": ") + FXml.errorString();
    return std::nullopt;
}
