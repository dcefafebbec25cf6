#include <gtest/gtest.h>

#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KV.System.Exceptions.h"
#include "KV.Tarefa.h"
#include "KVProcessoDemo.h"
#include "KVScreenTestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <thread>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

using kvtest::TMessageRecorder;
using kvtest::TProcessoDemo;

namespace {

// The run's progress window (the process runs as a job: its window is the wait's).
TKVFrmProgress* janelaDe(const TSubject&)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* janela = qobject_cast<TKVFrmProgress*>(w); janela && janela->isVisible())
            return janela;
    return nullptr;
}

// The process runs on the job's thread: what a hook does to the windows is done on theirs.
void NaJanela(const std::function<void()>& acao)
{
    QMetaObject::invokeMethod(qApp, acao, Qt::BlockingQueuedConnection);
}

const QString kCancelado = QStringLiteral("Processo cancelado pelo usuário.");

const QString kPergunta = QStringLiteral("Deseja cancelar o processo ?");

// What one case of the table does and must end in.
struct TCaso
{
    const char* nome;
    int clicarCancelarEm; // the user confirms a cancel after this item (-1: never)
    int falharEm;
    int lancarEm;
    TKVDesfecho desfecho;
    int posicaoFinal;
    bool excecao;
    bool cancelamentoNaoAtendido;
    QStringList caixas; // texts of the boxes shown, in order
};

const TCaso kCasos[] = {
    {"RunsToTheEnd", -1, -1, -1, TKVDesfecho::dsOk, 150, false, false, {}},
    // Seen at the notification after item 100: the work is undone, and only then is the user
    // told so.
    {"CancelHonoured", 30, -1, -1, TKVDesfecho::dsCancelado, 100, false, false, {kPergunta, kCancelado}},
    // After the last notification nobody checks again: the run ends stored, so it is a success,
    // and the one box after the question says that the cancel undid nothing.
    {"CancelNotHonoured", 120, -1, -1, TKVDesfecho::dsOk, 150, false, true,
     {kPergunta, KVMensagemCancelamentoNaoAtendido()}},
    // The run fails before it reaches the cancel: the failure is what the user reads.
    {"CancelThenFault", 30, 42, -1, TKVDesfecho::dsErro, 42, false, false,
     {kPergunta, QStringLiteral("O item 42 não pôde ser lido.")}},
    {"ExpectedFault", -1, 42, -1, TKVDesfecho::dsErro, 42, false, false,
     {QStringLiteral("O item 42 não pôde ser lido.")}},
    {"ExceptionInsideTheRun", -1, -1, 7, TKVDesfecho::dsErro, 7, true, false,
     {QStringLiteral("Falha ao gravar o item.")}},
};

// Each case in a window of its own and embedded in a panel of another window (a wizard's page).
class ExecutarProcessoTest : public ::testing::TestWithParam<std::tuple<TCaso, bool>>
{
};

} // namespace

