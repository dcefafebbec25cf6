#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The five predefined XML entities and the conversions over them.
class TKVXMLEscape
{
public:
    TKVXMLEscape();

    // Entities replaced by their characters in one pass over the text, so a decoded "&"
    // never starts another entity («&amp;lt;» gives «&lt;»). Case-sensitive; anything that
    // is not one of the five entities stays as it is.
    QString EscapeToChar(const QString& Value) const;
    // "&" first, then < > ' and the double quote, as entities.
    QString CharToEscape(const QString& Value) const;
    // The (entity, character) pairs in table order.
    const QList<QPair<QString, QChar>>& ListaScape() const { return FListaScape; }

private:
    QList<QPair<QString, QChar>> FListaScape;
};
