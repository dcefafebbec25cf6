/*
 * Shows a keyset list in a table model, page by page in the first class and as a growing run of
 * rows in the second. In the first, a move is a step through Passo: a read part fills a TLido from
 * copies of the paging state, and a show part then changes that state and the model. With a
 * context the read part runs in a task and the show part back in the context; without one both run
 * before the call returns. FGeracao ties ends to the current step, so a newer step silences an
 * older one. When a page is reached by key in task mode, its rows are shown first with their page
 * number unknown, and Posicionar counts and completes the page afterwards. The second class reads
 * in the calling thread and appends a part whenever the model asks for more.
 */
#include "KV.PaginaKeyset.h"

#include "KV.Data.Paralela.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"

#include <QSqlField>
#include <algorithm>
#include <utility>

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
    // Needs the real total: a provisional one would take the furthest page seen for the last. The
    // last page is read backwards from the end for just the rows it holds: 95 records in 5 pages
    // of 20 leave 80 before it, so 15 are read and inverter asks for them to be turned round. max
    // keeps the row count from going negative.
    if (totalConhecido && p >= paginas.TotalPages()) {
        inverter = true;
        const int antes = (paginas.TotalPages() - 1) * limite;
        return leitor.Ler(TSentido::Decrescente, nullptr, false, std::max(0, paginas.TotalRecords() - antes));
    }
    // Row numbers are 1-based and inclusive: page 3 of 20 is rows 41 to 60.
    return leitor.LerFaixa((p - 1) * limite + 1, p * limite);
}

// One hook shared by all page objects, kept in a function static so that it exists from its first
// use, whichever code sets or reads it first.
TKVPaginaKeyset::TAntesDePosicionar& AntesDePosicionar()
{
    static TKVPaginaKeyset::TAntesDePosicionar antes;
    return antes;
}

} // namespace

// The model is held by reference and called again in the destructor, so it must outlive this
// object.
TKVPaginaKeyset::TKVPaginaKeyset(TKVTabelaModel& modelo, int limite, TKVConnection* conexao)
    : FModelo(modelo), FConexao(conexao)
{
    FPaginacao.SetLimit(limite);
    FModelo.SetLocalizadorExterno(this);
}

// The pending callback is dropped before Interromper, which would otherwise queue a cancelled end
// to a caller of an object that is gone. The tasks are stopped before the model lets go of this
// object.
TKVPaginaKeyset::~TKVPaginaKeyset()
{
    FDepoisEmCurso = nullptr;
    Interromper();
    FModelo.SetLocalizadorExterno(nullptr);
}

// A null contexto makes later steps read at once in the calling thread. Otherwise the steps run as
// tasks and their ends, with the callbacks given here, come back through contexto.
void TKVPaginaKeyset::LerEmTarefas(QObject* contexto, TEsperar esperar, TAposPasso aposPasso,
                                   TAoPosicionar aoPosicionar)
{
    FContexto = contexto;
    FEsperar = std::move(esperar);
    FAposPasso = std::move(aposPasso);
    FAoPosicionar = std::move(aoPosicionar);
}

// FLeitor is set only when an opening is shown, so in task mode the moves that need it throw until
// the first opening has ended.
const TKVLeitorKeyset& TKVPaginaKeyset::Leitor() const
{
    if (!FLeitor)
        throw EKVException(QStringLiteral("A lista não foi aberta."));
    return *FLeitor;
}

const TKVConsulta& TKVPaginaKeyset::Consulta() const { return Leitor().Consulta(); }

// Stops both the step in course and the positioning that may follow one. The waiting callback is
// queued rather than called, so it runs from the event loop and cannot start another step in the
// middle of this one.
void TKVPaginaKeyset::Interromper()
{
    // Raised before the tasks are cancelled: an end still on its way carries the old number and is
    // ignored.
    ++FGeracao;
    FEspera.reset();
    // Whoever waits for the step taken over hears that it was cancelled, once this one began.
    if (TAposPasso depois = std::exchange(FDepoisEmCurso, {}); depois && FContexto)
        QMetaObject::invokeMethod(
            FContexto, [depois] { depois(TFim{true, QString()}); }, Qt::QueuedConnection);
    for (QPointer<TKVTarefa>* t : {&FEmCurso, &FPosicao}) {
        if (TKVTarefa* tarefa = t->data()) {
            tarefa->Cancelar();
            delete tarefa;
        }
        *t = nullptr;
    }
}

