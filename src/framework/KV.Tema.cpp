/*
 * Translates between the two halves of each theme line by scanning the fixed list from the top and
 * splitting every line anew on each call; nothing changes the list after construction.
 */
#include "KV.Tema.h"

#include "KV.System.Strings.h"

namespace {
struct TThemeLine
{
    QString descricao;
    QString nome;
};

// Cuts at the first semicolon: "Preto;Office2010Black" gives "Preto" and "Office2010Black".
// Without one, the whole line is the description and the skin name stays empty.
TThemeLine split(const QString& line)
{
    const int at = line.indexOf(QLatin1Char(';'));
    if (at < 0)
        return {line, QString()};
    return {line.left(at), line.mid(at + 1)};
}
} // namespace

TKVTema::TKVTema()
    : FslTema{QStringLiteral("Verde;Office2007Green"),   QStringLiteral("Azul Claro;Office2007Blue"),
              QStringLiteral("Azul Escuro;Office2010blue"), QStringLiteral("Preto;Office2010Black"),
              QStringLiteral("Prateado;Office2007Silver"), QStringLiteral("Marrom;Coffee"),
              QStringLiteral("Windows 7;Seven")}
{
}

QString TKVTema::GetNome(const QString& DescricaoTema) const
{
    QString result;
    for (const QString& line : FslTema) {
        const TThemeLine theme = split(line);
        // The scan goes on after a match, so with duplicate descriptions the last line would win,
        // whereas GetDescricao and GetItemIndex stop at the first.
        if (KVString::Equals(theme.descricao, DescricaoTema))
            result = theme.nome;
    }
    return result;
}

QString TKVTema::GetDescricao(const QString& NomeTema) const
{
    for (const QString& line : FslTema) {
        const TThemeLine theme = split(line);
        if (KVString::Equals(theme.nome, NomeTema))
            return theme.descricao;
    }
    return QString();
}

// The index is the line's place in the constructor's order, 3 for "Office2010Black"; it matches a
// list filled by GetLista only if that list was empty before.
int TKVTema::GetItemIndex(const QString& NomeTema) const
{
    for (int i = 0; i < FslTema.size(); ++i)
        if (KVString::Equals(split(FslTema.at(i)).nome, NomeTema))
            return i;
    return -1;
}

void TKVTema::GetLista(QStringList& sl) const { sl += FslTema; }
