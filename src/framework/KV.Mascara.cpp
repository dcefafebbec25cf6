/*
 * Translates edit masks and moves values between their stored and displayed forms. Each call
 * parses the mask text anew through Partes. ParaQt rewrites the codes for Qt, while Valor and
 * Aplicar walk the position list from Posicoes to take literals out or put them in. Exibir decides
 * whether Aplicar is needed at all.
 */
#include "KV.Mascara.h"

#include <QStringList>

namespace {

struct TPartes
{
    QString Mascara;
    bool GuardaLiterais = true;
    QChar Branco = QLatin1Char('_');
};

// The mask's three parts; the separators are the last two ';' (the mask itself may hold ';'
// only escaped).
TPartes Partes(const QString& texto)
{
    TPartes p;
    QStringList partes;
    QString atual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // An escaped pair is copied whole, backslash included, so an escaped ';' does not split
        // the text and the later walks still see the escape.
        if (c == QLatin1Char('\\') && i + 1 < texto.size()) {
            atual += c;
            atual += texto.at(++i);
        } else if (c == QLatin1Char(';') && partes.size() < 2) {
            partes << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes << atual;
    p.Mascara = partes.value(0);
    // Without a flag the literals are stored. The flag is trimmed but the blank is not, since a
    // space is a valid blank: "###;0; " gives "###", false and a space.
    if (partes.size() > 1)
        p.GuardaLiterais = partes.at(1).trimmed() != QLatin1String("0");
    if (partes.size() > 2 && !partes.at(2).isEmpty())
        p.Branco = partes.at(2).at(0);
    return p;
}

bool EhEntrada(QChar c)
{
    switch (c.unicode()) {
    case '#': case '9': case '0': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}

bool EhCaixa(QChar c) { return c == QLatin1Char('>') || c == QLatin1Char('<'); }

// One entry per displayed position: true for an input position, false for a literal.
struct TPosicao
{
    bool Entrada;
    QChar Literal;
};

// Case switches and '!' occupy no place in the display and add no entry, so ">LL-99" has five
// positions.
QList<TPosicao> Posicoes(const QString& mascara)
{
    QList<TPosicao> out;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mascara.size())
            out.append({false, mascara.at(++i)});
        else if (EhCaixa(c) || c == QLatin1Char('!'))
            continue;
        else if (EhEntrada(c))
            out.append({true, QChar()});
        else
            out.append({false, c});
    }
    return out;
}

} // namespace

bool KVMascara::GuardaLiterais(const QString& mascara) { return Partes(mascara).GuardaLiterais; }

QString KVMascara::ParaQt(const QString& mascara)
{
    const TPartes p = Partes(mascara);
    if (p.Mascara.isEmpty())
        return QString();
    // Characters Qt reads as mask codes; a literal among them is escaped.
    static const QString kCodigosQt = QStringLiteral("AaNnXx90DdHhBb#><!{}[]\\");
    QString out;
    for (qsizetype i = 0; i < p.Mascara.size(); ++i) {
        const QChar c = p.Mascara.at(i);
        QChar literal;
        switch (c.unicode()) {
        // The digit codes swap here: Qt's '0' is the optional digit and its '9' the required one.
        case '#': case '9': out += QLatin1Char('0'); continue;
        case '0': out += QLatin1Char('9'); continue;
        case 'L': out += QLatin1Char('A'); continue;
        case 'l': out += QLatin1Char('a'); continue;
        case 'A': out += QLatin1Char('N'); continue;
        case 'a': out += QLatin1Char('n'); continue;
        case 'C': out += QLatin1Char('X'); continue;
        case 'c': out += QLatin1Char('x'); continue;
        case '>': case '<': out += c; continue;
        case '!': continue;
        case '\\':
            if (i + 1 >= p.Mascara.size())
                continue;
            literal = p.Mascara.at(++i);
            break;
        default: literal = c; break;
        }
        if (kCodigosQt.contains(literal))
            out += QLatin1Char('\\');
        out += literal;
    }
    return out + QLatin1Char(';') + p.Branco;
}

QString KVMascara::Valor(const QString& texto, const QString& mascara)
{
    const TPartes p = Partes(mascara);
    const QList<TPosicao> pos = Posicoes(p.Mascara);
    QString out;
    // Equal lengths are what marks the text as the mask's display; only then can index i address
    // both lists.
    if (p.Mascara.isEmpty() || texto.size() != pos.size()) {
        // Not the mask's display: only the blanks are cut (and the literals, when they are not
        // stored, by character).
        out = texto;
        if (!p.GuardaLiterais)
            for (const TPosicao& t : pos)
                if (!t.Entrada)
                    out.remove(t.Literal);
    } else {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            if (!pos.at(i).Entrada && !p.GuardaLiterais)
                continue;
            const QChar c = texto.at(i);
            // An inner blank becomes a space instead of vanishing, so later characters keep their
            // place: "1_3" under "###" gives "1 3".
            out += c == p.Branco ? QLatin1Char(' ') : c;
        }
    }
    qsizetype n = out.size();
    // The blank is tested beside the space because the first branch copies the text without
    // replacing it.
    while (n > 0 && (out.at(n - 1) == QLatin1Char(' ') || out.at(n - 1) == p.Branco))
        --n;
    out.truncate(n);
    return out;
}

QString KVMascara::Aplicar(const QString& valor, const QString& mascara)
{
    const TPartes p = Partes(mascara);
    QString result = valor;
    qsizetype i = 0;
    // i is both the mask position and the index in result. Each step leaves result longer than i,
    // so an insert never lands beyond its end: "12345" in "###.###" becomes "123.45", then gains
    // one space for the last position.
    for (const TPosicao& t : Posicoes(p.Mascara)) {
        if (t.Entrada) {
            if (result.size() <= i)
                result.append(QLatin1Char(' '));
        } else {
            result.insert(i, t.Literal);
        }
        ++i;
    }
    return result;
}

QString KVMascara::Exibir(const QString& valor, const QString& mascara)
{
    if (valor.isEmpty() || Partes(mascara).Mascara.isEmpty() || GuardaLiterais(mascara))
        return valor;
    return Aplicar(valor, mascara);
}
