#include "KV.Espera.h"

#include "KV.FrmProgress.h"
#include "KV.System.Exceptions.h"
#include "KVScreenTestSupport.h"
#include "KVTestTarefa.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <gtest/gtest.h>
#include <mutex>

namespace {

class EsperaTest : public ::testing::Test
{
protected:
    void TearDown() override { TKVEspera::SetAtrasoJanela(2000); }

    static TKVFrmProgress* Janela()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }

    // A click as the user makes it: through the application's event filters.
    static void Clicar(QWidget* w)
    {
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
};

} // namespace

TEST_F(EsperaTest, AQuickJobShowsTheBusyCursorAndNoWindowAndHoldsTheUsersInputBack)
{
    QPushButton botao(QStringLiteral("Outro comando"));
    botao.show();
    QSignalSpy clicado(&botao, &QPushButton::clicked);
    std::mutex mutex;
    std::condition_variable cond;
    bool seguir = false;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao&) {
        std::unique_lock<std::mutex> trava(mutex);
        cond.wait(trava, [&] { return seguir; });
    });
    bool janela = true;
    int cursor = -1;
    // Seen from the window's thread while the job runs: then the job may end.
    QTimer::singleShot(0, [&] {
        janela = Janela() != nullptr;
        cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        Clicar(&botao);
        {
            const std::lock_guard<std::mutex> trava(mutex);
            seguir = true;
        }
        cond.notify_all();
    });
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, {QStringLiteral("Lendo")});
    EXPECT_TRUE(fim.Ok());
    EXPECT_FALSE(janela);
    EXPECT_EQ(cursor, int(Qt::WaitCursor));
    EXPECT_TRUE(clicado.isEmpty()) << "nothing else starts while the user waits";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Clicar(&botao);
    EXPECT_EQ(clicado.size(), 1);
}

