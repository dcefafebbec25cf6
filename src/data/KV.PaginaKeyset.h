#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "KV.LeitorKeyset.h"
#include "KV.Paginate.h"

// A list shown a page at a time in a TKVTabelaModel, read by its keys: first, next, previous,
// last and the page that holds a given row each cost one bounded read, on page 1 as on page
// 1,000 (only a jump to a row counts the rows before it). Page boundaries are those of the
// page numbers: with 2,500 rows page 3 holds rows 2,001 to 2,500. Every read is a fresh
// statement, so a page reloaded after a change shows committed data. Engine failures are
// thrown (EKVDatabaseError); the model keeps its rows then.
//
// The list may be shown before it is counted (AbrirSemTotal): page numbers stay exact, a full
// page means one more may follow, and the total is known when DefinirTotal brings the count,
// a read reaches the list's end or a sorted read counted the list on its way.
class TKVPaginaKeyset : public IKVLocalizador
{
public:
    // Runs the reads of one step, each on the connection it is given. By default they run at
    // once on the list's own connection; a window may run them off its thread. False: the reads
    // were cancelled, and the step changed nothing.
    using TLeituras = std::function<void(TKVConnection* conexao)>;
    using TExecutor = std::function<bool(const TLeituras& leituras)>;

    explicit TKVPaginaKeyset(TKVTabelaModel& modelo, int limite = TKVPaginate::kLimitePadrao,
                             TKVConnection* conexao = nullptr);
    ~TKVPaginaKeyset() override;
    TKVPaginaKeyset(const TKVPaginaKeyset&) = delete;
    TKVPaginaKeyset& operator=(const TKVPaginaKeyset&) = delete;

    void SetExecutor(TExecutor executor) { FExecutor = std::move(executor); }

    // Each step returns false when its reads were cancelled (nothing changed then).
    // Counts the list and shows page 1; with the count already made, only page 1.
    bool Abrir(const TKVConsulta& consulta);
    bool Abrir(const TKVConsulta& consulta, int total);
    // Page 1 without counting the list.
    bool AbrirSemTotal(const TKVConsulta& consulta);
    bool Aberta() const { return FLeitor != nullptr; }
    const TKVConsulta& Consulta() const;
    const TKVPaginate& Paginacao() const { return FPaginacao; }
    bool TotalConhecido() const { return FTotalConhecido; }
    // The count of the list made meanwhile: the pages follow it, and a page beyond the new last
    // page shows the last one. Returns false when that read was cancelled.
    bool DefinirTotal(int total);
    // The list's total; while it is unknown, the rows known to be there.
    int Total() const { return FPaginacao.TotalRecords(); }
    // "Página p de N"; "Página p de …" while the total is unknown.
    QString DescricaoPagina() const;
    TKVTabelaModel& Modelo() const { return FModelo; }

    bool Primeira();
    bool Proxima();
    bool Anterior();
    // Counts the list first when its total is unknown.
    bool Ultima();
    // Any page (clamped); a page in the middle is read by its row numbers.
    bool IrParaPagina(int pagina);
    // Counts the list again and shows the same page number again (the last one when the list
    // got shorter), from the same point of the list when that is near.
    bool Recarregar();
    bool Recarregar(int total);
    // Reads the page shown again from its first row on (a row deleted meanwhile is skipped; an
    // emptied page gives the one before): after a change that moved no row of the list before
    // the page, without a count. The page number and the total stay.
    bool Reler();
    // The total shown is no longer the list's (rows were added or changed): it is unknown until
    // DefinirTotal.
    void EsquecerTotal() { FTotalConhecido = false; }
    // Shows the page holding the list's row whose field equals the value (a saved id); its
    // model row, or -1 when the row is not in the list.
    int IrParaRegistro(const QString& campo, const QVariant& valor);
    // The whole list, in the database: the first match in list order, its page shown.
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;

private:
    // Runs reads through the executor, with a reader of the list on the connection it gives.
    bool Ler(const std::function<void(const TKVLeitorKeyset&)>& leituras) const;
    bool Ler(const TKVLeitorKeyset& leitor, const std::function<void(const TKVLeitorKeyset&)>& leituras) const;
    void Mostrar(TKVLinhas linhas, bool inverter);
    // The pages while the total is unknown: a page that is not full ends the list.
    void Provisorio();
    bool RecarregarCom(std::optional<int> total);
    // Reads page p by the key of a row whose position in the list is known.
    void LerPaginaPelaChave(const TKVLeitorKeyset& leitor, const TKVPaginate& paginas, int pagina,
                            const QVariantList& chave, int posicao, TKVLinhas& linhas, bool& inverter) const;
    // Reads the page of a key: its page number, with the pages that follow from its position.
    void LerChave(const TKVLeitorKeyset& leitor, const QVariantList& chave, TKVPaginate& paginas, int& pagina,
                  TKVLinhas& linhas, bool& inverter) const;
    // Shows the page of the key that achar finds; its model row, -1 when none.
    int MostrarChave(const std::function<std::optional<QVariantList>(const TKVLeitorKeyset&)>& achar);
    int LinhaDaChave(const QVariantList& chave) const;
    const TKVLeitorKeyset& Leitor() const;

    TKVTabelaModel& FModelo;
    TKVConnection* FConexao;
    TKVPaginate FPaginacao;
    bool FTotalConhecido = true;
    std::unique_ptr<TKVLeitorKeyset> FLeitor;
    TExecutor FExecutor;
};

// A list read a part at a time as the view scrolls down (the look-up windows): each part one
// fresh bounded read after the last row held. A locate beyond the rows held reads on to the
// match when the list is short, and otherwise restarts the list at the match (Topo goes back).
class TKVListaContinua : public IKVLocalizador
{
public:
    explicit TKVListaContinua(TKVTabelaModel& modelo, int parte = TKVPaginate::kLimitePadrao,
                              TKVConnection* conexao = nullptr);
    ~TKVListaContinua() override;
    TKVListaContinua(const TKVListaContinua&) = delete;
    TKVListaContinua& operator=(const TKVListaContinua&) = delete;

    // Counts the list and reads its first part.
    void Abrir(const TKVConsulta& consulta);
    const TKVConsulta& Consulta() const;
    int Total() const { return FTotal; }
    // The list starts at a located row instead of its first one.
    bool Reancorada() const { return FReancorada; }
    void Topo();
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;

    // Lists up to this many parts are read on to a match rather than restarted at it.
    static constexpr int kPartesLidasAteAchar = 10;

private:
    bool BuscarMais();
    void Instalar(bool haMais);

    TKVTabelaModel& FModelo;
    TKVConnection* FConexao;
    int FParte;
    int FTotal = 0;
    bool FReancorada = false;
    std::unique_ptr<TKVLeitorKeyset> FLeitor;
};
