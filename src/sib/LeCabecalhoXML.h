#pragma once

#include <QMap>
#include <QString>

#include "KV.System.Exceptions.h"

class TKVReflectable;

// The header could not be read: the file is missing or unreadable, the XML is broken before the
// limit, or a matching property of the target does not hold text.
class TLeCabecalhoXMLErro : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("TLeCabecalhoXMLErro"); }
    QString Mensagem() const { return message(); }
};

// Reads the beginning of an XML file (the "cabecalho" of a SIB or conference file) and stops after
// a number of element ends, so a large file costs no more than its header. The first piece of text
// after each start tag is kept under the element's name as written (prefix included), and copied
// into every "string" property of the same name (trimmed, any case) of the target object.
class TLeCabecalhoXML
{
public:
    // The target, borrowed; may be null when only the values are wanted.
    TKVReflectable* ClassObj = nullptr;

    // Reads nomeArquivo until QtdElementos element ends (0 or less: to the end). Throws
    // TLeCabecalhoXMLErro; properties set before the error keep their values.
    void LerCabecalhoXML(const QString& nomeArquivo, int QtdElementos);

    // Element name -> text of the last read; a later element of the same name replaces it.
    const QMap<QString, QString>& Valores() const { return m_valores; }
    // Element ends seen by the last read.
    int ElementosFechados() const { return m_fechados; }

private:
    void atribuir(const QString& elemento, const QString& texto);

    QMap<QString, QString> m_valores;
    int m_fechados = 0;
};
