#include "KV.ExecutarProcesso.h"

#include "KV.FrmProgress.h"
#include "KV.ObservadorTarefa.h"
#include "KV.Patterns.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "KV.Espera.h"

#include <exception>
#include <memory>
#include <mutex>

namespace {

// The window's texts and panels for the run.
void Preparar(TKVFrmProgress& janela, const TKVOpcoesExecucao& opcoes, bool marquee)
{
    if (!opcoes.Titulo.isEmpty())
        janela.SetTitleText(opcoes.Titulo);
    if (!opcoes.Texto.isEmpty())
        janela.SetText(opcoes.Texto);
    janela.SetShowVarText(opcoes.MostrarVarText && !marquee);
    janela.SetShowProgressGlobal(opcoes.BarraGlobal && !marquee);
    if (!opcoes.TextoGlobal.isEmpty())
        janela.SetGlobalText(opcoes.TextoGlobal);
    janela.SetShowAnimateImage(marquee);
    janela.SetShowProgress(!marquee);
    janela.SetCanCancel(opcoes.PodeCancelar);
    if (!opcoes.PerguntaCancelar.isEmpty())
        janela.SetCancelTextMsg(opcoes.PerguntaCancelar);
    if (opcoes.Preparar)
        opcoes.Preparar(janela);
}

// The wait of a run: its window at once, with the run's texts and bars (the marquee alone for a
// job that tells no progress of a process).
TKVOpcoesEspera Espera(const TKVOpcoesExecucao& opcoes, bool marquee)
{
    TKVOpcoesEspera espera;
    espera.Titulo = opcoes.Titulo;
    espera.Atraso = 0;
    espera.PodeCancelar = opcoes.PodeCancelar;
    espera.PerguntaCancelar = opcoes.PerguntaCancelar;
    espera.Painel = opcoes.Painel;
    // The outcome is told below, from the process's own end.
    espera.AvisoCancelamento = TKVAvisoCancelamento::acNunca;
    espera.Preparar = [&opcoes, marquee](TKVFrmProgress& janela) { Preparar(janela, opcoes, marquee); };
    return espera;
}

// Runs the body, turning whatever it throws into the outcome.
void protegido(TKVExecucao& execucao, const std::function<void()>& corpo)
{
    try {
        corpo();
        return;
    } catch (const EKVException& e) {
        execucao.Mensagem = e.message();
        execucao.Detalhes = e.details();
    } catch (const std::exception& e) {
        execucao.Mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        execucao.Mensagem = QStringLiteral("Erro desconhecido.");
    }
    execucao.Excecao = true;
    execucao.Desfecho = TKVDesfecho::dsErro;
}

// After the window is gone, the one box of the run's real outcome: the cancel honoured, the
// word that the work stands after a cancel that came too late, or the error.
void mostrar(const TKVExecucao& execucao, const TKVOpcoesExecucao& opcoes)
{
    if (execucao.Cancelado()) {
        if (opcoes.MostrarCancelado)
            TKVFrmProgressBase::MostrarCancelado();
        return;
    }
    if (execucao.Ok() && execucao.CancelamentoNaoAtendido) {
        KVWindows::MessageBox(KVMensagemCancelamentoNaoAtendido(), KVLegendaCancelamentoNaoAtendido(),
                              KVMB::MB_ICONINFORMATION);
        return;
    }
    if (!execucao.Erro() || execucao.Mensagem.trimmed().isEmpty())
        return;
    if (!execucao.Excecao && !opcoes.MostrarErro)
        return;
    QString texto = execucao.Mensagem;
    if (!opcoes.PrefixoErro.isEmpty())
        texto = opcoes.PrefixoErro + QStringLiteral("\r\n\r\n") + texto;
    KVWindows::MessageBox(texto, opcoes.LegendaErro,
                          execucao.Excecao ? KVMB::MB_ICONERROR : KVMB::MB_ICONWARNING, execucao.Detalhes);
}

QString semResultado() { return QStringLiteral("O processo terminou sem informar o seu resultado."); }

// Keeps the observer on the process exactly while it lives.
class TObservando
{
public:
    TObservando(TSubject& processo, IObserver* observador) : FProcesso(processo), FObservador(observador)
    {
        FProcesso.AddObserver(FObservador);
    }
    ~TObservando() { FProcesso.DeleteObserver(FObservador); }
    TObservando(const TObservando&) = delete;
    TObservando& operator=(const TObservando&) = delete;

private:
    TSubject& FProcesso;
    IObserver* FObservador;
};

// What the job's thread hands to the window's: the progress while it runs, the run's end after.
struct TCompartilhado
{
    std::mutex Mutex;
    TKVObservadorTarefa* Observador = nullptr;
    bool Executou = false;   // the work reached the process
};

} // namespace

