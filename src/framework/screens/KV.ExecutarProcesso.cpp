#include "KV.ExecutarProcesso.h"

#include "KV.FrmProgress.h"
#include "KV.Patterns.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "KV.Espera.h"

#include <exception>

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

TKVFrmProgress* novaJanela(const TKVOpcoesExecucao& opcoes, bool marquee)
{
    auto* janela = new TKVFrmProgress;
    Preparar(*janela, opcoes, marquee);
    janela->SetProgressInformation();
    if (opcoes.Painel)
        KVWindows::ShowFormInPanel(janela, opcoes.Painel, true);
    return janela;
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

// After the window is gone: the error box, when there is one to show.
void mostrar(const TKVExecucao& execucao, const TKVOpcoesExecucao& opcoes)
{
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

// Keeps the window an observer of the process exactly while it lives.
class TObservando
{
public:
    TObservando(TSubject& processo, IObserver* janela) : FProcesso(processo), FJanela(janela)
    {
        FProcesso.AddObserver(FJanela);
    }
    ~TObservando() { FProcesso.DeleteObserver(FJanela); }
    TObservando(const TObservando&) = delete;
    TObservando& operator=(const TObservando&) = delete;

private:
    TSubject& FProcesso;
    IObserver* FJanela;
};

} // namespace

TKVExecucao KVExecutarProcesso(TSubject& processo, const TKVOpcoesExecucao& opcoes,
                               const std::function<bool()>& executar)
{
    TKVExecucao execucao;
    bool janelaCancelou = false;
    bool retorno = false;
    protegido(execucao, [&] {
        TKVFrmProgress* janela = novaJanela(opcoes, false);
        // Declared in this order so that the observer goes before the run frees the window.
        TKVProgressRun run(janela);
        TObservando observando(processo, janela);
        retorno = executar();
        janelaCancelou = janela->UserCanceled();
    });
    if (!execucao.Excecao) {
        switch (processo.Resultado()) {
        case TKVResultadoProcesso::rpSucesso:
            if (retorno) {
                execucao.Desfecho = TKVDesfecho::dsOk;
                execucao.CancelamentoNaoAtendido = janelaCancelou;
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
        TKVOpcoesEspera espera;
        espera.Titulo = opcoes.Titulo;
        espera.Atraso = 0;
        espera.PodeCancelar = opcoes.PodeCancelar;
        espera.PerguntaCancelar = opcoes.PerguntaCancelar;
        espera.Painel = opcoes.Painel;
        espera.Preparar = [&opcoes](TKVFrmProgress& janela) { Preparar(janela, opcoes, true); };
        fim = TKVEspera::Executar(tarefa, espera);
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

bool KVTentar(const QString& legenda, const std::function<void()>& acao)
{
    TKVExecucao execucao;
    protegido(execucao, acao);
    if (!execucao.Excecao)
        return true;
    KVWindows::MessageBox(execucao.Mensagem, legenda, KVMB::MB_ICONWARNING, execucao.Detalhes);
    return false;
}
