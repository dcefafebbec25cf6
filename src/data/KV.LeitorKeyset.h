#pragma once

#include <QList>
#include <QVariant>
#include <optional>

#include "KV.Consulta.h"
#include "KV.Localizador.h"
#include "KV.TabelaModel.h"

class TKVConnection;
class TKVQuery;

// Reads a list by its keys ("keyset"): every read is one fresh bounded statement that starts
// after (or before) the key values of a row, so page 1 and page 1,000 cost the same and no
// cursor stays open between reads. The list's order comes from TKVConsulta::Ordem, whose last
// key is unique; NULLs of a nullable key sort first, as the engine sorts them.
class TKVLeitorKeyset
{
public:
    enum class TSentido { Crescente, Decrescente };

    explicit TKVLeitorKeyset(TKVConsulta consulta, TKVConnection* conexao = nullptr);

    const TKVConsulta& Consulta() const { return FConsulta; }

    int Contar() const;
    // Up to n rows from the start of the list (or its end, Decrescente), or from just after
    // (Decrescente: before) the row with the anchor's key values; inclusivo starts at it.
    // Decrescente rows come in reversed list order. soChaves reads only the key columns. Inside
    // a job, the rows of a sorted list come from the sort or from a walk along the index,
    // whichever a sample of the index's first entries tells will end first.
    // When the sort answers a read from the list's start or end, the rows bring the list's
    // count too (TKVLinhas::Total): it read the whole list anyway.
    TKVLinhas Ler(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n, bool soChaves = false) const;
    // Rows primeira to ultima (1-based) of the list, bound as "ROWS :a TO :b".
    TKVLinhas LerFaixa(int primeira, int ultima) const;
    // Rows of the list that come before the key. With the list's total (a fresh count), the
    // rows from the key on are counted instead, which costs less.
    int ContarAntes(const QVariantList& chave, int total = -1) const;
    // The key of the first row, in list order, whose field matches the text; the field's kind
    // is read from its type in the rows (text, number or date).
    std::optional<QVariantList> Encontrar(const QString& campo, QMetaType tipo, const QString& texto,
                                          const TKVOpcoesLocalizar& opcoes) const;
    // The same for a field of the model's columns (any other finds nothing), its kind from the
    // model's rows.
    std::optional<QVariantList> Encontrar(const TKVTabelaModel& modelo, const QString& campo, const QString& texto,
                                          const TKVOpcoesLocalizar& opcoes) const;
    // The key of the list's row whose field equals the value (nothing when it is not in the list).
    std::optional<QVariantList> ChaveDe(const QString& campo, const QVariant& valor) const;

    // The key values of a row.
    QVariantList Chave(const QSqlRecord& estrutura, const QList<QVariant>& valores) const;
    QVariantList Chave(const TKVTabelaModel& modelo, int row) const;

private:
    struct TSegmento
    {
        QString Predicado;
        QVariantMap Parametros;
    };
    QList<TSegmento> Segmentos(TSentido sentido, const QVariantList* ancora, bool inclusivo) const;
    // contar: a sorted read from the list's start or end also counts the list (TKVLinhas::Total).
    TKVLinhas LerSegmentos(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n, bool soChaves,
                           bool contar = false) const;
    // A sorted list's rows, from the sort or from a walk along the index.
    TKVLinhas LerOrdenada(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n) const;
    enum class TCaminho { Indice, Ordenar };
    // Which of the two answers a read of n rows sooner, told by a sample of the entries the walk
    // would read first: how many of them the filter keeps.
    TCaminho Caminho(TSentido sentido, const QVariantList* ancora, bool inclusivo, int n) const;
    QString Lexico(int i, bool depois, const QVariantList& v, bool inclusivo, QVariantMap& parametros) const;
    TKVLinhas Executar(const QString& campos, const QString& predicado, const QVariantMap& parametros,
                       const QString& ordem, int n, bool contar = false) const;
    int ContarCom(const QString& predicado, const QVariantMap& parametros) const;
    // Binds the list's values and the read's own.
    void Vincular(TKVQuery& q, const QVariantMap& parametros) const;
    std::optional<QVariantList> Primeira(const QString& predicado, const QVariantMap& parametros,
                                         bool semIndice) const;
    QString CamposChave() const;

    TKVConsulta FConsulta;
    TKVConnection* FConexao;
};
