#include "KV.PaginaKeyset.h"

#include "KV.System.Exceptions.h"

#include <QSqlField>
#include <algorithm>

namespace {
using TSentido = TKVLeitorKeyset::TSentido;

// A walk from a known row to a page start is cheap while it reads fewer rows than this.
constexpr int kPassosMaximos = 2;

// The rows page p holds under these pages: the first page from the list's start, the last one
// from its end, any other by its row numbers. inverter: the rows came in reversed order.
TKVLinhas LerPagina(const TKVLeitorKeyset& leitor, const TKVPaginate& paginas, bool totalConhecido, int p,
                    bool& inverter)
{
    inverter = false;
    const int limite = paginas.Limit();
    if (p <= 1)
        return leitor.Ler(TSentido::Crescente, nullptr, false, limite);
    if (totalConhecido && p >= paginas.TotalPages()) {
        inverter = true;
        const int antes = (paginas.TotalPages() - 1) * limite;
        return leitor.Ler(TSentido::Decrescente, nullptr, false, std::max(0, paginas.TotalRecords() - antes));
    }
    return leitor.LerFaixa((p - 1) * limite + 1, p * limite);
}

} // namespace

TKVPaginaKeyset::TKVPaginaKeyset(TKVTabelaModel& modelo, int limite, TKVConnection* conexao)
    : FModelo(modelo), FConexao(conexao)
{
    FPaginacao.SetLimit(limite);
    FModelo.SetLocalizadorExterno(this);
}

TKVPaginaKeyset::~TKVPaginaKeyset() { FModelo.SetLocalizadorExterno(nullptr); }

const TKVLeitorKeyset& TKVPaginaKeyset::Leitor() const
{
    if (!FLeitor)
        throw EKVException(QStringLiteral("A lista não foi aberta."));
    return *FLeitor;
}

const TKVConsulta& TKVPaginaKeyset::Consulta() const { return Leitor().Consulta(); }

bool TKVPaginaKeyset::Ler(const TKVLeitorKeyset& leitor, const std::function<void(const TKVLeitorKeyset&)>& leituras) const
{
    if (!FExecutor) {
        leituras(leitor);
        return true;
    }
    return FExecutor([&](TKVConnection* conexao) { leituras(TKVLeitorKeyset(leitor.Consulta(), conexao)); });
}

bool TKVPaginaKeyset::Ler(const std::function<void(const TKVLeitorKeyset&)>& leituras) const
{
    return Ler(Leitor(), leituras);
}

QString TKVPaginaKeyset::DescricaoPagina() const
{
    if (FTotalConhecido)
        return FPaginacao.GetRecordSetDescription();
    return QStringLiteral("Página %1 de …").arg(FPaginacao.CurrentPage());
}

void TKVPaginaKeyset::Provisorio()
{
    if (FTotalConhecido)
        return;
    const int antes = (FPaginacao.CurrentPage() - 1) * FPaginacao.Limit();
    const int n = FModelo.rowCount();
    if (n < FPaginacao.Limit()) {
        // A page that is not full ends the list: its rows and those before it are all of it.
        FPaginacao.SetTotalRecords(antes + n);
        FTotalConhecido = true;
        return;
    }
    FPaginacao.SetTotalRecords(std::max(FPaginacao.TotalRecords(), antes + n + 1));
}

