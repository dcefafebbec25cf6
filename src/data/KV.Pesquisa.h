#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "KV.Consulta.h"

struct TPesquisaRequest;

// One column of a look-up window.
struct TKVPesquisaColuna
{
    QString Campo;
    QString Titulo;
    QString Mascara;
    int Largura = -1;   // in characters; -1: from the column's size
};

// What a look-up window shows and returns. A small list comes as one statement in its order
// (SQL, Parametros) and is read whole; a large one as a keyed list (Consulta), read a part at
// a time. Fields of the rows that are not among the columns (keys) are kept, hidden.
struct TKVPesquisa
{
    QString Titulo;          // the window's caption
    QString SQL;
    QVariantMap Parametros;
    TKVConsulta Consulta;
    std::vector<TKVPesquisaColuna> Colunas;
    QString CampoRetorno;
    QString CampoPesquisa;   // the field the locate dialog starts on

    bool Grande() const { return !Consulta.Vazia(); }
};

// Opens look-up windows from below the screens: the screens install the window at start-up.
class KVPesquisa
{
public:
    KVPesquisa() = delete;

    // The chosen row, or nothing (also without an installed window).
    using TApresentador = std::function<std::optional<QSqlRecord>(const TKVPesquisa&)>;
    static void SetApresentador(TApresentador apresentador);
    static std::optional<QSqlRecord> Mostrar(const TKVPesquisa& pesquisa);

    // The data module's request as a look-up.
    static TKVPesquisa De(const TPesquisaRequest& request);
};
