#include "LeCabecalhoXML.h"

#include "KV.System.Reflection.h"

#include <QFile>
#include <QXmlStreamReader>

void TLeCabecalhoXML::atribuir(const QString& elemento, const QString& texto)
{
    m_valores.insert(elemento, texto);
    if (ClassObj == nullptr)
        return;
    const QString chave = TKVClassInfo::Key(elemento);
    for (const TKVPropertyInfo& prop : ClassObj->ClassInfo().Properties()) {
        if (TKVClassInfo::Key(prop.Name) != chave)
            continue;
        if (prop.TypeName != QLatin1String("string") || prop.IsReadOnly())
            throw TLeCabecalhoXMLErro(
                QStringLiteral("A propriedade \"%1\" não aceita o texto \"%2\" do elemento \"%3\".")
                    .arg(prop.Name, texto, elemento));
        prop.Set(*ClassObj, texto);
    }
}

void TLeCabecalhoXML::LerCabecalhoXML(const QString& nomeArquivo, int QtdElementos)
{
    m_valores.clear();
    m_fechados = 0;
    QFile arquivo(nomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw TLeCabecalhoXMLErro(QStringLiteral("Não foi possível abrir o arquivo %1.\n\n%2")
                                      .arg(nomeArquivo, arquivo.errorString()));

    QXmlStreamReader xml(&arquivo);
    QString elemento;   // the start tag seen last, until its first text is taken
    QString texto;
    bool temTexto = false;
    const auto entregar = [&] {
        if (temTexto) {
            atribuir(elemento, texto);
            elemento.clear();
            texto.clear();
            temTexto = false;
        }
    };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The reader may split one run of text into several tokens.
        if (token == QXmlStreamReader::Characters) {
            if (!elemento.isEmpty()) {
                texto += xml.text();
                temTexto = true;
            }
            continue;
        }
        entregar();
        if (token == QXmlStreamReader::StartElement) {
            elemento = xml.qualifiedName().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            elemento.clear();
            ++m_fechados;
            if (QtdElementos > 0 && m_fechados == QtdElementos)
                return;
        }
    }
    entregar();
    if (xml.hasError())
        throw TLeCabecalhoXMLErro(QStringLiteral("O arquivo %1 não é um XML válido: %2 (linha %3, "
                                                 "coluna %4).")
                                      .arg(nomeArquivo, xml.errorString())
                                      .arg(xml.lineNumber())
                                      .arg(xml.columnNumber()));
}