bool TKVPaginaKeyset::Abrir(const TKVConsulta& consulta)
{
    auto leitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    int total = 0;
    TKVLinhas linhas;
    if (!Ler(*leitor, [&](const TKVLeitorKeyset& l) {
            total = l.Contar();
            linhas = l.Ler(TSentido::Crescente, nullptr, false, FPaginacao.Limit());
        }))
        return false;
    FLeitor = std::move(leitor);
    FTotalConhecido = true;
    FPaginacao.SetTotalRecords(total);
    FPaginacao.GoFirstPage();
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::Abrir(const TKVConsulta& consulta, int total)
{
    auto leitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    TKVLinhas linhas;
    if (!Ler(*leitor, [&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Crescente, nullptr, false, FPaginacao.Limit()); }))
        return false;
    FLeitor = std::move(leitor);
    FTotalConhecido = true;
    FPaginacao.SetTotalRecords(total);
    FPaginacao.GoFirstPage();
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::AbrirSemTotal(const TKVConsulta& consulta)
{
    auto leitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    TKVLinhas linhas;
    if (!Ler(*leitor, [&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Crescente, nullptr, false, FPaginacao.Limit()); }))
        return false;
    FLeitor = std::move(leitor);
    FTotalConhecido = false;
    FPaginacao.SetTotalRecords(0);
    FPaginacao.GoFirstPage();
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::DefinirTotal(int total)
{
    FTotalConhecido = true;
    const int pagina = FPaginacao.CurrentPage();
    FPaginacao.SetTotalRecords(total);
    // The list got shorter than the page shown: its last page instead.
    if (FLeitor && FPaginacao.CurrentPage() != pagina)
        return Ultima();
    return true;
}

void TKVPaginaKeyset::Mostrar(TKVLinhas linhas, bool inverter)
{
    const int contadas = linhas.Total;
    if (inverter)
        std::reverse(linhas.Valores.begin(), linhas.Valores.end());
    FModelo.Carregar(std::move(linhas));
    if (contadas >= 0 && !FTotalConhecido) {
        // The read counted the list on its way.
        FPaginacao.SetTotalRecords(contadas);
        FTotalConhecido = true;
        return;
    }
    Provisorio();
}

bool TKVPaginaKeyset::Primeira()
{
    TKVLinhas linhas;
    if (!Ler([&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Crescente, nullptr, false, FPaginacao.Limit()); }))
        return false;
    FPaginacao.GoFirstPage();
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::Ultima()
{
    TKVPaginate paginas = FPaginacao;
    TKVLinhas linhas;
    bool inverter = false;
    const bool conhecido = FTotalConhecido;
    if (!Ler([&](const TKVLeitorKeyset& l) {
            if (!conhecido)
                paginas.SetTotalRecords(l.Contar());
            linhas = LerPagina(l, paginas, true, paginas.TotalPages(), inverter);
        }))
        return false;
    FPaginacao = paginas;
    FTotalConhecido = true;
    FPaginacao.GoLastPage();
    Mostrar(std::move(linhas), inverter);
    return true;
}

bool TKVPaginaKeyset::Proxima()
{
    if (!FPaginacao.HasNextPage())
        return true;
    if (FModelo.rowCount() == 0 || (FTotalConhecido && FPaginacao.NextPage() == FPaginacao.TotalPages()))
        return Ultima();
    const QVariantList ancora = Leitor().Chave(FModelo, FModelo.rowCount() - 1);
    TKVLinhas linhas;
    if (!Ler([&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Crescente, &ancora, false, FPaginacao.Limit()); }))
        return false;
    if (linhas.Valores.empty() && !FTotalConhecido) {
        // The page shown was the last one, and full.
        FPaginacao.SetTotalRecords(FPaginacao.CurrentPage() * FPaginacao.Limit());
        FTotalConhecido = true;
        return true;
    }
    FPaginacao.GoNextPage();
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::Anterior()
{
    if (!FPaginacao.HasPrevPage())
        return true;
    if (FPaginacao.PrevPage() == 1 || FModelo.rowCount() == 0)
        return Primeira();
    const QVariantList ancora = Leitor().Chave(FModelo, 0);
    TKVLinhas linhas;
    if (!Ler([&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Decrescente, &ancora, false, FPaginacao.Limit()); }))
        return false;
    FPaginacao.GoPrevPage();
    Mostrar(std::move(linhas), true);
    return true;
}

bool TKVPaginaKeyset::IrParaPagina(int pagina)
{
    const int p = std::clamp(pagina, 1, FPaginacao.TotalPages());
    TKVLinhas linhas;
    bool inverter = false;
    if (!Ler([&](const TKVLeitorKeyset& l) { linhas = LerPagina(l, FPaginacao, FTotalConhecido, p, inverter); }))
        return false;
    FPaginacao.GoPage(p);
    Mostrar(std::move(linhas), inverter);
    return true;
}

