#pragma once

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
class TKVPaginaKeyset : public IKVLocalizador
{
public:
    explicit TKVPaginaKeyset(TKVTabelaModel& modelo, int limite = TKVPaginate::kLimitePadrao,
                             TKVConnection* conexao = nullptr);
    ~TKVPaginaKeyset() override;
    TKVPaginaKeyset(const TKVPaginaKeyset&) = delete;
    TKVPaginaKeyset& operator=(const TKVPaginaKeyset&) = delete;

    // Counts the list and shows page 1; with the count already made, only page 1.
    void Abrir(const TKVConsulta& consulta);
    void Abrir(const TKVConsulta& consulta, int total);
    bool Aberta() const { return FLeitor != nullptr; }
    const TKVConsulta& Consulta() const;
    const TKVPaginate& Paginacao() const { return FPaginacao; }
    int Total() const { return FPaginacao.TotalRecords(); }
    TKVTabelaModel& Modelo() const { return FModelo; }

    void Primeira();
    void Proxima();
    void Anterior();
    void Ultima();
    // Any page (clamped); a page in the middle is read by its row numbers.
    void IrParaPagina(int pagina);
    // Counts the list again and shows the same page number again (the last one when the list
    // got shorter), from the same point of the list when that is near.
    void Recarregar();
    void Recarregar(int total);
    // Shows the page holding the row with these key values; its model row, or -1 when the
    // list holds no such row.
    int IrParaChave(const QVariantList& chave);
    // Shows the page holding the list's row whose field equals the value (a saved id); its
    // model row, or -1 when the row is not in the list.
    int IrParaRegistro(const QString& campo, const QVariant& valor);
    // The whole list, in the database: the first match in list order, its page shown.
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;

private:
    void Mostrar(TKVLinhas linhas, bool inverter);
    // Shows page p by the key of a row whose position b in the list is known.
    void MostrarPaginaPelaChave(int pagina, const QVariantList& chave, int posicao);
    const TKVLeitorKeyset& Leitor() const;

    TKVTabelaModel& FModelo;
    TKVConnection* FConexao;
    TKVPaginate FPaginacao;
    std::unique_ptr<TKVLeitorKeyset> FLeitor;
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
