#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>

#include "KV.LeitorKeyset.h"
#include "KV.Paginate.h"
#include "KV.Tarefa.h"

// A list shown a page at a time in a TKVTabelaModel, read by its keys: first, next, previous,
// last and the page that holds a given row each cost one bounded read, on page 1 as on page
// 1,000 (only a jump to a row counts the rows before it). Page boundaries are those of the
// page numbers: with 2,500 rows page 3 holds rows 2,001 to 2,500. Every read is a fresh
// statement, so a page reloaded after a change shows committed data.
//
// By default every step reads at once on the list's connection and throws what fails
// (EKVDatabaseError; the model keeps its rows then). A window reads off its thread instead
// (LerEmTarefas): each step is a job that gets a copy of what it reads, and shows its rows when
// its end reaches the window; a new step makes a stale one's end count for nothing.
//
// The list may be shown before it is counted (AbrirSemTotal): page numbers stay exact, a full
// page means one more may follow, and the total is known when DefinirTotal brings the count,
// a read reaches the list's end or a sorted read counted the list on its way. Off the thread, a
// jump to a row shows the rows from that row on at once, its page number unknown ("Página …");
// the count that places it comes from the background and then shows the row's own page.
class TKVPaginaKeyset : public IKVLocalizador
{
public:
    // Runs the reads of one step, each on the connection it is given, at once. False: the reads
    // were cancelled, and the step changed nothing.
    using TLeituras = std::function<void(TKVConnection* conexao)>;
    using TExecutor = std::function<bool(const TLeituras& leituras)>;
    // How a step ended (Ok, cancelled or failed with its reason: the page unchanged then).
    using TFim = TKVTarefa::TFim;
    using TAposPasso = std::function<void(const TFim& fim)>;
    // A step that shows a row: its model row (-1 when the row is not in the list).
    using TAposLinha = std::function<void(int linha, const TFim& fim)>;
    // The user's wait for a step's job, kept until the step ends.
    using TEsperar = std::function<std::unique_ptr<QObject>(TKVTarefa& tarefa)>;
    // The rows of a page of unknown number, once placed, moved down by this many rows of their
    // own page before them (a window keeps its selection on the same row).
    using TAoPosicionar = std::function<void(int deslocamento)>;

    explicit TKVPaginaKeyset(TKVTabelaModel& modelo, int limite = TKVPaginate::kLimitePadrao,
                             TKVConnection* conexao = nullptr);
    ~TKVPaginaKeyset() override;
    TKVPaginaKeyset(const TKVPaginaKeyset&) = delete;
    TKVPaginaKeyset& operator=(const TKVPaginaKeyset&) = delete;

    // What the count that places a page of unknown number runs first, on its job's thread, in
    // every list (empty: nothing): a test holds the count there to see the rows shown before it.
    using TAntesDePosicionar = std::function<void(TKVTarefa::TExecucao& execucao)>;
    static void SetAntesDePosicionar(TAntesDePosicionar antes);

    // Reads at once through the executor (on a connection it gives).
    void SetExecutor(TExecutor executor) { FExecutor = std::move(executor); }
    // Reads off the window's thread: each step a job bound to contexto (its end never comes
    // after contexto is gone), the user waiting for it through esperar; aposPasso runs after
    // every step, on contexto's thread, with how it ended.
    void LerEmTarefas(QObject* contexto, TEsperar esperar, TAposPasso aposPasso, TAoPosicionar aoPosicionar = {});
    // A step's reads are under way (off the thread).
    bool Ocupada() const { return FEmCurso != nullptr; }
    // The number of the page shown is known (see the class comment).
    bool PaginaConhecida() const { return FPaginaConhecida; }
    // The count that places a page of unknown number is under way.
    bool PosicaoPendente() const { return FPosicao != nullptr; }
    // Either.
    bool Lendo() const { return Ocupada() || PosicaoPendente(); }

    // Each step returns false when its reads were cancelled (nothing changed then); off the
    // thread, true once started (depois then tells how it ended).
    // Counts the list and shows page 1; with the count already made, only page 1.
    bool Abrir(const TKVConsulta& consulta, TAposPasso depois = {});
    bool Abrir(const TKVConsulta& consulta, int total, TAposPasso depois = {});
    // Page 1 without counting the list.
    bool AbrirSemTotal(const TKVConsulta& consulta, TAposPasso depois = {});
    bool Aberta() const { return FLeitor != nullptr; }
    const TKVConsulta& Consulta() const;
    const TKVPaginate& Paginacao() const { return FPaginacao; }
    bool TotalConhecido() const { return FTotalConhecido; }
    // The count of the list made meanwhile: the pages follow it, and a page beyond the new last
    // page shows the last one. A count that comes while a step reads is taken when it ends.
    bool DefinirTotal(int total);
    // The list's total; while it is unknown, the rows known to be there.
    int Total() const { return FPaginacao.TotalRecords(); }
    // "Página p de N"; "Página p de …" while the total is unknown, "Página … de N" while the
    // page's number is.
    QString DescricaoPagina() const;
    TKVTabelaModel& Modelo() const { return FModelo; }

    // Which moves lead somewhere: first, previous, next, last.
    struct TBotoes
    {
        bool Primeira = false;
        bool Anterior = false;
        bool Proxima = false;
        bool Ultima = false;
    };
    TBotoes Botoes() const;

