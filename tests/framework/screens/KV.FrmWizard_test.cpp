/*
 * A small four-page wizard derived from TKVfrmWizard is clicked through to check navigation,
 * button states and its behaviour while a process runs inside it. The derived class feeds the base
 * through three overrides: one can refuse to leave a page, one records each page shown, and one
 * hands the finish step to a function set by the test. Pages are addressed by their index, 0 to 3,
 * in the order they were added. The run cases compare the four button states before, during and
 * after ExecutarProcesso, which must put them back even when the process throws.
 */
#include <gtest/gtest.h>

#include "KV.FrmProgress.h"
#include "KV.FrmWizard.h"
#include "KVProcessoDemo.h"
#include "KVScreenTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using kvtest::TMessageRecorder;
using kvtest::TProcessoDemo;

namespace {

// Four pages; the third only for one kind of file; the first refuses to move on once.
class TWizardDemo : public TKVfrmWizard
{
public:
    // The order of these calls fixes the indexes the tests use: pagInicial is 0, pagArquivo 1,
    // pgValidaXML 2 and pagConcluir 3. Only the first page names a picture.
    TWizardDemo()
    {
        AdicionarPagina(QStringLiteral("pagInicial"), QStringLiteral("Bem Vindo"), QStringLiteral("Este assistente..."),
                        QStringLiteral("KV_INFORMATION32"));
        AdicionarPagina(QStringLiteral("pagArquivo"), QStringLiteral("Selecionar Arquivo"), QStringLiteral("Selecione"));
        AdicionarPagina(QStringLiteral("pgValidaXML"), QStringLiteral("Confirmar informações"), QString());
        AdicionarPagina(QStringLiteral("pagConcluir"), QStringLiteral("Concluir"), QStringLiteral("Clique em Concluir"));
    }

    bool recusar = false;
    QList<int> mostradas;
    // May stay empty; the finish step then does nothing.
    std::function<void()> aoConcluir;

protected:
    bool PodeAvancar(int pagina) override { return !(recusar && pagina == 0); }
    void PaginaMostrada(int pagina) override { mostradas << pagina; }
    void Concluir() override
    {
        if (aoConcluir)
            aoConcluir();
    }
};

QStringList textos(const TKVfrmWizard& w)
{
    return {w.btnVoltar()->text(), w.btnProximo()->text(), w.btnConcluir()->text(), w.btnCancelar()->text()};
}

// Same order as textos: back, next, finish, cancel. On page 0 this gives false, true, false, true.
QList<bool> habilitados(const TKVfrmWizard& w)
{
    return {w.btnVoltar()->isEnabled(), w.btnProximo()->isEnabled(), w.btnConcluir()->isEnabled(),
            w.btnCancelar()->isEnabled()};
}

} // namespace