// Runs one step, the latest call winning over the one before. ler must work only on its captured
// values and the reader it gets, since it may run in another thread; members are for mostrar,
// which runs in the context. False means that FExecutor refused, and then neither mostrar nor
// depois is called. In task mode true says only that the step started: success or failure comes
// through depois.
bool TKVPaginaKeyset::Passo(const TKVConsulta& consulta, TLer ler, TMostrar mostrar, TAposPasso depois)
{
    Interromper();
    if (!FContexto) {
        TLido lido;
        // lido lives in this call and is shown right after, so FExecutor must have run the
        // function to its end before it returns true. An exception from ler leaves here before
        // mostrar, and the page shown stays as it was.
        if (!FExecutor)
            ler(TKVLeitorKeyset(consulta, FConexao), lido);
        else if (!FExecutor([&](TKVConnection* conexao) { ler(TKVLeitorKeyset(consulta, conexao), lido); }))
            return false;
        mostrar(lido);
        Concluir(TFim{}, depois);
        return true;
    }
    const quint64 geracao = FGeracao;
    // Shared by the task's work and its end, so the result lives until both are done with it.
    auto lido = std::make_shared<TLido>();
    TKVTarefa* tarefa = KVTarefaBanco::Nova(
        [consulta, ler = std::move(ler), lido](TKVConnection& conexao, TKVTarefa::TExecucao&) {
            ler(TKVLeitorKeyset(consulta, &conexao), *lido);
        },
        FContexto, FConexao);
    FEmCurso = tarefa;
    FDepoisEmCurso = std::move(depois);
    // What FEsperar returns is held for as long as the step runs; the step's end or Interromper
    // releases it.
    if (FEsperar)
        FEspera = FEsperar(*tarefa);
    tarefa->Iniciar(FContexto, [this, geracao, tarefa, lido, mostrar = std::move(mostrar)](TFim fim) {
        tarefa->deleteLater();
        // A newer step took over: this one's end counts for nothing.
        if (geracao != FGeracao)
            return;
        // Cleared before mostrar and the callbacks, because these may start another step, whose
        // Interromper would cancel and delete this task while its end is still running.
        FEmCurso = nullptr;
        FEspera.reset();
        // Cancelled after its reads were over and before their end got here: the user was told
        // it was cancelled, and a read that is not shown leaves nothing behind.
        if (fim.Ok() && tarefa->Cancelada())
            fim.Cancelada = true;
        // Taken out of the member first, or a step started from here would also report this
        // finished one as cancelled.
        const TAposPasso depois = std::exchange(FDepoisEmCurso, {});
        if (fim.Ok())
            mostrar(*lido);
        Concluir(fim, depois);
    });
    return true;
}

// Ends a step in a fixed order: its own callback, the general one, then a total that was held
// back. Moves with nothing to read also end here, so their callers get an answer too. If a
// callback starts a new step, the total goes on waiting for that step's end.
void TKVPaginaKeyset::Concluir(const TFim& fim, const TAposPasso& depois)
{
    if (depois)
        depois(fim);
    if (FAposPasso)
        FAposPasso(fim);
    // A count that came while the step read.
    if (FTotalPendente && !Ocupada()) {
        // Copied and reset before use: DefinirTotal may go to the last page, and that step ends in
        // Concluir again, which would otherwise find the same total still pending.
        const int total = *FTotalPendente;
        FTotalPendente.reset();
        DefinirTotal(total);
    }
}

QString TKVPaginaKeyset::DescricaoPagina() const
{
    if (!FPaginaConhecida) {
        if (!FTotalConhecido)
            return QStringLiteral("Página … de …");
        return QStringLiteral("Página … de %1").arg(KVNumeric::Format(QStringLiteral("###,###,##0"), FPaginacao.TotalPages()));
    }
    if (FTotalConhecido)
        return FPaginacao.GetRecordSetDescription();
    return QStringLiteral("Página %1 de …").arg(KVNumeric::Format(QStringLiteral("###,###,##0"), FPaginacao.CurrentPage()));
}

// In order: first, previous, next, last.
TKVPaginaKeyset::TBotoes TKVPaginaKeyset::Botoes() const
{
    if (!FPaginaConhecida) {
        // Somewhere in the list: rows may lie on both sides.
        const bool cheia = FModelo.rowCount() >= FPaginacao.Limit();
        // A page short of the limit ends the list, so there is no next one. Last stays on while
        // the total is unknown. With a limit of 20, 12 rows and a known total, only first and
        // previous are on.
        return {true, true, cheia, cheia || !FTotalConhecido};
    }
    const TKVPaginate& p = FPaginacao;
    return {!p.IsFirstPage(), p.HasPrevPage(), p.HasNextPage(), !p.IsLastPage()};
}

