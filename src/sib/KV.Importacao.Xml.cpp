#include "KV.Importacao.Xml.h"

#include <QFileInfo>

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

TKVLeitorRegistrosXML::TKVLeitorRegistrosXML(TEhRegistro ehRegistro, TChecarRaiz checarRaiz)
    : FEhRegistro(std::move(ehRegistro)), FChecarRaiz(std::move(checarRaiz))
{
}

bool TKVLeitorRegistrosXML::Abrir(const QString& nomeArquivo)
{
    FErro.clear();
    FRaizLida = false;
    FArquivo.setFileName(nomeArquivo);
    if (!QFileInfo::exists(nomeArquivo)) {
        FErro = QStringLiteral("O arquivo não existe ") + nomeArquivo;
        return false;
    }
    if (!FArquivo.open(QIODevice::ReadOnly)) {
        FErro = QStringLiteral("Não foi possível abrir o arquivo ") + nomeArquivo + kBreak + FArquivo.errorString();
        return false;
    }
    FXml.setDevice(&FArquivo);
    return true;
}

std::optional<TKVRegistroXML> TKVLeitorRegistrosXML::Proximo()
{
    if (!FErro.isEmpty() || !FArquivo.isOpen())
        return std::nullopt;
    std::optional<TKVRegistroXML> registro;
    QString texto;
    QString elementoTexto;
    while (!FXml.atEnd()) {
        const QXmlStreamReader::TokenType token = FXml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString nome = FXml.name().toString();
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
            }
            if (registro)
                for (const QXmlStreamAttribute& a : FXml.attributes())
                    registro->Valores.append({a.name().toString(), a.value().toString()});
        } else if (token == QXmlStreamReader::Characters) {
            // The text may come in several pieces; the blanks between elements are no value.
            if (!FXml.isWhitespace())
                texto += FXml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const QString nome = FXml.name().toString();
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
