#include "uDmDb.Steps.h"

#include "KV.Data.Coluna.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"

#include <QSqlError>
#include <iterator>
#include <QSqlQuery>

namespace {

// Names compared as Brazilian readers compare them: letter case and accents do not separate
// names ("Célia" comes before "Conceição", "ANA" and "Ana" are neighbours).
const char* const kDominio = "DM_NOME_PESSOA";

// The person-name columns that lists and reports order by.
struct TColunaNome
{
    const char* Tabela;
    const char* Coluna;
};
const TColunaNome kColunas[] = {
    {"BENEFICIARIO", "NOME"},   {"BENEFICIARIO_ANS", "NOME"}, {"MOVIMENTO", "NOME"},
    {"MOVIMENTOERRO", "NOME"},  {"RPX_INCLUIDOS", "NOME_BENEFICIARIO"}, {"RPX_REJEITADOS", "NOME"},
};

// An index as the catalogue holds it.
struct TIndiceNome
{
    QString Nome;
    bool Unico = false;
    bool Descendente = false;
    QStringList Colunas;
};

QString Citado(const QString& nome)
{
    QString s = nome;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The column's domain, and whether it is a VARCHAR(70) of UTF-8 text (the width of the domain).
struct TTipoColuna
{
    QString Dominio;
    bool Compativel = false;
};

TTipoColuna TipoDe(TDBUpgradeContext& c, const QString& tabela, const QString& coluna)
{
    QSqlQuery q(c.Work.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TRIM(R.RDB$FIELD_SOURCE), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
                             "CS.RDB$CHARACTER_SET_NAME FROM RDB$RELATION_FIELDS R "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                             "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                             "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"));
    q.addBindValue(tabela);
    q.addBindValue(coluna);
    TTipoColuna t;
    if (!q.exec() || !q.next())
        return t;
    constexpr int kVarchar = 37;
    t.Dominio = q.value(0).toString();
    t.Compativel = q.value(1).toInt() == kVarchar && q.value(2).toInt() == 70
                   && q.value(3).toString().trimmed() == QLatin1String("UTF8");
    return t;
}

// The indexes of the table that hold the column; empty with ok false when one stands for a
// constraint (which the step does not drop).
QList<TIndiceNome> IndicesCom(TDBUpgradeContext& c, const QString& tabela, const QString& coluna, bool& ok)
{
    ok = true;
    QSqlQuery q(c.Work.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), COALESCE(I.RDB$INDEX_TYPE, 0), "
                             "TRIM(S.RDB$FIELD_NAME), (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS K "
                             "WHERE K.RDB$INDEX_NAME = I.RDB$INDEX_NAME) FROM RDB$INDICES I "
                             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                             "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$INDEX_NAME IN (SELECT X.RDB$INDEX_NAME FROM "
                             "RDB$INDEX_SEGMENTS X WHERE X.RDB$FIELD_NAME = ?) "
                             "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
    q.addBindValue(tabela);
    q.addBindValue(coluna);
    QList<TIndiceNome> indices;
    if (!q.exec()) {
        ok = false;
        c.Log(KVMotivoMotor::Texto(q.lastError()));
        return {};
    }
    while (q.next()) {
        if (q.value(4).toInt() > 0) {
            ok = false;
            return {};
        }
        const QString nome = q.value(0).toString();
        if (indices.isEmpty() || indices.last().Nome != nome)
            indices.append({nome, q.value(1).toInt() == 1, q.value(2).toInt() == 1, {}});
        indices.last().Colunas << q.value(3).toString();
    }
    return indices;
}

bool Existe(TDBUpgradeContext& c, const QString& sql, const QString& nome)
{
    return !c.Column(sql, {nome}).isEmpty();
}

} // namespace

void KVOrdenarNomes(TDBUpgradeContext& c)
{
    const QString colacao = KVColuna::kColacaoNomes;
    const QString dominio = QString::fromLatin1(kDominio);
    const QString existe = QStringLiteral("SELECT 1 FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = ?");
    // The order's collation first: names are made case-insensitive only once the pages can
    // tell the spellings of a name apart in that order.
    if (!Existe(c, existe, KVColuna::kColacaoOrdemNomes)
        && !c.Direct(QStringLiteral("CREATE COLLATION %1 FOR UTF8 FROM UNICODE 'LOCALE=pt_BR'").arg(KVColuna::kColacaoOrdemNomes)))
        return;
    if (!Existe(c, existe, colacao)
        && !c.Direct(QStringLiteral("CREATE COLLATION %1 FOR UTF8 FROM UNICODE CASE INSENSITIVE ACCENT INSENSITIVE "
                                       "'LOCALE=pt_BR'")
                            .arg(colacao)))
        return;
    if (!Existe(c, QStringLiteral("SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?"), dominio)
        && !c.Direct(QStringLiteral("CREATE DOMAIN %1 AS VARCHAR(70) CHARACTER SET UTF8 COLLATE %2").arg(dominio, colacao)))
        return;
    int feitas = 0;
    const int total = static_cast<int>(std::size(kColunas));
    for (const TColunaNome& k : kColunas) {
        const QString tabela = QString::fromLatin1(k.Tabela);
        const QString coluna = QString::fromLatin1(k.Coluna);
        c.Progress(QStringLiteral("Ordenando os nomes de %1 (%2 de %3)").arg(tabela).arg(feitas + 1).arg(total), feitas,
                   total);
        ++feitas;
        if (!c.HasColumn(tabela, coluna))
            continue;
        const TTipoColuna tipo = TipoDe(c, tabela, coluna);
        if (tipo.Dominio == dominio)
            continue;
        if (!tipo.Compativel) {
            c.Log(QStringLiteral("%1.%2 não é VARCHAR(70) UTF8: os nomes seguem na ordem dos bytes.").arg(tabela, coluna));
            continue;
        }
        bool ok = true;
        const QList<TIndiceNome> indices = IndicesCom(c, tabela, coluna, ok);
        if (!ok) {
            c.Log(QStringLiteral("%1.%2 está num índice de restrição: os nomes seguem na ordem dos bytes.").arg(tabela, coluna));
            continue;
        }
        // The engine keeps an index in the order of its columns' collation: the indexes on the
        // column are made again on the new order.
        for (const TIndiceNome& i : indices)
            c.Direct(QStringLiteral("DROP INDEX %1").arg(Citado(i.Nome)));
        c.Direct(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(tabela, coluna, dominio));
        for (const TIndiceNome& i : indices) {
            QStringList colunas;
            for (const QString& col : i.Colunas)
                colunas << Citado(col);
            c.Direct(QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                            .arg(i.Unico ? QStringLiteral("UNIQUE ") : QString(),
                                 i.Descendente ? QStringLiteral("DESCENDING ") : QString(), Citado(i.Nome), tabela,
                                 colunas.join(QStringLiteral(", "))));
        }
    }
    c.Progress(QStringLiteral("Nomes ordenados"), total, total);
}