// Keeps a provisional total that is one row more than what was seen, so that a next page exists to
// be asked for. It counts the model's rows and uses the current page, so both must be up to date
// before the call. With a limit of 20, a page 3 of 7 rows settles the total at 47.
void TKVPaginaKeyset::Provisorio()
{
    if (FTotalConhecido || !FPaginaConhecida)
        return;
    const int antes = (FPaginacao.CurrentPage() - 1) * FPaginacao.Limit();
    const int n = FModelo.rowCount();
    if (n < FPaginacao.Limit()) {
        // A page that is not full ends the list: its rows and those before it are all of it.
        FPaginacao.SetTotalRecords(antes + n);
        FTotalConhecido = true;
        return;
    }
    // A full page 3 of 20 gives at least 40 + 20 + 1 = 61, which makes a page 4. max keeps a
    // higher figure reached by an earlier move.
    FPaginacao.SetTotalRecords(std::max(FPaginacao.TotalRecords(), antes + n + 1));
}

// Counts and reads the first page in a single step, so the total is known as soon as the rows
// appear.
bool TKVPaginaKeyset::Abrir(const TKVConsulta& consulta, TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    return Passo(
        consulta,
        [limite](const TKVLeitorKeyset& l, TLido& r) {
            r.Total = l.Contar();
            r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite);
        },
        [this, consulta](TLido& r) {
            // The reader is replaced only when the rows have arrived: an opening that fails or is
            // cancelled leaves the former list's reader, pages and rows in place.
            FLeitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
            FTotalConhecido = true;
            FPaginaConhecida = true;
            FPaginacao.SetTotalRecords(r.Total);
            FPaginacao.GoFirstPage();
            Mostrar(std::move(r.Linhas), false);
        },
        std::move(depois));
}

// The caller brings the total, which is taken as it is: the step reads the first page and counts
// nothing.
bool TKVPaginaKeyset::Abrir(const TKVConsulta& consulta, int total, TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    return Passo(
        consulta,
        [limite](const TKVLeitorKeyset& l, TLido& r) { r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite); },
        [this, consulta, total](TLido& r) {
            FLeitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
            FTotalConhecido = true;
            FPaginaConhecida = true;
            FPaginacao.SetTotalRecords(total);
            FPaginacao.GoFirstPage();
            Mostrar(std::move(r.Linhas), false);
        },
        std::move(depois));
}

// Opens without a count. The total comes later, from the read itself when it counted the list,
// from a page that is not full, or from DefinirTotal.
bool TKVPaginaKeyset::AbrirSemTotal(const TKVConsulta& consulta, TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    return Passo(
        consulta,
        [limite](const TKVLeitorKeyset& l, TLido& r) { r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite); },
        [this, consulta](TLido& r) {
            FLeitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
            FTotalConhecido = false;
            FPaginaConhecida = true;
            // Clears the former list's total. Provisorio only ever raises the figure, so an old
            // 5,000 would otherwise remain as this list's provisional total.
            FPaginacao.SetTotalRecords(0);
            FPaginacao.GoFirstPage();
            Mostrar(std::move(r.Linhas), false);
        },
        std::move(depois));
}

// Takes a count made elsewhere. A running step may write back the copy of the pages it started
// with and so undo a total set meanwhile; the total is therefore held for Concluir, the last one
// given replacing any before it.
bool TKVPaginaKeyset::DefinirTotal(int total)
{
    if (Ocupada()) {
        FTotalPendente = total;
        return true;
    }
    FTotalConhecido = true;
    // Compared after the new total, which pulls the current page back when it lies beyond the end:
    // on page 6 of 20 rows, a total of 85 leaves 5 pages, so the rows shown no longer belong to
    // the current page.
    const int pagina = FPaginacao.CurrentPage();
    FPaginacao.SetTotalRecords(total);
    // The list got shorter than the page shown: its last page instead.
    if (FLeitor && FPaginaConhecida && FPaginacao.CurrentPage() != pagina)
        return Ultima();
    return true;
}

