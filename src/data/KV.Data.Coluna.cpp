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
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("largura"));
}

bool KVColuna::Cabe(const QString& valor, int largura)
{
    if (largura <= 0 || valor.size() <= largura)
        return true;
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor.at(i).isHighSurrogate() && i + 1 < valor.size() && valor.at(i + 1).isLowSurrogate())
            ++i;
        if (++caracteres > largura)
            return false;
    }
    return true;
}
