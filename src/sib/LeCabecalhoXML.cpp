/*
 * Pulls parsing events from a reader, keeps the text of leaf elements by name and copies it into
 * same-named properties of an optional target, ending once enough elements have closed.
 * LerCabecalhoXML clears the results of the last read, drives the loop and hands each non-empty
 * leaf to atribuir, which fills the map first and then the target. Failures surface as one
 * exception type, whichever step they come from.
 */
#include "LeCabecalhoXML.h"

#include "KV.Importacao.Xml.h"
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
        // Checked after the name matches, so a numeric or read-only property matters only when the
        // file has an element of its name. By then the text is already in m_valores.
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
    {
        // Opened here just to report the system's own reason for a failure; the block closes the
        // file before the reader opens it by name.
        QFile arquivo(nomeArquivo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw TLeCabecalhoXMLErro(QStringLiteral("Não foi possível abrir o arquivo %1.\n\n%2")
                                          .arg(nomeArquivo, arquivo.errorString()));
    }
    // The header is read within the bounds of the imports: a hostile file is refused there too.
    TKVLeitorXML leitor;
    if (!leitor.Abrir(nomeArquivo))
        throw TLeCabecalhoXMLErro(leitor.Erro());
    for (;;) {
        const TKVLeitorXML::TEvento evento = leitor.Proximo();
        if (evento == TKVLeitorXML::TEvento::Acabou)
            break;
        if (evento != TKVLeitorXML::TEvento::Fim)
            continue;
        // An empty element leaves an earlier value of the same name in place, yet still counts
        // towards the limit below.
        if (leitor.Folha() && !leitor.Valor().isEmpty())
            atribuir(leitor.Xml().qualifiedName().toString(), leitor.Valor());
        ++m_fechados;
        // Ends of nested elements count too: in <a><b>x</b><c>y</c></a> a limit of 2 stops after
        // c, with a still open. Returning here skips the checks below, so broken XML past the
        // limit raises nothing.
        if (QtdElementos > 0 && m_fechados == QtdElementos)
            return;
    }
    // Reached when the reader has no more events, which an error can also cause. A syntax error is
    // reported first because it has a line and column to show.
    const QXmlStreamReader& xml = leitor.Xml();
    if (leitor.MalFormado())
        throw TLeCabecalhoXMLErro(QStringLiteral("O arquivo %1 não é um XML válido: %2 (linha %3, "
                                                 "coluna %4).")
                                      .arg(nomeArquivo, xml.errorString())
                                      .arg(xml.lineNumber())
                                      .arg(xml.columnNumber()));
    if (!leitor.Erro().isEmpty())
        throw TLeCabecalhoXMLErro(leitor.Erro());
}