// Puts a page in the model in list order and settles what it tells about the total. Callers set
// the current page and FPaginaConhecida first, because Provisorio reckons from them.
void TKVPaginaKeyset::Mostrar(TKVLinhas linhas, bool inverter)
{
    // Read before linhas is moved into the model.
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

// Shows rows, already in list order, whose page number is not known yet, and has it looked up from
// the key of the first. With no rows there is no key and the page stays unknown.
void TKVPaginaKeyset::MostrarAncorada(TKVLinhas linhas)
{
    FModelo.Carregar(std::move(linhas));
    FPaginaConhecida = false;
    if (FModelo.rowCount() > 0)
        Posicionar(Leitor().Chave(FModelo, 0));
}

void TKVPaginaKeyset::SetAntesDePosicionar(TAntesDePosicionar antes) { AntesDePosicionar() = std::move(antes); }

// Finds, in the background, the page of a key whose rows are already shown, and replaces them with
// that whole page. It keeps the generation of the step that showed them, so any newer step cancels
// it. FEsperar is not asked to wait for it. If it fails, the rows stay and the page remains
// unknown.
void TKVPaginaKeyset::Posicionar(const QVariantList& chave)
{
    if (!FContexto)
        return;
    const quint64 geracao = FGeracao;
    const TKVConsulta consulta = Leitor().Consulta();
    const TKVPaginate paginas = FPaginacao;
    const bool conhecido = FTotalConhecido;
    auto lido = std::make_shared<TLido>();
    // The hook is copied here, so changing it later affects only positionings started afterwards.
    TKVTarefa* tarefa = KVTarefaBanco::Nova(
        [consulta, chave, paginas, conhecido, lido, antes = AntesDePosicionar()](TKVConnection& conexao,
                                                                               TKVTarefa::TExecucao& execucao) {
            if (antes)
                antes(execucao);
            lido->Paginas = paginas;
            LerChave(TKVLeitorKeyset(consulta, &conexao), chave, conhecido, lido->Paginas, lido->Pagina, lido->Linhas,
                     lido->Inverter, lido->Antes);
        },
        FContexto, FConexao);
    FPosicao = tarefa;
    tarefa->Iniciar(FContexto, [this, geracao, tarefa, lido](const TFim& fim) {
        tarefa->deleteLater();
        if (geracao != FGeracao)
            return;
        FPosicao = nullptr;
        if (!fim.Ok()) {
            // Closing the database stops it: nobody waits for it then.
            if (!fim.Cancelada && FAposPasso)
                FAposPasso(fim);
            return;
        }
        // The rows shown move down by the rows of their page before the first of them.
        const int deslocamento = lido->Antes - (lido->Pagina - 1) * lido->Paginas.Limit();
        FPaginacao = lido->Paginas;
        FPaginacao.GoPage(lido->Pagina);
        FPaginaConhecida = true;
        Mostrar(std::move(lido->Linhas), lido->Inverter);
        // With 47 rows before the first one shown and pages of 20, the page is 3 and the shift is
        // 47 - 40 = 7: the row that was at 0 is now at 7. Told after the rows are loaded, so that
        // a selection can be moved in the new page.
        if (FAoPosicionar)
            FAoPosicionar(deslocamento);
        if (FAposPasso)
            FAposPasso(fim);
    });
}

bool TKVPaginaKeyset::Primeira(TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    return Passo(
        Leitor().Consulta(),
        [limite](const TKVLeitorKeyset& l, TLido& r) { r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite); },
        [this](TLido& r) {
            FPaginacao.GoFirstPage();
            FPaginaConhecida = true;
            Mostrar(std::move(r.Linhas), false);
        },
        std::move(depois));
}

// With no known total the list is counted inside the step, since the last page's number and size
// depend on it.
bool TKVPaginaKeyset::Ultima(TAposPasso depois)
{
    const TKVPaginate paginas = FPaginacao;
    const bool conhecido = FTotalConhecido;
    return Passo(
        Leitor().Consulta(),
        [paginas, conhecido](const TKVLeitorKeyset& l, TLido& r) {
            r.Paginas = paginas;
            if (!conhecido)
                r.Paginas.SetTotalRecords(l.Contar());
            // The total counts as known here in either case: it was known before or has just been
            // counted.
            r.Linhas = LerPagina(l, r.Paginas, true, r.Paginas.TotalPages(), r.Inverter);
        },
        [this](TLido& r) {
            FPaginacao = r.Paginas;
            FTotalConhecido = true;
            FPaginaConhecida = true;
            FPaginacao.GoLastPage();
            Mostrar(std::move(r.Linhas), r.Inverter);
        },
        std::move(depois));
}

// Reads on from the key of the last row shown, not from a row number, so rows added or removed
// earlier in the list do not make the next page skip or repeat any.
bool TKVPaginaKeyset::Proxima(TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    if (FPaginaConhecida) {
        if (!FPaginacao.HasNextPage()) {
            Concluir(TFim{}, depois);
            return true;
        }
        // The last page is read from the list's end so that it holds the rows the total gives it.
        // An empty model has no key to start from and goes the same way.
        if (FModelo.rowCount() == 0 || (FTotalConhecido && FPaginacao.NextPage() == FPaginacao.TotalPages()))
            return Ultima(std::move(depois));
    } else if (FModelo.rowCount() < limite) {
        Concluir(TFim{}, depois);
        return true;
    }
    const QVariantList ancora = Leitor().Chave(FModelo, FModelo.rowCount() - 1);
    return Passo(
        Leitor().Consulta(),
        [ancora, limite](const TKVLeitorKeyset& l, TLido& r) {
            r.Linhas = l.Ler(TSentido::Crescente, &ancora, false, limite);
        },
        [this](TLido& r) {
            // Nothing follows, so the model keeps its rows. On a full page 4 of 20 the provisional
            // total of 81 becomes 80, and the page turns out to be the last.
            if (r.Linhas.Valores.empty()) {
                if (FPaginaConhecida && !FTotalConhecido) {
                    // The page shown was the last one, and full.
                    FPaginacao.SetTotalRecords(FPaginacao.CurrentPage() * FPaginacao.Limit());
                    FTotalConhecido = true;
                }
                return;
            }
            if (!FPaginaConhecida) {
                MostrarAncorada(std::move(r.Linhas));
                return;
            }
            // The page moves before Mostrar, which reckons the provisional total from it.
            FPaginacao.GoNextPage();
            Mostrar(std::move(r.Linhas), false);
        },
        std::move(depois));
}

