/*
 * Answers questions about text columns from Firebird's own catalogue tables and checks whether a
 * value fits a width found there. The two look-ups each run one query on the given connection and
 * treat a missing column like one that is not text; the fit check uses no database.
 */
#include "KV.Data.Coluna.h"

#include "KV.Data.h"

int KVColuna::Largura(const QString& tabela, const QString& coluna, TKVConnection* conn)
{
    auto qry = KVData::CreateQuery(conn);
    // Catalogue names are blank-padded CHAR columns; text types are CHAR (14) and VARCHAR (37).
    qry->SQL() << QStringLiteral("select f.RDB$CHARACTER_LENGTH as largura from RDB$RELATION_FIELDS rf")
               << QStringLiteral("join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE")
               << QStringLiteral("where upper(trim(rf.RDB$RELATION_NAME)) = upper(:ptabela)")
               << QStringLiteral("and upper(trim(rf.RDB$FIELD_NAME)) = upper(:pcoluna)")
               << QStringLiteral("and f.RDB$FIELD_TYPE in (14, 37)");
    qry->SetParam(QStringLiteral("ptabela"), tabela.trimmed());
    qry->SetParam(QStringLiteral("pcoluna"), coluna.trimmed());
    qry->Open();
    // No row means no such text column, which gives 0, the value Cabe takes as no limit.
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("largura"));
}

bool KVColuna::SemCaixa(const QString& tabela, const QString& coluna, TKVConnection* conn)
{
    auto qry = KVData::CreateQuery(conn);
    // The column's own collation, else its domain's, else the character set's default (0).
    qry->SQL() << QStringLiteral("select c.RDB$COLLATION_ATTRIBUTES as atributos from RDB$RELATION_FIELDS rf")
               << QStringLiteral("join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE")
               << QStringLiteral("join RDB$COLLATIONS c on c.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID")
               << QStringLiteral("and c.RDB$COLLATION_ID = coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0)")
               << QStringLiteral("where upper(trim(rf.RDB$RELATION_NAME)) = upper(:ptabela)")
               << QStringLiteral("and upper(trim(rf.RDB$FIELD_NAME)) = upper(:pcoluna)")
               << QStringLiteral("and f.RDB$FIELD_TYPE in (14, 37)")
               << QStringLiteral("and exists (select 1 from RDB$COLLATIONS o where o.RDB$COLLATION_NAME = :pordem)");
    // If this collation is missing, the exists condition removes the row and the answer is false.
    qry->SetParam(QStringLiteral("ptabela"), tabela.trimmed());
    qry->SetParam(QStringLiteral("pcoluna"), coluna.trimmed());
    qry->SetParam(QStringLiteral("pordem"), kColacaoOrdemNomes);
    qry->Open();
    constexpr int kSemCaixa = 2;   // the engine's "case insensitive" attribute
    // The attributes are a set of bits, so only this one is tested: 3 & 2 is 2, which counts as
    // true.
    return !qry->Eof() && (qry->FieldAsInteger(QStringLiteral("atributos")) & kSemCaixa) != 0;
}

bool KVColuna::Cabe(const QString& valor, int largura)
{
    // A character takes one or two UTF-16 units, so a size within the width needs no counting.
    if (largura <= 0 || valor.size() <= largura)
        return true;
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        // A surrogate pair counts once: three such characters have size 6 but fit a width of 3.
        if (valor.at(i).isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate())
            ++i;
        if (++caracteres > largura)
            return false;
    }
    return true;
}