TEST_P(ExecutarProcessoTest, OutcomeComesFromTheProcess)
{
    const auto& [c, embutida] = GetParam();
    TMessageRecorder caixas(KVMB::IDYES);
    // A window open before the run: disabled during it, enabled again afterwards.
    auto outra = std::make_unique<QWidget>();
    outra->show();
    auto dono = std::make_unique<QWidget>();
    auto* painel = new QWidget(dono.get());
    new QVBoxLayout(dono.get());
    dono->layout()->addWidget(painel);
    if (embutida)
        dono->show();
    TProcessoDemo processo(150, 100);
    processo.FalharEm = c.falharEm;
    processo.LancarEm = c.lancarEm;
    bool outraDesabilitada = false;
    bool ondeDeveria = false;
    QPointer<TKVFrmProgress> janela;
    // What the user sees once the cancel is confirmed, while the run goes on.
    bool cancelandoVisto = false;
    bool botaoDesabilitado = false;
    bool janelaFicou = false;
    QStringList caixasAoCancelar;
    processo.AposItem = [&](int item) {
        NaJanela([&] {
            janela = janelaDe(processo);
            outraDesabilitada = !outra->isEnabled() || janela->windowModality() == Qt::ApplicationModal;
            ondeDeveria = embutida ? !janela->isWindow() && janela->parentWidget() == painel : janela->isWindow();
            if (item == c.clicarCancelarEm) {
                janela->btnCancel()->click();
                janelaFicou = janela->isVisible();
                cancelandoVisto = janela->lblCancelando()->isVisible();
                botaoDesabilitado = !janela->btnCancel()->isEnabled();
                for (const TKVMessageRequest& m : caixas.requests)
                    caixasAoCancelar << m.text;
            }
        });
    };
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Validando Movimento");
    opcoes.Texto = QStringLiteral("Apontamentos Validados:");
    if (embutida)
        opcoes.Painel = painel;
    const TKVExecucao r = KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); });

    EXPECT_EQ(r.Desfecho, c.desfecho);
    EXPECT_EQ(processo.SubjectInfo().Position, c.posicaoFinal);
    EXPECT_EQ(r.Excecao, c.excecao);
    EXPECT_EQ(r.CancelamentoNaoAtendido, c.cancelamentoNaoAtendido);
    // The observer is gone and so is the window, on every path.
    EXPECT_EQ(processo.ObserverCount(), 0);
    kvtest::FlushDeletes();
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(outraDesabilitada);
    EXPECT_TRUE(ondeDeveria);
    EXPECT_TRUE(outra->isEnabled());
    if (c.clicarCancelarEm >= 0) {
        // The window stayed, said that it was cancelling, and no box told an outcome yet.
        EXPECT_TRUE(janelaFicou);
        EXPECT_TRUE(cancelandoVisto);
        EXPECT_TRUE(botaoDesabilitado);
        EXPECT_EQ(caixasAoCancelar, QStringList{kPergunta});
    }
    QStringList textos;
    for (const TKVMessageRequest& m : caixas.requests)
        textos << m.text;
    EXPECT_EQ(textos, c.caixas);
    if (c.desfecho == TKVDesfecho::dsCancelado) {
        EXPECT_EQ(caixas.requests.last().caption, QStringLiteral("Cancelado"));
        EXPECT_EQ(caixas.requests.last().flags, KVMB::MB_ICONWARNING);
    }
    if (c.cancelamentoNaoAtendido) {
        EXPECT_EQ(caixas.requests.last().caption, KVLegendaCancelamentoNaoAtendido());
    }
    if (c.excecao) {
        EXPECT_EQ(r.Mensagem, QStringLiteral("Falha ao gravar o item."));
        EXPECT_EQ(caixas.requests.last().caption, QStringLiteral("Erro"));
        EXPECT_EQ(caixas.requests.last().details, QStringLiteral("I/O error 5"));
        EXPECT_EQ(caixas.requests.last().flags, KVMB::MB_ICONERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(Kit, ExecutarProcessoTest, ::testing::Combine(::testing::ValuesIn(kCasos), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).nome)
                                    + (std::get<1>(info.param) ? "_Embedded" : "_OwnWindow");
                         });

// A caller that tells a cancel in words of its own gets no box from the run for it.
TEST(ExecutarProcesso, ACancelTheCallerTellsShowsNoBoxOfItsOwn)
{
    TMessageRecorder caixas(KVMB::IDYES);
    TProcessoDemo processo(150, 100);
    processo.AposItem = [&](int item) {
        if (item == 30)
            NaJanela([&] { janelaDe(processo)->btnCancel()->click(); });
    };
    TKVOpcoesExecucao opcoes;
    opcoes.MostrarCancelado = false;
    EXPECT_TRUE(KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); }).Cancelado());
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests.at(0).text, kPergunta);
}

TEST(ExecutarProcesso, ErrorBoxTakesThePrefixAndCaption)
{
    TMessageRecorder caixas;
    TProcessoDemo processo(10, 5);
    processo.LancarEm = 3;
    TKVOpcoesExecucao opcoes;
    opcoes.PrefixoErro = QStringLiteral("Ocorreu um erro ao tentar importar o arquivo de movimento.");
    opcoes.LegendaErro = QStringLiteral("Erro ao tentar importar arquivo");
    const TKVExecucao r = KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); });
    EXPECT_TRUE(r.Erro());
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests.at(0).text, QStringLiteral("Ocorreu um erro ao tentar importar o arquivo de movimento."
                                                         "\r\n\r\nFalha ao gravar o item."));
    EXPECT_EQ(caixas.requests.at(0).caption, QStringLiteral("Erro ao tentar importar arquivo"));
}

TEST(ExecutarProcesso, ExpectedFaultCanBeLeftToTheCaller)
{
    TMessageRecorder caixas;
    TProcessoDemo processo(10, 5);
    processo.FalharEm = 2;
    TKVOpcoesExecucao opcoes;
    opcoes.MostrarErro = false;
    const TKVExecucao r = KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); });
    EXPECT_TRUE(r.Erro());
    EXPECT_EQ(r.Mensagem, QStringLiteral("O item 2 não pôde ser lido."));
    EXPECT_TRUE(caixas.requests.isEmpty());
}