// Reads backwards from the key of the first row shown. Page 2 goes to Primeira instead, so that
// page 1 starts at the list's real start and is full even if rows were added or removed before the
// anchor.
bool TKVPaginaKeyset::Anterior(TAposPasso depois)
{
    const int limite = FPaginacao.Limit();
    if (FPaginaConhecida) {
        if (!FPaginacao.HasPrevPage()) {
            Concluir(TFim{}, depois);
            return true;
        }
        if (FPaginacao.PrevPage() == 1 || FModelo.rowCount() == 0)
            return Primeira(std::move(depois));
    } else if (FModelo.rowCount() == 0) {
        return Primeira(std::move(depois));
    }
    const QVariantList ancora = Leitor().Chave(FModelo, 0);
    const bool conhecida = FPaginaConhecida;
    return Passo(
        Leitor().Consulta(),
        [ancora, limite, conhecida](const TKVLeitorKeyset& l, TLido& r) {
            r.Linhas = l.Ler(TSentido::Decrescente, &ancora, false, limite);
            r.Inverter = true;
            // With a limit of 20 and only 7 rows before, a page of 7 would be shown; rows 1 to 20
            // are read instead, some of them perhaps already on screen.
            if (!conhecida && r.Linhas.Count() < limite) {
                // Fewer rows than a page before these: the list's first page.
                r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite);
                r.Inverter = false;
                r.Pagina = 1;
            }
        },
        [this](TLido& r) {
            if (FPaginaConhecida) {
                FPaginacao.GoPrevPage();
                Mostrar(std::move(r.Linhas), true);
            } else if (!r.Inverter) {
                // Inverter turned off is how the read part says that it read the list's start,
                // which makes the page number known again.
                FPaginacao.GoFirstPage();
                FPaginaConhecida = true;
                Mostrar(std::move(r.Linhas), false);
            } else {
                // Turned round here because MostrarAncorada takes its first row as the one to
                // place.
                std::reverse(r.Linhas.Valores.begin(), r.Linhas.Valores.end());
                MostrarAncorada(std::move(r.Linhas));
            }
        },
        std::move(depois));
}

// The page is held between 1 and the pages known now. With a provisional total of 61 and a limit
// of 20, asking for page 9 goes to page 4. TotalPages must be at least 1 for the clamp to be
// valid.
bool TKVPaginaKeyset::IrParaPagina(int pagina, TAposPasso depois)
{
    const int p = std::clamp(pagina, 1, FPaginacao.TotalPages());
    const TKVPaginate paginas = FPaginacao;
    const bool conhecido = FTotalConhecido;
    return Passo(
        Leitor().Consulta(),
        [paginas, conhecido, p](const TKVLeitorKeyset& l, TLido& r) {
            r.Linhas = LerPagina(l, paginas, conhecido, p, r.Inverter);
        },
        [this, p](TLido& r) {
            FPaginacao.GoPage(p);
            FPaginaConhecida = true;
            Mostrar(std::move(r.Linhas), r.Inverter);
        },
        std::move(depois));
}

// Reads a page starting from a known row near it instead of by row numbers. posicao is the number
// of rows before chave; the walk to the page's first row reads only keys, and the page is then
// read forwards from there.
void TKVPaginaKeyset::LerPaginaPelaChave(const TKVLeitorKeyset& leitor, const TKVPaginate& paginas, bool totalConhecido,
                                         int pagina, const QVariantList& chave, int posicao, TKVLinhas& linhas,
                                         bool& inverter)
{
    const int limite = paginas.Limit();
    const int inicio = (pagina - 1) * limite;   // rows before the page
    const int passos = posicao - inicio;         // > 0: the page starts before the row
    inverter = false;
    // With a limit of 20, a start 40 or more rows away is read as a page by number.
    if (std::abs(passos) >= kPassosMaximos * limite) {
        linhas = LerPagina(leitor, paginas, totalConhecido, pagina, inverter);
        return;
    }
    QVariantList primeira = chave;
    // Page 3 of 20 starts after 40 rows. From a row with 47 before it, 7 keys are read backwards
    // and the last is row 41. If fewer come, the furthest one is the start; if none, the row
    // itself is.
    if (passos > 0) {
        const TKVLinhas antes = leitor.Ler(TSentido::Decrescente, &chave, false, passos, true);
        if (!antes.Valores.empty())
            primeira = leitor.Chave(antes.Estrutura, antes.Valores.back());
    } else if (passos < 0) {
        // The read includes the row itself, hence the + 1: with 35 rows before it, the row is
        // number 36, and 6 keys end at row 41.
        const TKVLinhas depois = leitor.Ler(TSentido::Crescente, &chave, true, -passos + 1, true);
        if (!depois.Valores.empty())
            primeira = leitor.Chave(depois.Estrutura, depois.Valores.back());
    }
    linhas = leitor.Ler(TSentido::Crescente, &primeira, true, limite);
}