void TKVPaginaKeyset::LerPaginaPelaChave(const TKVLeitorKeyset& leitor, const TKVPaginate& paginas, int pagina,
                                         const QVariantList& chave, int posicao, TKVLinhas& linhas,
                                         bool& inverter) const
{
    const int limite = paginas.Limit();
    const int inicio = (pagina - 1) * limite;   // rows before the page
    const int passos = posicao - inicio;         // > 0: the page starts before the row
    inverter = false;
    if (std::abs(passos) >= kPassosMaximos * limite) {
        linhas = LerPagina(leitor, paginas, FTotalConhecido, pagina, inverter);
        return;
    }
    QVariantList primeira = chave;
    if (passos > 0) {
        const TKVLinhas antes = leitor.Ler(TSentido::Decrescente, &chave, false, passos, true);
        if (!antes.Valores.empty())
            primeira = leitor.Chave(antes.Estrutura, antes.Valores.back());
    } else if (passos < 0) {
        const TKVLinhas depois = leitor.Ler(TSentido::Crescente, &chave, true, -passos + 1, true);
        if (!depois.Valores.empty())
            primeira = leitor.Chave(depois.Estrutura, depois.Valores.back());
    }
    linhas = leitor.Ler(TSentido::Crescente, &primeira, true, limite);
}

bool TKVPaginaKeyset::Reler()
{
    if (FModelo.rowCount() == 0)
        return IrParaPagina(FPaginacao.CurrentPage());
    const QVariantList primeira = Leitor().Chave(FModelo, 0);
    TKVLinhas linhas;
    if (!Ler([&](const TKVLeitorKeyset& l) { linhas = l.Ler(TSentido::Crescente, &primeira, true, FPaginacao.Limit()); }))
        return false;
    if (linhas.Valores.empty() && FPaginacao.CurrentPage() > 1)
        return IrParaPagina(FPaginacao.CurrentPage() - 1);
    Mostrar(std::move(linhas), false);
    return true;
}

bool TKVPaginaKeyset::Recarregar() { return RecarregarCom(std::nullopt); }

bool TKVPaginaKeyset::Recarregar(int total) { return RecarregarCom(total); }

bool TKVPaginaKeyset::RecarregarCom(std::optional<int> total)
{
    const int pagina = FPaginacao.CurrentPage();
    const bool temLinhas = FModelo.rowCount() > 0;
    const QVariantList primeira = temLinhas ? Leitor().Chave(FModelo, 0) : QVariantList();
    TKVPaginate paginas = FPaginacao;
    TKVLinhas linhas;
    bool inverter = false;
    int p = 1;
    if (!Ler([&](const TKVLeitorKeyset& l) {
            const int n = total ? *total : l.Contar();
            paginas.SetTotalRecords(n);
            p = paginas.CurrentPage();   // clamped to the new pages
            if (p == 1 || p == paginas.TotalPages() || !temLinhas || p != pagina)
                linhas = LerPagina(l, paginas, true, p, inverter);
            else
                LerPaginaPelaChave(l, paginas, p, primeira, l.ContarAntes(primeira, n), linhas, inverter);
        }))
        return false;
    FPaginacao = paginas;
    FTotalConhecido = true;
    FPaginacao.GoPage(p);
    Mostrar(std::move(linhas), inverter);
    return true;
}

int TKVPaginaKeyset::LinhaDaChave(const QVariantList& chave) const
{
    for (int r = 0; r < FModelo.rowCount(); ++r)
        if (Leitor().Chave(FModelo, r) == chave)
            return r;
    return -1;
}

void TKVPaginaKeyset::LerChave(const TKVLeitorKeyset& leitor, const QVariantList& chave, TKVPaginate& paginas,
                               int& pagina, TKVLinhas& linhas, bool& inverter) const
{
    const int antes = FTotalConhecido ? leitor.ContarAntes(chave, paginas.TotalRecords()) : leitor.ContarAntes(chave);
    if (!FTotalConhecido)
        paginas.SetTotalRecords(std::max(paginas.TotalRecords(), antes + 1));
    pagina = std::min(antes / paginas.Limit() + 1, paginas.TotalPages());
    LerPaginaPelaChave(leitor, paginas, pagina, chave, antes, linhas, inverter);
}