TEST(ExecutarProcesso, ProcessThatCannotBeCancelledHasNoCancelButton)
{
    TMessageRecorder caixas;
    TProcessoDemo processo(10, 5);
    bool painelVisivel = true;
    processo.AposItem = [&](int) { NaJanela([&] { painelVisivel = janelaDe(processo)->PanelCancel()->isVisible(); }); };
    TKVOpcoesExecucao opcoes;
    opcoes.PodeCancelar = false;
    EXPECT_TRUE(KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); }).Ok());
    EXPECT_FALSE(painelVisivel);
}

TEST(ExecutarProcesso, EmbeddedInAPanelOfItsOwnWindow)
{
    TMessageRecorder caixas;
    auto dono = std::make_unique<QWidget>();
    auto* painel = new QWidget(dono.get());
    new QVBoxLayout(dono.get());
    dono->layout()->addWidget(painel);
    dono->show();
    auto outra = std::make_unique<QWidget>();
    outra->show();
    TProcessoDemo processo(10, 5);
    bool embutida = false, donoHabilitado = false, outraHabilitada = true;
    processo.AposItem = [&](int) {
        NaJanela([&] {
            TKVFrmProgress* janela = janelaDe(processo);
            embutida = !janela->isWindow() && janela->parentWidget() == painel && janela->isVisible();
            donoHabilitado = dono->isEnabled();
            outraHabilitada = outra->isEnabled();
        });
    };
    TKVOpcoesExecucao opcoes;
    opcoes.Painel = painel;
    EXPECT_TRUE(KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(); }).Ok());
    EXPECT_TRUE(embutida);
    EXPECT_TRUE(donoHabilitado);
    EXPECT_FALSE(outraHabilitada);
    EXPECT_TRUE(outra->isEnabled());
    kvtest::FlushDeletes();
    EXPECT_TRUE(painel->findChildren<TKVFrmProgress*>().isEmpty());
}

TEST(ExecutarProcesso, CallThatNeverRanTheProcessIsNoSuccess)
{
    TMessageRecorder caixas;
    TProcessoDemo processo(10, 5);
    const TKVExecucao r = KVExecutarProcesso(processo, {}, [] { return true; });
    EXPECT_TRUE(r.Erro());
    EXPECT_EQ(caixas.requests.size(), 1);
    // A success left from an earlier run does not make a later call that answered false one.
    processo.Executar();
    EXPECT_TRUE(KVExecutarProcesso(processo, {}, [] { return false; }).Erro());
}

TEST(ExecutarProcesso, TheSameProcessRunsTwiceWithFreshWindows)
{
    TMessageRecorder caixas;
    TProcessoDemo processo(10, 5);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(KVExecutarProcesso(processo, {}, [&] { return processo.Executar(); }).Ok());
        EXPECT_EQ(processo.ObserverCount(), 0);
    }
    EXPECT_EQ(processo.Execucoes, 2);
    // Notifying after the runs reaches no freed window.
    kvtest::FlushDeletes();
    processo.NotifyObservers();
}

TEST(ExecutarTarefa, WorkerJobOkCancelledAndFailed)
{
    TMessageRecorder caixas(KVMB::IDYES);
    {
        TKVTarefa tarefa([](TKVTarefa::TExecucao&) {});
        EXPECT_TRUE(KVExecutarTarefa(tarefa, {}).Ok());
    }
    {
        // The job waits for the cancel, which the user gives through the window.
        TKVTarefa tarefa([](TKVTarefa::TExecucao& e) {
            while (!e.Cancelada())
                std::this_thread::yield();
            e.PararSeCancelada();
        });
        QTimer::singleShot(0, qApp, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* janela = qobject_cast<TKVFrmProgress*>(w); janela && janela->isVisible())
                    janela->btnCancel()->click();
        });
        EXPECT_TRUE(KVExecutarTarefa(tarefa, {}).Cancelado());
        ASSERT_EQ(caixas.requests.size(), 2);
        EXPECT_EQ(caixas.requests.at(1).text, kCancelado);
    }
    caixas.requests.clear();
    {
        TKVTarefa tarefa([](TKVTarefa::TExecucao&) { throw EKVException(QStringLiteral("O arquivo não segue o esquema.")); });
        const TKVExecucao r = KVExecutarTarefa(tarefa, {});
        EXPECT_TRUE(r.Erro());
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests.at(0).text, QStringLiteral("O arquivo não segue o esquema."));
    }
}