// Reads the page again from its first row's key without a new count, so it stays where it is and
// fills up from the rows after it when some were deleted. Without rows there is no key, and the
// page number or the list's start is used.
bool TKVPaginaKeyset::Reler(TAposPasso depois)
{
    if (FModelo.rowCount() == 0)
        return FPaginaConhecida ? IrParaPagina(FPaginacao.CurrentPage(), std::move(depois)) : Primeira(std::move(depois));
    const QVariantList primeira = Leitor().Chave(FModelo, 0);
    const int limite = FPaginacao.Limit();
    const TKVPaginate paginas = FPaginacao;
    const bool conhecido = FTotalConhecido;
    const bool conhecida = FPaginaConhecida;
    return Passo(
        Leitor().Consulta(),
        [primeira, limite, paginas, conhecido, conhecida](const TKVLeitorKeyset& l, TLido& r) {
            r.Linhas = l.Ler(TSentido::Crescente, &primeira, true, limite);
            r.Pagina = paginas.CurrentPage();
            if (!r.Linhas.Valores.empty())
                return;
            // The page was emptied: the one before it.
            if (!conhecida) {
                r.Linhas = l.Ler(TSentido::Crescente, nullptr, false, limite);
                r.Pagina = 1;
                r.Fim = true;
            } else if (r.Pagina > 1) {
                r.Pagina = r.Pagina - 1;
                r.Linhas = LerPagina(l, paginas, conhecido, r.Pagina, r.Inverter);
                r.Fim = true;
            }
        },
        [this](TLido& r) {
            // Fim says that a page other than the one shown was read; otherwise the page number
            // stays as it was, known or not.
            if (r.Fim) {
                FPaginacao.GoPage(r.Pagina);
                FPaginaConhecida = true;
            }
            Mostrar(std::move(r.Linhas), r.Inverter);
        },
        std::move(depois));
}

bool TKVPaginaKeyset::Recarregar(TAposPasso depois) { return RecarregarCom(std::nullopt, std::move(depois)); }

bool TKVPaginaKeyset::Recarregar(int total, TAposPasso depois) { return RecarregarCom(total, std::move(depois)); }

// Reloads with a new total, given or counted, and keeps the user's place: by page number when it
// is known, by the first row's key when it is not. The page number is always known afterwards.
bool TKVPaginaKeyset::RecarregarCom(std::optional<int> total, TAposPasso depois)
{
    const int pagina = FPaginacao.CurrentPage();
    const bool temLinhas = FModelo.rowCount() > 0;
    const QVariantList primeira = temLinhas ? Leitor().Chave(FModelo, 0) : QVariantList();
    const TKVPaginate paginas = FPaginacao;
    const bool conhecida = FPaginaConhecida;
    return Passo(
        Leitor().Consulta(),
        [total, pagina, temLinhas, primeira, paginas, conhecida](const TKVLeitorKeyset& l, TLido& r) {
            const int n = total ? *total : l.Contar();
            r.Paginas = paginas;
            r.Paginas.SetTotalRecords(n);
            if (!conhecida && temLinhas) {
                // Placed by its first row.
                const int antes = l.ContarAntes(primeira, n);
                // 47 rows before and pages of 20 give 47 / 20 + 1 = 3. When the key now lies past
                // the end, as with 60 rows before in a list of 60, the result of 4 is brought back
                // to page 3.
                r.Pagina = std::min(antes / r.Paginas.Limit() + 1, r.Paginas.TotalPages());
                LerPaginaPelaChave(l, r.Paginas, true, r.Pagina, primeira, antes, r.Linhas, r.Inverter);
                return;
            }
            r.Pagina = r.Paginas.CurrentPage();   // clamped to the new pages
            // The first and last pages are cheap to read from the list's ends, and a page that was
            // clamped, or has no rows, gives no useful key. In the other cases the old first row
            // is most likely close to the page's start, so the walk starts from it.
            if (r.Pagina == 1 || r.Pagina == r.Paginas.TotalPages() || !temLinhas || r.Pagina != pagina)
                r.Linhas = LerPagina(l, r.Paginas, true, r.Pagina, r.Inverter);
            else
                LerPaginaPelaChave(l, r.Paginas, true, r.Pagina, primeira, l.ContarAntes(primeira, n), r.Linhas,
                                   r.Inverter);
        },
        [this](TLido& r) {
            FPaginacao = r.Paginas;
            FTotalConhecido = true;
            FPaginaConhecida = true;
            FPaginacao.GoPage(r.Pagina);
            Mostrar(std::move(r.Linhas), r.Inverter);
        },
        std::move(depois));
}