int TKVPaginaKeyset::MostrarChave(const std::function<std::optional<QVariantList>(const TKVLeitorKeyset&)>& achar)
{
    TKVPaginate paginas = FPaginacao;
    TKVLinhas linhas;
    bool inverter = false;
    int pagina = 1;
    std::optional<QVariantList> chave;
    if (!Ler([&](const TKVLeitorKeyset& l) {
            chave = achar(l);
            if (chave)
                LerChave(l, *chave, paginas, pagina, linhas, inverter);
        })
        || !chave)
        return -1;
    FPaginacao = paginas;
    FPaginacao.GoPage(pagina);
    Mostrar(std::move(linhas), inverter);
    return LinhaDaChave(*chave);
}

int TKVPaginaKeyset::IrParaRegistro(const QString& campo, const QVariant& valor)
{
    return MostrarChave([&](const TKVLeitorKeyset& l) { return l.ChaveDe(campo, valor); });
}

int TKVPaginaKeyset::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    // Only a column of the list may be searched; its kind comes from the rows held.
    const int i = FModelo.Estrutura().indexOf(campo.trimmed());
    if (!FLeitor || FModelo.Coluna(campo) < 0 || i < 0)
        return -1;
    const QMetaType tipo = FModelo.Estrutura().field(i).metaType();
    return MostrarChave([&](const TKVLeitorKeyset& l) { return l.Encontrar(campo, tipo, texto, opcoes); });
}

// ---------------------------------------------------------------------------------------------

TKVListaContinua::TKVListaContinua(TKVTabelaModel& modelo, int parte, TKVConnection* conexao)
    : FModelo(modelo), FConexao(conexao), FParte(std::max(1, parte))
{
    FModelo.SetLocalizadorExterno(this);
}

TKVListaContinua::~TKVListaContinua()
{
    FModelo.SetLocalizadorExterno(nullptr);
    FModelo.SetBuscarMais({}, false);
}

const TKVConsulta& TKVListaContinua::Consulta() const
{
    if (!FLeitor)
        throw EKVException(QStringLiteral("A lista não foi aberta."));
    return FLeitor->Consulta();
}

void TKVListaContinua::Abrir(const TKVConsulta& consulta)
{
    auto leitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    FTotal = leitor->Contar();
    FLeitor = std::move(leitor);
    Topo();
}

void TKVListaContinua::Instalar(bool haMais)
{
    FModelo.SetBuscarMais([this] { return BuscarMais(); }, haMais);
}

void TKVListaContinua::Topo()
{
    TKVLinhas linhas = FLeitor->Ler(TSentido::Crescente, nullptr, false, FParte);
    const bool haMais = linhas.Count() == FParte;
    FModelo.Carregar(std::move(linhas));
    FReancorada = false;
    Instalar(haMais);
}

bool TKVListaContinua::BuscarMais()
{
    if (!FLeitor || FModelo.rowCount() == 0)
        return false;
    const QVariantList ancora = FLeitor->Chave(FModelo, FModelo.rowCount() - 1);
    TKVLinhas linhas = FLeitor->Ler(TSentido::Crescente, &ancora, false, FParte);
    const bool haMais = linhas.Count() == FParte;
    FModelo.Acrescentar(std::move(linhas));
    return haMais;
}

int TKVListaContinua::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    if (!FLeitor)
        return -1;
    const std::optional<QVariantList> chave = FLeitor->Encontrar(FModelo, campo, texto, opcoes);
    if (!chave)
        return -1;
    auto posicao = [&]() {
        for (int r = 0; r < FModelo.rowCount(); ++r)
            if (FLeitor->Chave(FModelo, r) == *chave)
                return r;
        return -1;
    };
    if (!FReancorada && FTotal <= kPartesLidasAteAchar * FParte) {
        bool haMais = FModelo.canFetchMore(QModelIndex());
        int r = posicao();
        while (r < 0 && haMais) {
            haMais = BuscarMais();
            r = posicao();
        }
        Instalar(haMais);
        if (r >= 0)
            return r;
    }
    TKVLinhas linhas = FLeitor->Ler(TSentido::Crescente, &*chave, true, FParte);
    const bool haMais = linhas.Count() == FParte;
    FModelo.Carregar(std::move(linhas));
    FReancorada = true;
    Instalar(haMais);
    return 0;
}
