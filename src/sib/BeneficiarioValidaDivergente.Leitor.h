#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

// One register read once, forward only, in key order (ties by BeneficiarioID), for the
// comparisons that walk the operator's register and the regulator's copy side by side.
class TLeitorRegistroOrdenado
{
public:
    // colunas: the columns after BeneficiarioID and the key; the operator and the other
    // filters are bound.
    TLeitorRegistroOrdenado(const QString& tabela, const QString& chave, const QStringList& colunas,
                            const QString& filtro, const QVariantList& valores);

    // The rows of one key in a register (partial comparisons); none when the key is wider than
    // the register's column, so it cannot be there.
    static std::unique_ptr<TLeitorRegistroOrdenado> Contraparte(const QString& tabela, const QString& chave,
                                                                const QStringList& colunas, const QString& operadora,
                                                                const QString& valorChave);

    bool Proximo();   // false at the end
    int BeneficiarioID() const { return FID; }
    const QString& Chave() const { return FChave; }
    // Column i of colunas in the current row.
    QVariant Valor(int i) const { return FQuery.value(i + 2); }

private:
    QSqlQuery FQuery;
    int FID = 0;
    QString FChave;
};

// Advances the counterpart to the first row whose key is not below key; true when that row's
// key equals it (the first of a repeated key is the counterpart).
bool KVAvancarAte(TLeitorRegistroOrdenado& contraparte, bool& temLinha, const QString& chave);

// The two readings of a comparison: the register compared and, for a whole run, its
// counterpart (tabelaOutro, the operator's rows), its first row read; a partial run looks each
// key's counterpart up by itself.
struct TLeiturasComparadas
{
    TLeiturasComparadas(const QString& tabela, const QString& tabelaOutro, const QString& chave, const QStringList& colunas,
                        const QString& filtro, const QVariantList& valores, const QString& operadora, bool parcial);

    TLeitorRegistroOrdenado Origem;
    std::unique_ptr<TLeitorRegistroOrdenado> Outro;
    bool OutroTem = false;
};