int TKVPaginaKeyset::LinhaDaChave(const QVariantList& chave) const
{
    for (int r = 0; r < FModelo.rowCount(); ++r)
        if (Leitor().Chave(FModelo, r) == chave)
            return r;
    return -1;
}

// Works only on its arguments, as it runs inside tasks. antes returns the rows before the key,
// from which callers work out where the row went.
void TKVPaginaKeyset::LerChave(const TKVLeitorKeyset& leitor, const QVariantList& chave, bool totalConhecido,
                               TKVPaginate& paginas, int& pagina, TKVLinhas& linhas, bool& inverter, int& antes)
{
    antes = totalConhecido ? leitor.ContarAntes(chave, paginas.TotalRecords()) : leitor.ContarAntes(chave);
    // Raises a provisional total enough for the key's page to exist: with 130 rows before the key
    // and a total of 81, it becomes 131, which gives 7 pages of 20, and the key is on page 7.
    if (!totalConhecido)
        paginas.SetTotalRecords(std::max(paginas.TotalRecords(), antes + 1));
    pagina = std::min(antes / paginas.Limit() + 1, paginas.TotalPages());
    LerPaginaPelaChave(leitor, paginas, totalConhecido, pagina, chave, antes, linhas, inverter);
}

// Shows the page of the key that achar finds; when it finds none the page stays. Read at once, the
// row in the model is returned. In task mode the return is -1 whatever is found, and the row goes
// to depois.
int TKVPaginaKeyset::MostrarChave(TAchar achar, TAposLinha depois)
{
    // Written by mostrar and read by the end callback, which Concluir calls after it. It stays -1
    // when nothing is found or the step fails.
    auto linha = std::make_shared<int>(-1);
    TAposPasso fim;
    if (depois)
        fim = [linha, depois = std::move(depois)](const TFim& f) { depois(*linha, f); };
    const TKVPaginate paginas = FPaginacao;
    const bool conhecido = FTotalConhecido;
    const int limite = FPaginacao.Limit();
    if (!FContexto) {
        // Read at once: the page of the key, counted first.
        Passo(
            Leitor().Consulta(),
            [achar, paginas, conhecido](const TKVLeitorKeyset& l, TLido& r) {
                r.Chave = achar(l);
                r.Paginas = paginas;
                if (r.Chave)
                    LerChave(l, *r.Chave, conhecido, r.Paginas, r.Pagina, r.Linhas, r.Inverter, r.Antes);
            },
            [this, linha](TLido& r) {
                if (!r.Chave)
                    return;
                FPaginacao = r.Paginas;
                FPaginacao.GoPage(r.Pagina);
                FPaginaConhecida = true;
                Mostrar(std::move(r.Linhas), r.Inverter);
                *linha = LinhaDaChave(*r.Chave);
            },
            std::move(fim));
        return *linha;
    }
    // Off the thread: the rows from the key on at once; the count that places them after.
    Passo(
        Leitor().Consulta(),
        [achar, limite](const TKVLeitorKeyset& l, TLido& r) {
            r.Chave = achar(l);
            if (r.Chave)
                r.Linhas = l.Ler(TSentido::Crescente, &*r.Chave, true, limite);
        },
        [this, linha](TLido& r) {
            if (!r.Chave)
                return;
            // The row answered is its place among these rows. When Posicionar later loads the
            // whole page, FAoPosicionar tells how far it moved.
            MostrarAncorada(std::move(r.Linhas));
            *linha = LinhaDaChave(*r.Chave);
        },
        std::move(fim));
    return -1;
}

int TKVPaginaKeyset::IrParaRegistro(const QString& campo, const QVariant& valor, TAposLinha depois)
{
    return MostrarChave([campo, valor](const TKVLeitorKeyset& l) { return l.ChaveDe(campo, valor); }, std::move(depois));
}

// In task mode this form returns -1 even for a match, whose page appears when the step ends; the
// form with a callback tells the row.
int TKVPaginaKeyset::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    // Only a column of the list may be searched; its kind comes from the rows held.
    const int i = FModelo.Estrutura().indexOf(campo.trimmed());
    if (!FLeitor || FModelo.Coluna(campo) < 0 || i < 0)
        return -1;
    const QMetaType tipo = FModelo.Estrutura().field(i).metaType();
    return MostrarChave([campo, tipo, texto, opcoes](const TKVLeitorKeyset& l) { return l.Encontrar(campo, tipo, texto, opcoes); },
                        {});
}

