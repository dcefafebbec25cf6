#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Conditions of a WHERE clause with their bound values: each line a whole condition (the lines
// are joined with AND), every value a ":p…" placeholder of Parametros (named without the colon).
struct TKVCondicoes
{
    QStringList Linhas;
    QVariantMap Parametros;
    // A line searches inside the values ("contains"): no index can serve it, so a list under
    // such a filter is sorted instead of read along its index.
    bool Contem = false;

    bool Vazia() const { return Linhas.isEmpty(); }
};

// One key of a list's order. The last key of a list is unique and never NULL; the others may be.
struct TKVChaveOrdem
{
    QString Coluna;          // the SQL column ("nome", "T1.nome"), from code
    bool AceitaNulo = false;
    bool Texto = true;       // a text column (else a number or a date)
    // The column's collation ignores letter case and accents (person names): a STARTING WITH
    // on it already finds every spelling, along its index.
    bool SemCaixa = false;
    // The name of the column in the result; by default Coluna without its table prefix.
    QString Campo() const;
};

// A list query made only of pieces from code: the select list, the FROM text, conditions with
// bound values and the list's order. No value is ever pasted into the text.
class TKVConsulta
{
public:
    QString Campos;             // "id_beneficiario, nome, ..."
    QString Tabela;             // "Beneficiario"
    QStringList Condicoes;
    // The lines of a "contains" filter (Adicionar puts them here): read after Condicoes.
    QStringList Filtro;
    QVariantMap Parametros;
    // Columns an equality condition fixes (the operator): they lead the ORDER BY so that the
    // engine walks the list's index instead of sorting.
    QStringList ColunasFixas;
    QList<TKVChaveOrdem> Ordem;
    // Sort the rows instead of walking an index (set under a "contains" filter, where walking
    // the index would read every row in index order).
    bool OrdemSemIndice = false;
    // The SQL expression of a field whose name differs from its column (joins); by default
    // the field's own name.
    QHash<QString, QString> Expressoes;

    bool Vazia() const { return Tabela.isEmpty(); }
    void Adicionar(const TKVCondicoes& condicoes);
    // The expression of a result field, lower-case name.
    QString Expressao(const QString& campo) const;
    // "ORDER BY ..." in list order, or reversed.
    QString OrderBy(bool inverso) const;
    // The whole list in its order, line by line (no range clause): what a report reads.
    QStringList SQL() const;
    // "WHERE a AND b" (empty without conditions): Condicoes, Filtro, then the extra conditions.
    QString Where(const QStringList& extras = {}) const;
};

// Building blocks of bound filters.
class KVFiltro
{
public:
    KVFiltro() = delete;

    // Escapes '\', '%' and '_' for LIKE ... ESCAPE '\'.
    static QString EscaparLike(const QString& texto);
    // "%text%" with the text escaped: a plain "contains".
    static QString Contem(const QString& texto);
    // A value typed into a filter: without '%' it is a plain "contains"; with '%' the user's
    // wildcards stand (only '\' is escaped).
    static QString PadraoDigitado(const QString& texto);
    // A plain SQL identifier, optionally with a table prefix ("T1.nome"): the only column
    // names a filter or a locate puts into a statement.
    static bool NomeValido(const QString& coluna);
    // One condition per (column, size, value) of a non-blank value:
    // UPPER(CAST(col AS VARCHAR(n))) LIKE UPPER(:prefixoN) ESCAPE '\'. With todas false they
    // are joined with OR into one line.
    struct TCampo
    {
        QString Expressao;
        int Tamanho = 0;
        QString Valor;
    };
    static TKVCondicoes CondicoesContem(const QList<TCampo>& campos, bool todas,
                                        const QString& prefixo = QStringLiteral("pkvFiltro"));
};