TEST(FrmWizard, PagesButtonsAndTheWayBack)
{
    auto* w = new TWizardDemo;
    // Turns null when the wizard is destroyed, which shows that closing it also frees it; the test
    // has no delete of its own.
    QPointer<TWizardDemo> guard(w);
    EXPECT_EQ(textos(*w), (QStringList{"< &Voltar", "&Próximo >", "&Concluir", "&Cancelar"}));
    w->show();
    EXPECT_EQ(w->mostradas, QList<int>{0});
    EXPECT_EQ(w->lblTitulo()->text(), QStringLiteral("Bem Vindo"));
    EXPECT_EQ(habilitados(*w), (QList<bool>{false, true, false, true}));

    w->recusar = true;
    w->btnProximo()->click();
    EXPECT_EQ(w->PaginaAtual(), 0);
    w->recusar = false;

    // The confirmation page is only for one kind of file: passed over both ways.
    w->SetPaginaVisivel(w->IndiceDe(QStringLiteral("pgValidaXML")), false);
    // Two clicks lead from 0 to 1 and then to 3, since the hidden page 2 is stepped over.
    w->btnProximo()->click();
    w->btnProximo()->click();
    EXPECT_EQ(w->PaginaAtual(), 3);
    EXPECT_EQ(w->Paginas()->currentIndex(), 3);
    EXPECT_EQ(w->lblDescricao()->text(), QStringLiteral("Clique em Concluir"));
    EXPECT_EQ(habilitados(*w), (QList<bool>{true, false, true, true}));
    w->btnVoltar()->click();
    EXPECT_EQ(w->PaginaAtual(), 1);
    w->btnVoltar()->click();
    EXPECT_EQ(w->PaginaAtual(), 0);
    EXPECT_FALSE(w->btnVoltar()->isEnabled());
    // The refused click left no entry, and page 2 is missing in both directions.
    EXPECT_EQ(w->mostradas, (QList<int>{0, 1, 3, 1, 0}));

    // A page without a picture of its own shows the placeholder.
    w->btnProximo()->click();
    EXPECT_FALSE(w->imgHeader()->pixmap().isNull());
    w->btnCancelar()->click();
    EXPECT_TRUE(w->isHidden());
    // The closed wizard is released by a deferred delete, so the pointer is checked only after
    // those have been carried out.
    kvtest::FlushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST(FrmWizard, NothingClosesItDuringAnEmbeddedRun)
{
    TMessageRecorder caixas;
    auto* w = new TWizardDemo;
    QPointer<TWizardDemo> guard(w);
    w->show();
    QApplication::setActiveWindow(w);
    w->btnProximo()->click();
    w->btnProximo()->click();
    w->btnProximo()->click();
    ASSERT_EQ(w->PaginaAtual(), 3);
    const QList<bool> antes = habilitados(*w);

    TProcessoDemo processo(20, 5);
    QList<bool> durante;
    bool embutida = false;
    processo.AposItem = [&](int item) {
        if (item != 1)
            return;
        // The process runs as a job: what it does to the windows is done on their thread.
        QMetaObject::invokeMethod(qApp, [&] {
            // The job waits until this function returns, so the captured locals are never used by
            // both threads at once. The blocking call relies on the window thread still handling
            // events during the run.
            durante = habilitados(*w);
            TKVFrmProgress* janela = nullptr;
            for (QWidget* filho : QApplication::allWidgets())
                if (auto* j = qobject_cast<TKVFrmProgress*>(filho); j && j->isVisible())
                    janela = j;
            // Embedded means that the visible progress window is a child of the panel belonging to
            // page 3, not a window of its own.
            embutida = janela && janela->parentWidget() == w->PainelProgresso(3);
            // Everything a user or a queued call could do to end the wizard.
            QTest::keyClick(w->btnConcluir(), Qt::Key_Escape);
            w->close();
            w->reject();
            w->done(QDialog::Accepted);
            w->btnCancelar()->click();
            w->btnVoltar()->click();
        }, Qt::BlockingQueuedConnection);
    };
    TKVExecucao r;
    w->aoConcluir = [&] { r = w->ExecutarProcesso(processo, {}, [&] { return processo.Executar(); }); };
    // Returns only when the run is over, so r can be read on the next lines.
    w->btnConcluir()->click();

    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(embutida);
    EXPECT_EQ(durante, (QList<bool>{false, false, false, false}));
    // Must stop the test here if the wizard is gone, because w is used on the lines that follow.
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PaginaAtual(), 3);
    EXPECT_EQ(habilitados(*w), antes);
    EXPECT_EQ(processo.ObserverCount(), 0);
    // Once the run is over the wizard closes as usual.
    w->btnCancelar()->click();
    EXPECT_TRUE(w->isHidden());
    kvtest::FlushDeletes();
}

TEST(FrmWizard, ButtonsComeBackAfterAnExceptionInTheRun)
{
    TMessageRecorder caixas;
    auto* w = new TWizardDemo;
    w->show();
    w->btnProximo()->click();
    // Switched on by hand on page 1, so the state to be given back was not set by moving between
    // pages.
    w->btnConcluir()->setEnabled(true);
    const QList<bool> antes = habilitados(*w);
    TProcessoDemo processo(20, 5);
    processo.LancarEm = 3;
    const TKVExecucao r = w->ExecutarProcesso(processo, {}, [&] { return processo.Executar(); });
    // The exception does not leave ExecutarProcesso: it comes back as a flag in the result, along
    // with one message box.
    EXPECT_TRUE(r.Excecao);
    EXPECT_EQ(habilitados(*w), antes);
    EXPECT_EQ(caixas.requests.size(), 1);
    // This wizard was never closed, so nothing else releases it.
    delete w;
}