// The answer may come before this call returns, when the field cannot be searched or the list is
// read at once, or later from the task. A cancelled search has its flag set and no error text.
void TKVPaginaKeyset::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes,
                                TAchou achou)
{
    const int i = FModelo.Estrutura().indexOf(campo.trimmed());
    if (!FLeitor || FModelo.Coluna(campo) < 0 || i < 0) {
        if (achou)
            achou(TAchado{});
        return;
    }
    const QMetaType tipo = FModelo.Estrutura().field(i).metaType();
    auto responder = [achou](int linha, const TFim& fim) {
        if (achou)
            achou(TAchado{fim.Ok() ? linha : -1, fim.Cancelada ? QString() : fim.Erro, fim.Cancelada});
    };
    // A read that fails at once throws before Concluir runs, so responder has not been called yet;
    // the catch turns the failure into an answer like the task's.
    try {
        MostrarChave([campo, tipo, texto, opcoes](const TKVLeitorKeyset& l) { return l.Encontrar(campo, tipo, texto, opcoes); },
                     responder);
    } catch (const EKVException& e) {
        // Read at once, a failure is thrown.
        responder(-1, TFim{false, e.message()});
    }
}

// ---------------------------------------------------------------------------------------------

TKVListaContinua::TKVListaContinua(TKVTabelaModel& modelo, int parte, TKVConnection* conexao)
    : FModelo(modelo), FConexao(conexao), FParte(std::max(1, parte))
{
    FModelo.SetLocalizadorExterno(this);
}

// The model outlives this object and holds a function that captures it, so both links are taken
// out here.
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

// Uses only its arguments, so the opening can be read apart and handed to Abrir later. It must be
// read with the same parte as the list has: 50 rows read for a list in parts of 100 would be taken
// for the whole list.
TKVListaContinua::TAbertura TKVListaContinua::LerAbertura(const TKVConsulta& consulta, int parte, TKVConnection* conexao)
{
    const TKVLeitorKeyset leitor(consulta, conexao);
    TAbertura lida;
    lida.Total = leitor.Contar();
    lida.Linhas = leitor.Ler(TSentido::Crescente, nullptr, false, std::max(1, parte));
    return lida;
}

void TKVListaContinua::Abrir(const TKVConsulta& consulta) { Abrir(consulta, LerAbertura(consulta, FParte, FConexao)); }

void TKVListaContinua::Abrir(const TKVConsulta& consulta, TAbertura lida)
{
    FTotal = lida.Total;
    FLeitor = std::make_unique<TKVLeitorKeyset>(consulta, FConexao);
    MostrarTopo(std::move(lida.Linhas));
}

// Gives the model the function that appends the next part and tells it whether to ask. Called
// again after each load, since haMais belongs to the rows just loaded.
void TKVListaContinua::Instalar(bool haMais)
{
    FModelo.SetBuscarMais([this] { return BuscarMais(); }, haMais);
}

// Goes back to the list's start, also after Localizar moved it elsewhere. The list must have been
// opened, and its total is not counted again.
void TKVListaContinua::Topo() { MostrarTopo(FLeitor->Ler(TSentido::Crescente, nullptr, false, FParte)); }

void TKVListaContinua::MostrarTopo(TKVLinhas linhas)
{
    // A full part may have more after it, so a list of exactly 2 parts costs a third, empty read.
    // FParte is at least 1: with 0 an empty read would count as full and the fetching would never
    // end.
    const bool haMais = linhas.Count() == FParte;
    FModelo.Carregar(std::move(linhas));
    FReancorada = false;
    Instalar(haMais);
}

// Appends the rows after the last one held and returns whether there may be more. Without a reader
// or rows there is no key to go on from.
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

// Finds the key first, then brings its row into the model: by appending parts when the list is
// short, so that the rows above it stay, or by loading afresh from the key.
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
    // Appending only goes forward, so once the model starts at some key, a match before it would
    // never be reached; FReancorada rules this way out.
    if (!FReancorada && FTotal <= kPartesLidasAteAchar * FParte) {
        bool haMais = FModelo.canFetchMore(QModelIndex());
        int r = posicao();
        while (r < 0 && haMais) {
            haMais = BuscarMais();
            r = posicao();
        }
        // BuscarMais was called from here and not by the model, which must be told whether rows
        // remain. If the row was not met, the load from the key follows.
        Instalar(haMais);
        if (r >= 0)
            return r;
    }
    TKVLinhas linhas = FLeitor->Ler(TSentido::Crescente, &*chave, true, FParte);
    const bool haMais = linhas.Count() == FParte;
    FModelo.Carregar(std::move(linhas));
    FReancorada = true;
    Instalar(haMais);
    // The rows were read from the key on, itself included, so its row is the first.
    return 0;
}