TKVExecucao KVExecutarProcesso(TSubject& processo, const TKVOpcoesExecucao& opcoes,
                               const std::function<bool()>& executar)
{
    TKVExecucao execucao;
    // Written by the job, read here once its end was delivered (which orders the two).
    TKVExecucao daTarefa;
    bool retorno = false;
    auto compartilhado = std::make_shared<TCompartilhado>();
    TKVTarefa::TFim fim;
    bool cancelada = false;
    protegido(execucao, [&] {
        TKVTarefa tarefa(TKVTarefa::NoAnexo(
            [&processo, &executar, &daTarefa, &retorno, compartilhado](TKVTarefa::TExecucao&) {
                TKVObservadorTarefa observador;
                {
                    const std::lock_guard<std::mutex> trava(compartilhado->Mutex);
                    compartilhado->Observador = &observador;
                    compartilhado->Executou = true;
                }
                struct TSoltar
                {
                    TCompartilhado& c;
                    ~TSoltar()
                    {
                        const std::lock_guard<std::mutex> trava(c.Mutex);
                        c.Observador = nullptr;
                    }
                } soltar{*compartilhado};
                TObservando observando(processo, &observador);
                protegido(daTarefa, [&] { retorno = executar(); });
            },
            opcoes.BytesAGravar));
        TKVOpcoesEspera espera = Espera(opcoes, false);
        espera.Progresso = [compartilhado](TKVFrmProgress& janela, qint64, qint64) {
            const std::lock_guard<std::mutex> trava(compartilhado->Mutex);
            if (compartilhado->Observador)
                janela.Mostrar(compartilhado->Observador->Info());
        };
        fim = TKVEspera::Executar(tarefa, espera);
        cancelada = tarefa.Cancelada();
    });
    if (execucao.Excecao) {
        mostrar(execucao, opcoes);
        return execucao;
    }
    if (!compartilhado->Executou) {
        // The job ended before the process ran: its attachment could not be had, or a cancel.
        if (fim.Cancelada) {
            execucao.Desfecho = TKVDesfecho::dsCancelado;
        } else {
            execucao.Desfecho = TKVDesfecho::dsErro;
            execucao.Excecao = true;
            execucao.Mensagem = fim.Erro.isEmpty() ? semResultado() : fim.Erro;
        }
    } else if (daTarefa.Excecao) {
        if (cancelada) {
            // The engine's cancel of the statement made it throw, after its rollback.
            execucao.Desfecho = TKVDesfecho::dsCancelado;
        } else {
            execucao = daTarefa;
        }
    } else {
        switch (processo.Resultado()) {
        case TKVResultadoProcesso::rpSucesso:
            if (retorno) {
                execucao.Desfecho = TKVDesfecho::dsOk;
                execucao.CancelamentoNaoAtendido = cancelada;
            } else {
                // A success left from an earlier run while this call answered false.
                execucao.Mensagem = semResultado();
            }
            break;
        case TKVResultadoProcesso::rpCancelado:
            execucao.Desfecho = TKVDesfecho::dsCancelado;
            break;
        case TKVResultadoProcesso::rpErro:
            execucao.Mensagem = processo.MensagemErro();
            break;
        case TKVResultadoProcesso::rpNaoExecutado:
            // Nothing ran to an end the process recorded: never report that as a success.
            execucao.Mensagem = semResultado();
            break;
        }
    }
    mostrar(execucao, opcoes);
    return execucao;
}

TKVExecucao KVExecutarTarefa(TKVTarefa& tarefa, const TKVOpcoesExecucao& opcoes)
{
    TKVExecucao execucao;
    TKVTarefa::TFim fim;
    protegido(execucao, [&] {
        fim = TKVEspera::Executar(tarefa, Espera(opcoes, true));
    });
    if (!execucao.Excecao) {
        if (fim.Ok()) {
            execucao.Desfecho = TKVDesfecho::dsOk;
            execucao.CancelamentoNaoAtendido = tarefa.Cancelada();
        } else if (fim.Cancelada) {
            execucao.Desfecho = TKVDesfecho::dsCancelado;
        } else {
            execucao.Desfecho = TKVDesfecho::dsErro;
            execucao.Mensagem = fim.Erro;
        }
    }
    mostrar(execucao, opcoes);
    return execucao;
}

QString KVMensagemCancelamentoNaoAtendido()
{
    return QStringLiteral("O cancelamento chegou quando o processo já havia concluído e gravado o seu trabalho: "
                          "nada foi desfeito.");
}

QString KVLegendaCancelamentoNaoAtendido() { return QStringLiteral("Processo concluído"); }

bool KVTentar(const QString& legenda, const std::function<void()>& acao)
{
    TKVExecucao execucao;
    protegido(execucao, acao);
    if (!execucao.Excecao)
        return true;
    KVWindows::MessageBox(execucao.Mensagem, legenda, KVMB::MB_ICONWARNING, execucao.Detalhes);
    return false;
}
