/*
 * Passes look-up requests from code below the screens to one process-wide presenter, which
 * SetApresentador must install before Mostrar can return a row, and De converts the data module's
 * request, leaving Consulta as default-constructed.
 */
#include "KV.Pesquisa.h"

#include "uDmDb.h"

namespace {
KVPesquisa::TApresentador& Apresentador()
{
    // Built on the first call, so installing a presenter never depends on the order of static
    // initialisation.
    static KVPesquisa::TApresentador apresentador;
    return apresentador;
}
} // namespace

void KVPesquisa::SetApresentador(TApresentador apresentador) { Apresentador() = std::move(apresentador); }

std::optional<QSqlRecord> KVPesquisa::Mostrar(const TKVPesquisa& pesquisa)
{
    if (!Apresentador())
        return std::nullopt;
    return Apresentador()(pesquisa);
}

TKVPesquisa KVPesquisa::De(const TPesquisaRequest& request)
{
    TKVPesquisa p;
    p.Titulo = request.Titulo;
    p.SQL = request.SQL;
    p.Parametros = request.Parametros;
    p.CampoRetorno = request.CampoRetorno;
    p.CampoPesquisa = request.CampoPesquisa;
    for (const TPesquisaColuna& c : request.Colunas)
        p.Colunas.push_back({c.Campo, c.Titulo, c.Mascara, c.Largura});
    return p;
}
