/*
 * Builds the text of list queries and of "contains" filters, keeping typed values apart as named
 * parameters. A filter starts in CondicoesContem, which yields condition lines and their values;
 * Adicionar merges them into a query, and Where, OrderBy and SQL then assemble the text. A
 * "contains" filter also changes the ordering, since it switches OrderBy from following an index
 * to sorting. The text holds placeholders only, so whoever runs it must bind Parametros as well.
 */
#include "KV.Consulta.h"

#include <QRegularExpression>

QString TKVChaveOrdem::Campo() const
{
    // For "T1.nome" the dot is at 2 and the result is "nome"; a name without a dot is returned
    // whole.
    const qsizetype ponto = Coluna.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? Coluna : Coluna.mid(ponto + 1);
}

void TKVConsulta::Adicionar(const TKVCondicoes& condicoes)
{
    (condicoes.Contem ? Filtro : Condicoes) << condicoes.Linhas;
    // A repeated name replaces the earlier value. CondicoesContem numbers from 0 on each call, so
    // two filters added to one query need different prefixes.
    for (auto it = condicoes.Parametros.cbegin(); it != condicoes.Parametros.cend(); ++it)
        Parametros.insert(it.key(), it.value());
    if (condicoes.Contem)
        OrdemSemIndice = true;
}

QString TKVConsulta::Expressao(const QString& campo) const
{
    // Keys of Expressoes must be stored in lower case to be found. A field with no entry comes
    // back trimmed but in its own letter case.
    return Expressoes.value(campo.trimmed().toLower(), campo.trimmed());
}

QString TKVConsulta::OrderBy(bool inverso) const
{
    QStringList partes;
    // The direction goes on every column, fixed ones included, so the reversed list is the exact
    // mirror: "op DESC, nome DESC, id DESC".
    const QString sentido = inverso ? QStringLiteral(" DESC") : QString();
    if (!OrdemSemIndice)
        for (const QString& c : ColunasFixas)
            partes << c + sentido;
    for (const TKVChaveOrdem& k : Ordem) {
        // An expression instead of the bare column keeps the engine from walking the index.
        const QString coluna = OrdemSemIndice ? (k.Texto ? k.Coluna + QStringLiteral(" || ''")
                                                         : k.Coluna + QStringLiteral(" + 0"))
                                              : k.Coluna;
        partes << coluna + sentido;
    }
    return partes.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + partes.join(QStringLiteral(", "));
}

QString TKVConsulta::Where(const QStringList& extras) const
{
    QStringList todas = Condicoes + Filtro;
    // Parentheses keep an OR inside an extra condition from escaping the AND. Lines of Condicoes
    // and Filtro are joined bare, so one with an OR must bring its own.
    for (const QString& e : extras)
        todas << QLatin1Char('(') + e + QLatin1Char(')');
    if (todas.isEmpty())
        return QString();
    return QStringLiteral("WHERE ") + todas.join(QStringLiteral(" AND "));
}

QStringList TKVConsulta::SQL() const
{
    QStringList linhas;
    linhas << QStringLiteral("SELECT ") + Campos << QStringLiteral("FROM ") + Tabela;
    const QString where = Where();
    if (!where.isEmpty())
        linhas << where;
    const QString ordem = OrderBy(false);
    if (!ordem.isEmpty())
        linhas << ordem;
    return linhas;
}

QString KVFiltro::EscaparLike(const QString& texto)
{
    QString out;
    out.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString KVFiltro::Contem(const QString& texto)
{
    return QLatin1Char('%') + EscaparLike(texto) + QLatin1Char('%');
}

QString KVFiltro::PadraoDigitado(const QString& texto)
{
    if (!texto.contains(QLatin1Char('%')))
        return Contem(texto);
    // Underscores typed beside a '%' stay wildcards too. Backslashes are doubled because the
    // statement declares '\' as its escape character.
    QString out = texto;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return out;
}

bool KVFiltro::NomeValido(const QString& coluna)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(coluna).hasMatch();
}

TKVCondicoes KVFiltro::CondicoesContem(const QList<TCampo>& campos, bool todas, const QString& prefixo)
{
    TKVCondicoes out;
    QStringList partes;
    int n = 0;
    for (const TCampo& c : campos) {
        const QString valor = c.Valor.trimmed();
        // The expression is pasted into the SQL, so a name that fails the check drops its
        // condition. Such a name also holds no '%', which the chained arg calls would read as a
        // marker.
        if (valor.isEmpty() || !NomeValido(c.Expressao))
            continue;
        // Only kept fields use up a number: with the second of three blank, the others become
        // pkvFiltro0 and pkvFiltro1.
        const QString nome = prefixo + QString::number(n++);
        const int tamanho = c.Tamanho > 0 ? c.Tamanho : 100;
        partes << QStringLiteral("UPPER(CAST(%1 AS VARCHAR(%2))) LIKE UPPER(:%3) ESCAPE '\\'")
                      .arg(c.Expressao)
                      .arg(tamanho)
                      .arg(nome);
        out.Parametros.insert(nome, PadraoDigitado(valor));
    }
    if (partes.isEmpty())
        return out;
    out.Contem = true;
    if (todas)
        out.Linhas = partes;
    else
        out.Linhas << QLatin1Char('(') + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return out;
}
