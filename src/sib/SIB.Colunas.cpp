#include "SIB.Colunas.h"

#include <QHash>

#include "KV.Data.h"

namespace {

// Database file, then table and column in upper case.
QHash<QString, int>& cache()
{
    static QHash<QString, int> larguras;
    return larguras;
}

} // namespace

int TSIBColunas::Largura(const QString& tabela, const QString& coluna)
{
    TKVConnection* conn = KVData::DefaultConnection();
    const QString t = tabela.trimmed().toUpper();
    const QString c = coluna.trimmed().toUpper();
    const QString chave = conn->DatabaseName + QChar(0x1F) + t + QChar(0x1F) + c;
    const auto it = cache().constFind(chave);
    if (it != cache().constEnd())
        return it.value();
    // Character columns only (types 14 CHAR and 37 VARCHAR); the character length counts
    // characters whatever the column's character set.
    auto q = KVData::CreateQuery(
        QStringLiteral("select coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) as largura from "
                       "RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where "
                       "rf.RDB$RELATION_NAME = :pTabela and rf.RDB$FIELD_NAME = :pColuna and f.RDB$FIELD_TYPE in "
                       "(14, 37)"),
        false);
    q->SetParam(QStringLiteral("pTabela"), t);
    q->SetParam(QStringLiteral("pColuna"), c);
    q->Open();
    const int largura = q->Eof() ? 0 : q->FieldAsInteger(QStringLiteral("largura"));
    q->Close();
    cache().insert(chave, largura);
    return largura;
}

bool TSIBColunas::Cabe(int largura, const QString& valor)
{
    if (largura <= 0 || valor.size() <= largura)
        return true;
    // Characters, not UTF-16 units: a pair of surrogates is one character of the column.
    qsizetype caracteres = valor.size();
    for (qsizetype i = 0; i < valor.size(); ++i)
        if (valor.at(i).isLowSurrogate())
            --caracteres;
    return caracteres <= largura;
}

bool TSIBColunas::Cabe(const QString& tabela, const QString& coluna, const QString& valor)
{
    return Cabe(Largura(tabela, coluna), valor);
}
