#include "KV.PaginaKeyset.h"

#include "KV.System.Exceptions.h"

#include <algorithm>

namespace {
using TSentido = TKVLeitorKeyset::TSentido;

// A walk from a known row to a page start is cheap while it reads fewer rows than this.
constexpr int kPassosMaximos = 2;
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

void TKVPaginaKeyset::Abrir(const TKVConsulta& consulta)
{
    auto leitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    const int total = leitor->Contar();
    FLeitor = std::move(leitor);
    FPaginacao.SetTotalRecords(total);
    Primeira();
}

void TKVPaginaKeyset::Abrir(const TKVConsulta& consulta, int total)
{
    FLeitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    FPaginacao.SetTotalRecords(total);
    Primeira();
}

void TKVPaginaKeyset::Mostrar(TKVLinhas linhas, bool inverter)
{
    if (inverter)
        std::reverse(linhas.Valores.begin(), linhas.Valores.end());
    FModelo.Carregar(std::move(linhas));
}

void TKVPaginaKeyset::Primeira()
{
    TKVLinhas linhas = Leitor().Ler(TSentido::Crescente, nullptr, false, FPaginacao.Limit());
    FPaginacao.GoFirstPage();
    Mostrar(std::move(linhas), false);
}

void TKVPaginaKeyset::Ultima()
{
    const int antes = (FPaginacao.TotalPages() - 1) * FPaginacao.Limit();
    const int n = std::max(0, FPaginacao.TotalRecords() - antes);
    TKVLinhas linhas = Leitor().Ler(TSentido::Decrescente, nullptr, false, n);
    FPaginacao.GoLastPage();
    Mostrar(std::move(linhas), true);
}

void TKVPaginaKeyset::Proxima()
{
    if (!FPaginacao.HasNextPage())
        return;
    if (FPaginacao.NextPage() == FPaginacao.TotalPages() || FModelo.rowCount() == 0) {
        Ultima();
        return;
    }
    const QVariantList ancora = Leitor().Chave(FModelo, FModelo.rowCount() - 1);
    TKVLinhas linhas = Leitor().Ler(TSentido::Crescente, &ancora, false, FPaginacao.Limit());
    FPaginacao.GoNextPage();
    Mostrar(std::move(linhas), false);
}

void TKVPaginaKeyset::Anterior()
{
    if (!FPaginacao.HasPrevPage())
        return;
    if (FPaginacao.PrevPage() == 1 || FModelo.rowCount() == 0) {
        Primeira();
        return;
    }
    const QVariantList ancora = Leitor().Chave(FModelo, 0);
    TKVLinhas linhas = Leitor().Ler(TSentido::Decrescente, &ancora, false, FPaginacao.Limit());
    FPaginacao.GoPrevPage();
    Mostrar(std::move(linhas), true);
}

void TKVPaginaKeyset::IrParaPagina(int pagina)
{
    const int p = std::clamp(pagina, 1, FPaginacao.TotalPages());
    if (p == 1) {
        Primeira();
    } else if (p == FPaginacao.TotalPages()) {
        Ultima();
    } else {
        FPaginacao.GoPage(p);
        const auto [de, ate] = FPaginacao.GetDatabaseRange();
        Mostrar(Leitor().LerFaixa(de, ate), false);
    }
}

void TKVPaginaKeyset::MostrarPaginaPelaChave(int pagina, const QVariantList& chave, int posicao)
{
    const int limite = FPaginacao.Limit();
    const int inicio = (pagina - 1) * limite;   // rows before the page
    const int passos = posicao - inicio;         // > 0: the page starts before the row
    if (std::abs(passos) >= kPassosMaximos * limite) {
        IrParaPagina(pagina);
        return;
    }
    QVariantList primeira = chave;
    if (passos > 0) {
        const TKVLinhas antes = Leitor().Ler(TSentido::Decrescente, &chave, false, passos, true);
        if (!antes.Valores.empty())
            primeira = Leitor().Chave(antes.Estrutura, antes.Valores.back());
    } else if (passos < 0) {
        const TKVLinhas depois = Leitor().Ler(TSentido::Crescente, &chave, true, -passos + 1, true);
        if (!depois.Valores.empty())
            primeira = Leitor().Chave(depois.Estrutura, depois.Valores.back());
    }
    TKVLinhas linhas = Leitor().Ler(TSentido::Crescente, &primeira, true, limite);
    FPaginacao.GoPage(pagina);
    Mostrar(std::move(linhas), false);
}

void TKVPaginaKeyset::Recarregar()
{
    Recarregar(Leitor().Contar());
}

void TKVPaginaKeyset::Recarregar(int total)
{
    const int pagina = FPaginacao.CurrentPage();
    const bool temLinhas = FModelo.rowCount() > 0;
    const QVariantList primeira = temLinhas ? Leitor().Chave(FModelo, 0) : QVariantList();
    FPaginacao.SetTotalRecords(total);
    const int p = FPaginacao.CurrentPage();   // clamped to the new pages
    if (p == 1 || p == FPaginacao.TotalPages() || !temLinhas || p != pagina) {
        IrParaPagina(p);
        return;
    }
    MostrarPaginaPelaChave(p, primeira, Leitor().ContarAntes(primeira, total));
}

int TKVPaginaKeyset::IrParaChave(const QVariantList& chave)
{
    const int antes = Leitor().ContarAntes(chave, FPaginacao.TotalRecords());
    const int pagina = std::min(antes / FPaginacao.Limit() + 1, FPaginacao.TotalPages());
    MostrarPaginaPelaChave(pagina, chave, antes);
    for (int r = 0; r < FModelo.rowCount(); ++r)
        if (Leitor().Chave(FModelo, r) == chave)
            return r;
    return -1;
}

int TKVPaginaKeyset::IrParaRegistro(const QString& campo, const QVariant& valor)
{
    const std::optional<QVariantList> chave = Leitor().ChaveDe(campo, valor);
    return chave ? IrParaChave(*chave) : -1;
}

int TKVPaginaKeyset::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    if (!FLeitor)
        return -1;
    const std::optional<QVariantList> chave = FLeitor->Encontrar(FModelo, campo, texto, opcoes);
    return chave ? IrParaChave(*chave) : -1;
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