    bool Primeira(TAposPasso depois = {});
    bool Proxima(TAposPasso depois = {});
    bool Anterior(TAposPasso depois = {});
    // Counts the list first when its total is unknown.
    bool Ultima(TAposPasso depois = {});
    // Any page (clamped); a page in the middle is read by its row numbers.
    bool IrParaPagina(int pagina, TAposPasso depois = {});
    // Counts the list again and shows the same page number again (the last one when the list
    // got shorter), from the same point of the list when that is near.
    bool Recarregar(TAposPasso depois = {});
    bool Recarregar(int total, TAposPasso depois = {});
    // Reads the page shown again from its first row on (a row deleted meanwhile is skipped; an
    // emptied page gives the one before): after a change that moved no row of the list before
    // the page, without a count. The page number and the total stay.
    bool Reler(TAposPasso depois = {});
    // The total shown is no longer the list's (rows were added or changed): it is unknown until
    // DefinirTotal.
    void EsquecerTotal() { FTotalConhecido = false; }
    // Shows the page holding the list's row whose field equals the value (a saved id). Reading
    // at once, its model row, or -1 when the row is not in the list; off the thread -1, the row
    // going to depois.
    int IrParaRegistro(const QString& campo, const QVariant& valor, TAposLinha depois = {});
    // The whole list, in the database: the first match in list order, its page shown.
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;
    void Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes,
                   TAchou achou) override;

private:
    // What the reads of one step bring to the window's thread.
    struct TLido
    {
        TKVLinhas Linhas;
        bool Inverter = false;   // the rows came in reversed order
        TKVPaginate Paginas;
        int Pagina = 1;
        int Total = -1;
        int Antes = 0;           // rows of the list before a key
        bool Fim = false;
        std::optional<QVariantList> Chave;
    };
    // The reads of one step, on the reader they are given (a copy of the list's): they capture
    // copies only, since off the thread they run on a job's; TMostrar then shows what they read.
    using TLer = std::function<void(const TKVLeitorKeyset& leitor, TLido& lido)>;
    using TMostrar = std::function<void(TLido& lido)>;
    using TAchar = std::function<std::optional<QVariantList>(const TKVLeitorKeyset&)>;
    bool Passo(const TKVConsulta& consulta, TLer ler, TMostrar mostrar, TAposPasso depois);
    void Concluir(const TFim& fim, const TAposPasso& depois);
    // Stops the step under way and the count of a page's place; their ends count for nothing.
    void Interromper();
    void Mostrar(TKVLinhas linhas, bool inverter);
    // The pages while the total is unknown: a page that is not full ends the list.
    void Provisorio();
    // Rows from somewhere in the list, their page number unknown; the count that places them
    // starts.
    void MostrarAncorada(TKVLinhas linhas);
    // Off the thread: counts the rows before the key and then shows the key's own page.
    void Posicionar(const QVariantList& chave);
    bool RecarregarCom(std::optional<int> total, TAposPasso depois);
    // Reads page p by the key of a row whose position in the list is known.
    static void LerPaginaPelaChave(const TKVLeitorKeyset& leitor, const TKVPaginate& paginas, bool totalConhecido,
                                   int pagina, const QVariantList& chave, int posicao, TKVLinhas& linhas,
                                   bool& inverter);
    // Reads the page of a key: its page number and the rows before it, with the pages that
    // follow from its position.
    static void LerChave(const TKVLeitorKeyset& leitor, const QVariantList& chave, bool totalConhecido,
                         TKVPaginate& paginas, int& pagina, TKVLinhas& linhas, bool& inverter, int& antes);
    // Shows the page of the key that achar finds; then depois with its model row, -1 when none.
    int MostrarChave(TAchar achar, TAposLinha depois);
    int LinhaDaChave(const QVariantList& chave) const;
    const TKVLeitorKeyset& Leitor() const;

    TKVTabelaModel& FModelo;
    TKVConnection* FConexao;
    TKVPaginate FPaginacao;
    bool FTotalConhecido = true;
    bool FPaginaConhecida = true;
    std::unique_ptr<TKVLeitorKeyset> FLeitor;
    TExecutor FExecutor;
    // Reading off the thread.
    QPointer<QObject> FContexto;
    TEsperar FEsperar;
    TAposPasso FAposPasso;
    TAoPosicionar FAoPosicionar;
    quint64 FGeracao = 0;   // one more with every step
    QPointer<TKVTarefa> FEmCurso;
    TAposPasso FDepoisEmCurso;
    std::unique_ptr<QObject> FEspera;
    QPointer<TKVTarefa> FPosicao;
    std::optional<int> FTotalPendente;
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

    // What opening reads: the list's count and its first part.
    struct TAbertura
    {
        int Total = 0;
        TKVLinhas Linhas;
    };
    // Reads them on that connection (a job's, off the window's thread: null is the default
    // connection of the thread it runs on); parte as the list's.
    static TAbertura LerAbertura(const TKVConsulta& consulta, int parte, TKVConnection* conexao);
    // Counts the list and reads its first part.
    void Abrir(const TKVConsulta& consulta);
    // Shows what LerAbertura read; the parts after it are read on the list's connection.
    void Abrir(const TKVConsulta& consulta, TAbertura lida);
    int Parte() const { return FParte; }
    const TKVConsulta& Consulta() const;
    int Total() const { return FTotal; }
    // The list starts at a located row instead of its first one.
    bool Reancorada() const { return FReancorada; }
    void Topo();
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;
    using IKVLocalizador::Localizar;

    // Lists up to this many parts are read on to a match rather than restarted at it.
    static constexpr int kPartesLidasAteAchar = 10;

private:
    bool BuscarMais();
    void Instalar(bool haMais);
    void MostrarTopo(TKVLinhas linhas);

    TKVTabelaModel& FModelo;
    TKVConnection* FConexao;
    int FParte;
    int FTotal = 0;
    bool FReancorada = false;
    std::unique_ptr<TKVLeitorKeyset> FLeitor;
};