TEST_F(EsperaTest, ALongJobGetsTheProgressWindowWhoseCancelStopsIt)
{
    TKVEspera::SetAtrasoJanela(100);
    kvtest::TMessageRecorder respostas(KVMB::IDYES);
    QString titulo;
    QTimer cancelar;
    // Right after the user's yes: the window stays, says it is cancelling, and tells no outcome.
    bool ficou = false, cancelando = false, botao = true;
    qsizetype caixasAoCancelar = -1;
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        if (TKVFrmProgress* p = Janela()) {
            titulo = p->windowTitle();
            cancelar.stop();
            p->btnCancel()->click();
            ficou = p->isVisible();
            cancelando = p->lblCancelando()->isVisible();
            botao = p->btnCancel()->isEnabled();
            caixasAoCancelar = respostas.requests.size();
        }
    });
    cancelar.start(20);
    kvtest::TAteCancelar trabalho;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) { trabalho(e); });
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = QStringLiteral("Beneficiários na OPS");
    opcoes.PerguntaCancelar = QStringLiteral("Deseja cancelar a operação?");
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, opcoes);
    EXPECT_TRUE(fim.Cancelada);
    EXPECT_EQ(titulo, QStringLiteral("Beneficiários na OPS"));
    EXPECT_TRUE(ficou);
    EXPECT_TRUE(cancelando);
    EXPECT_FALSE(botao);
    EXPECT_EQ(caixasAoCancelar, 1);
    // The question, and once the job stopped on the cancel and the window went, the notice.
    ASSERT_EQ(respostas.requests.size(), 2);
    EXPECT_EQ(respostas.requests.first().text, QStringLiteral("Deseja cancelar a operação?"));
    EXPECT_EQ(respostas.requests.at(1).text, QStringLiteral("Processo cancelado pelo usuário."));
    EXPECT_EQ(respostas.requests.at(1).caption, QStringLiteral("Cancelado"));
    EXPECT_EQ(Janela(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The job ended while the user was being asked whether to cancel it, and its wait was let go:
// the user is not told that it was cancelled.
TEST_F(EsperaTest, AJobThatEndsWhileTheUserIsAskedIsNotToldCancelled)
{
    TKVEspera::SetAtrasoJanela(0);
    TKVTarefa tarefa([](TKVTarefa::TExecucao&) {});
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = QStringLiteral("Lendo");
    auto espera = std::make_unique<TKVEspera>(tarefa, opcoes);
    TKVFrmProgress* janela = Janela();
    ASSERT_NE(janela, nullptr);
    QStringList perguntas;
    KVWindows::SetMessageBoxHandler([&](const TKVMessageRequest& r) {
        perguntas << r.text;
        // The job's end reaches the window that reads it while the question is open.
        espera.reset();
        return int(KVMB::IDYES);
    });
    janela->btnCancel()->click();
    KVWindows::SetMessageBoxHandler({});
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Deseja cancelar o processo ?")});
    EXPECT_FALSE(tarefa.Cancelada());
    EXPECT_EQ(Janela(), nullptr);
}

namespace {

// A job that waits for the cancel and then either stops on it or ends as if it came too late.
struct TCasoAviso
{
    const char* nome;
    TKVAvisoCancelamento aviso;
    bool atende;        // the job stops on the cancel
    bool caixa;         // "Processo cancelado pelo usuário." after the wait
};

const TCasoAviso kCasosAviso[] = {
    {"StoppedOnIt", TKVAvisoCancelamento::acSeInterrompida, true, true},
    // The caller has the result, and what it shows says the work was done.
    {"RanToItsEnd", TKVAvisoCancelamento::acSeInterrompida, false, false},
    // The caller drops whatever a cancelled job brings.
    {"RanToItsEndAndDropped", TKVAvisoCancelamento::acSempre, false, true},
    {"TheCallerTellsIt", TKVAvisoCancelamento::acNunca, true, false},
};

class EsperaAvisoTest : public ::testing::TestWithParam<TCasoAviso>
{
protected:
    void TearDown() override { TKVEspera::SetAtrasoJanela(2000); }
};

} // namespace

TEST_P(EsperaAvisoTest, AfterTheCancelOneBoxFollowsTheJobsEnd)
{
    const TCasoAviso& c = GetParam();
    TKVEspera::SetAtrasoJanela(0);
    kvtest::TMessageRecorder respostas(KVMB::IDYES);
    std::mutex mutex;
    std::condition_variable cond;
    bool solta = false;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) {
        e.DefinirInterrupcao([&] {
            {
                const std::lock_guard<std::mutex> trava(mutex);
                solta = true;
            }
            cond.notify_all();
        });
        e.ComandoIniciado();
        {
            std::unique_lock<std::mutex> trava(mutex);
            cond.wait(trava, [&] { return solta; });
        }
        e.DefinirInterrupcao({});
        if (c.atende)
            e.PararSeCancelada();
    });
    QObject::connect(&tarefa, &TKVTarefa::ComandoIniciado, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible())
                p->btnCancel()->click();
    });
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = QStringLiteral("Lendo");
    opcoes.AvisoCancelamento = c.aviso;
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, opcoes);
    EXPECT_EQ(fim.Cancelada, c.atende);
    EXPECT_TRUE(tarefa.Cancelada());
    QStringList textos;
    for (const TKVMessageRequest& m : respostas.requests)
        textos << m.text;
    QStringList esperado{QStringLiteral("Deseja cancelar o processo ?")};
    if (c.caixa)
        esperado << QStringLiteral("Processo cancelado pelo usuário.");
    EXPECT_EQ(textos, esperado);
    kvtest::FlushDeletes();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TKVFrmProgress*>(w) && w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Casos, EsperaAvisoTest, ::testing::ValuesIn(kCasosAviso),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EsperaTest, AFailureOfTheJobReachesTheCaller)
{
    TKVTarefa tarefa([](TKVTarefa::TExecucao&) { throw EKVException(QStringLiteral("Tabela SEMTABELA desconhecida")); });
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, {QStringLiteral("Lendo")});
    EXPECT_FALSE(fim.Cancelada);
    EXPECT_EQ(fim.Erro, QStringLiteral("Tabela SEMTABELA desconhecida"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A wizard shows its own bar: its "Cancelar" is the one control left to the user, and no
// window shows however long the job takes.
TEST_F(EsperaTest, TheCallersOwnCancelStaysUsable)
{
    TKVEspera::SetAtrasoJanela(0);
    QWidget janela;
    auto* outro = new QPushButton(QStringLiteral("Próximo"), &janela);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &janela);
    janela.show();
    QSignalSpy outroClicado(outro, &QPushButton::clicked);
    kvtest::TAteCancelar trabalho;
    TKVTarefa tarefa([&](TKVTarefa::TExecucao& e) { trabalho(e); });
    QObject::connect(cancelar, &QPushButton::clicked, &tarefa, &TKVTarefa::Cancelar);
    bool semJanela = false;
    QObject::connect(&tarefa, &TKVTarefa::ComandoIniciado, [&] {
        semJanela = Janela() == nullptr;
        Clicar(outro);
        Clicar(cancelar);
    });
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = QStringLiteral("Fazer Backup");
    opcoes.Permitido = cancelar;
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, opcoes);
    EXPECT_TRUE(fim.Cancelada);
    EXPECT_TRUE(semJanela);
    EXPECT_TRUE(outroClicado.isEmpty());
}

// A window that reads off its thread keeps the wait while the read runs: its input is held back
// exactly that long.
TEST_F(EsperaTest, TheWaitLastsWhileItsObjectLives)
{
    QPushButton botao(QStringLiteral("Próxima Página"));
    botao.show();
    QSignalSpy clicado(&botao, &QPushButton::clicked);
    TKVTarefa tarefa([](TKVTarefa::TExecucao&) {});
    {
        TKVEspera espera(tarefa, {QStringLiteral("Lendo")});
        Clicar(&botao);
        EXPECT_TRUE(clicado.isEmpty());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Clicar(&botao);
    EXPECT_EQ(clicado.size(), 1);
}
