/*
 * Checks the progress window as an observer of a running process: what it paints, how a cancel
 * travels back to the process, which panels show, and what it blocks while it runs. A process
 * fills FSubjectInfo and calls NotifyObservers; the window paints from that, and a user's cancel
 * is seen by the process in the same structure after a notification. TKVProgressRun shows the
 * window for as long as it is in scope and frees it at the end, so the window must be read inside
 * that scope. Message boxes are answered by a recorder created with the reply to give.
 */
#include <gtest/gtest.h>

#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {
// A demo process: Count items, notifying every N; the hook runs after each item.
class TDemoProcess : public TSubject
{
public:
    // The second value is the number of items between two notifications; runWithCancelAt30 uses
    // 1000 and 100.
    TDemoProcess(int count, int n) : FCount(count), FN(n) {}

    bool Execute()
    {
        FSubjectInfo.Max = FCount;
        FSubjectInfo.Position = 0;
        FSubjectInfo.VarText = QStringLiteral("0");
        // A first notification before any item, so the window gets its maximum and a position of
        // zero from the start.
        NotifyObservers();
        int sinceNotify = 0;
        for (int item = 1; item <= FCount; ++item) {
            FSubjectInfo.Position = item;
            FSubjectInfo.VarText = QString::number(item);
            // The hook runs before the notification of the same item, so it still sees what the
            // previous notification painted.
            if (afterItem)
                afterItem(item);
            if (++sinceNotify == FN) {
                NotifyObservers();
                sinceNotify = 0;
                // Nothing in this loop sets the flag; it comes in through the observers. It is
                // looked at only after a notification, so a cancel at item 30 stops the process at
                // item 100.
                if (FSubjectInfo.UserCanceled)
                    return false;
            }
        }
        return true;
    }

    std::function<void(int)> afterItem;

private:
    int FCount;
    int FN;
};

const QString kCancelQuestion = QStringLiteral("Deseja cancelar o processo ?");

// What was seen during the run, copied out because the window no longer exists when the tests look
// at it. The -1 defaults differ from a real bar value or box count, so a step that never ran is
// noticed.
struct TRunResult
{
    bool ok = false;
    int position = 0;
    int barValue = -1;
    QString varText;
    bool buttonEnabled = false;
    bool userCanceled = false;
    // Right after the user's yes, while the process goes on.
    bool stayed = false;
    bool cancellingShown = false;
    qsizetype boxesAtTheCancel = -1;
};

// Runs the demo under a progress window; at item 30 the user presses Cancelar.
TRunResult runWithCancelAt30(kvtest::TMessageRecorder& boxes)
{
    TRunResult result;
    // Has no delete here: the TKVProgressRun below frees it.
    auto* window = new TKVFrmProgress;
    window->SetTitleText(QStringLiteral("Importando Plano"));
    window->SetText(QStringLiteral("Planos Importados:"));
    window->SetShowVarText(true);
    TDemoProcess process(1000, 100);
    // Must come before Execute, or the notifications would not reach the window.
    process.AddObserver(window);
    // Captures the locals by reference, which holds because Execute runs inside this function.
    process.afterItem = [&](int item) {
        if (item == 30) {
            // click returns only after the question has been answered by the recorder, so the
            // three values read next are the state right after the answer.
            window->btnCancel()->click();
            result.stayed = window->isVisible();
            result.cancellingShown = window->lblCancelando()->isVisible();
            result.boxesAtTheCancel = boxes.requests.size();
        }
        // Overwritten at every item, so what remains is the state at the last item, before its own
        // notification.
        result.barValue = window->ProgressBar()->value();
        result.varText = window->lblVarText()->text();
    };
    {
        TKVProgressRun run(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Importando Plano"));
        result.ok = process.Execute();
        // Read before the closing brace, since the window goes away with the run.
        result.buttonEnabled = window->btnCancel()->isEnabled();
        result.userCanceled = window->UserCanceled();
    }
    // The process is a local of this function and outlives the window, so its position can still
    // be read.
    result.position = process.SubjectInfo().Position;
    return result;
}
} // namespace

TEST(FrmProgress, CancelIsSeenAtTheNextNotification)
{
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    const TRunResult run = runWithCancelAt30(boxes);
    EXPECT_FALSE(run.ok);
    // Item 30 falls between notifications; the next one is at item 100, and the process goes on
    // until then.
    EXPECT_EQ(run.position, 100);
    EXPECT_TRUE(run.userCanceled);
    EXPECT_FALSE(run.buttonEnabled);
    // The window stays and shows that it is cancelling; it tells no outcome itself: whoever ran
    // the process does, once it is over.
    EXPECT_TRUE(run.stayed);
    EXPECT_TRUE(run.cancellingShown);
    // Counted at the moment of the click, then again after the run: one box both times, so the
    // cancel added no message of its own.
    EXPECT_EQ(run.boxesAtTheCancel, 1);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, kCancelQuestion);
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Cancelar"));
    EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONQUESTION | KVMB::MB_YESNO);
}

// The notice is a static call that needs no window; the code that ran the process calls it when
// the process is over.
TEST(FrmProgress, TheCancelNoticeIsTheWarningCaptionedCancelado)
{
    kvtest::TMessageRecorder boxes;
    TKVFrmProgressBase::MostrarCancelado();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Processo cancelado pelo usuário."));
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Cancelado"));
    EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
}

TEST(FrmProgress, AnsweringNoCarriesOn)
{
    kvtest::TMessageRecorder boxes(KVMB::IDNO);
    const TRunResult run = runWithCancelAt30(boxes);
    EXPECT_TRUE(run.ok);
    // After a no the process goes through all 1000 items and the button can still be used.
    EXPECT_EQ(run.position, 1000);
    EXPECT_FALSE(run.userCanceled);
    EXPECT_TRUE(run.buttonEnabled);
    EXPECT_FALSE(run.cancellingShown);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, kCancelQuestion);
    // The bar and the count show the last notification (item 1000, after item 900's paint).
    EXPECT_EQ(run.barValue, 900);
    EXPECT_EQ(run.varText, QStringLiteral("900"));
}

// The first half reads the settings before any run, so it uses isHidden; panels are asked for
// isVisible only once the run has shown the window.
TEST(FrmProgress, DefaultsAndPanels)
{
    auto* window = new TKVFrmProgress;
    EXPECT_EQ(window->TitleText(), QStringLiteral("Processando"));
    EXPECT_EQ(window->CancelTextMsg(), kCancelQuestion);
    EXPECT_EQ(window->SucessTextMsg(), QStringLiteral("Processo concluído com Sucesso"));
    EXPECT_TRUE(window->CanCancel());
    EXPECT_FALSE(window->ShowAnimateImage());
    EXPECT_TRUE(window->ShowProgress());
    EXPECT_FALSE(window->ShowProgressGlobal());
    EXPECT_FALSE(window->ShowVarText());
    EXPECT_EQ(window->AnimateImage(), TAnimateImage::aimDefault);
    EXPECT_EQ(window->btnCancel()->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(window->lblFixedText()->isHidden());
    EXPECT_TRUE(window->lblVarText()->isHidden());
    {
        TKVProgressRun run(window);
        EXPECT_TRUE(window->PanelCancel()->isVisible());
        EXPECT_TRUE(window->PProgress()->isVisible());
        EXPECT_FALSE(window->PGlobal()->isVisible());
        EXPECT_FALSE(window->PAnimate()->isVisible());
        EXPECT_TRUE(window->PHeader()->isVisible());
        // PGlobal and PAnimate are hidden, and the window is shorter by two amounts, 78 and 53.
        // MarqueeAloneIsShorter, where PAnimate shows, does not take off the 78.
        EXPECT_EQ(window->height(), TKVFrmProgress::kFullHeight - 78 - 53);
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    }
}

TEST(FrmProgress, CanCancelFalseHidesTheCancelPanel)
{
    auto* window = new TKVFrmProgress;
    window->SetCanCancel(false);
    TKVProgressRun run(window);
    EXPECT_FALSE(window->PanelCancel()->isVisible());
    EXPECT_TRUE(window->PProgress()->isVisible());
}

TEST(FrmProgress, MarqueeAloneIsShorter)
{
    auto* window = new TKVFrmProgress;
    window->SetShowAnimateImage(true);
    window->SetShowProgress(false);
    TKVProgressRun run(window);
    EXPECT_TRUE(window->PAnimate()->isVisible());
    EXPECT_FALSE(window->PProgress()->isVisible());
    EXPECT_FALSE(window->PGlobal()->isVisible());
    EXPECT_FALSE(window->PHeader()->isVisible());
    EXPECT_TRUE(window->PanelCancel()->isVisible());
    // Three panels are hidden here, PProgress, PGlobal and PHeader, and three amounts are taken
    // off the full height.
    EXPECT_EQ(window->height(), TKVFrmProgress::kFullHeight - 53 - 53 - 15);
    // A QProgressBar whose minimum and maximum are both 0 shows a moving busy indicator in place
    // of a percentage.
    EXPECT_EQ(window->cxProgressBar()->maximum(), 0);
}

// One notification carries both levels, the outer 2 of 3 and the inner 50 of 10, and each bar
// takes its own pair.
TEST(FrmProgress, TwoLevelProcessMovesTheGlobalBar)
{
    class TTwoLevel : public TSubject
    {
    public:
        void Run()
        {
            FSubjectInfo.GlobalMax = 3;
            FSubjectInfo.GlobalPosition = 2;
            FSubjectInfo.Max = 10;
            FSubjectInfo.Position = 50; // above Max: the bar stops at its end
            NotifyObservers();
        }
    };
    auto* window = new TKVFrmProgress;
    window->SetShowProgressGlobal(true);
    window->SetGlobalText(QStringLiteral("Arquivos:"));
    TTwoLevel process;
    process.AddObserver(window);
    TKVProgressRun run(window);
    process.Run();
    EXPECT_EQ(window->ProgressBarGlobal()->maximum(), 3);
    EXPECT_EQ(window->ProgressBarGlobal()->value(), 2);
    EXPECT_EQ(window->ProgressBar()->maximum(), 10);
    // QProgressBar ignores a value outside its range and would keep the old one, so 10 shows that
    // the position was limited before it was set.
    EXPECT_EQ(window->ProgressBar()->value(), 10);
    EXPECT_TRUE(window->lblGlobalFixedText()->isVisible());
    EXPECT_TRUE(window->lblGlobalVarText()->isHidden());
}

TEST(FrmProgress, TheWindowIsFreedAfterTheRun)
{
    // QPointer turns null by itself when the window is destroyed, so the test can ask about it
    // without touching freed memory.
    QPointer<TKVFrmProgress> window = new TKVFrmProgress;
    {
        TKVProgressRun run(window.data());
        EXPECT_TRUE(TKVProcessRun::IsActive());
    }
    // No FlushDeletes is needed in between: the window is already gone when the run's scope ends.
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(TKVProcessRun::IsActive());
}

TEST(FrmProgress, EscDoesNotCloseTheWindow)
{
    auto* window = new TKVFrmProgress;
    // Lives to the end of the test, so the key is pressed during the run and the window is freed
    // after the last check.
    TKVProgressRun run(window);
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

// Embedded in a dialog the main window owns (a wizard over a list): the rest of the program is
// kept from input, the dialog and its cancel are not, and everything is given back at the end.
TEST(FrmProgress, EmbeddedInADialogOfTheMainWindowItsCancelStaysUsable)
{
    // The chain of parents is principal, lista, assistente, painel, janela. Qt disables the
    // children along with a parent, so turning off principal as a whole would also take the dialog
    // and its cancel button.
    QWidget principal;
    auto* lista = new QWidget(&principal);
    auto* vizinho = new QPushButton(QStringLiteral("Excluir"), &principal);
    auto* jaDesabilitado = new QPushButton(QStringLiteral("Editar"), lista);
    // Disabled before the run, so it must still be disabled afterwards: giving input back means
    // restoring the earlier state, not enabling everything.
    jaDesabilitado->setEnabled(false);
    principal.show();
    // A second top-level window, outside the tree of principal, which the run has to block too.
    QWidget outra;
    outra.show();
    auto* assistente = new QDialog(lista);
    auto* painel = new QWidget(assistente);
    auto* botaoDoAssistente = new QPushButton(QStringLiteral("Concluir"), assistente);
    assistente->show();
    auto* janela = new TKVFrmProgress;
    // Makes the progress window a child inside the dialog's panel and no longer a window of its
    // own; this has to happen before the run starts.
    janela->setParent(painel);
    {
        TKVProgressRun run(janela);
        EXPECT_TRUE(janela->btnCancel()->isEnabled());
        EXPECT_TRUE(botaoDoAssistente->isEnabled());
        EXPECT_TRUE(assistente->isEnabled());
        // vizinho sits beside lista under the same main window, so the block reaches inside
        // principal and spares the branch that leads to the dialog.
        EXPECT_FALSE(vizinho->isEnabled());
        EXPECT_FALSE(outra.isEnabled());
        EXPECT_FALSE(jaDesabilitado->isEnabled());
        // The user's click reaches the cancel: its question is asked.
        kvtest::TMessageRecorder caixas(KVMB::IDNO);
        // Sends mouse events to the button, which a disabled widget would not act on, so the
        // question proves that the button really takes input.
        QTest::mouseClick(janela->btnCancel(), Qt::LeftButton);
        ASSERT_EQ(caixas.requests.size(), 1);
        EXPECT_EQ(caixas.requests[0].text, kCancelQuestion);
    }
    // The run has ended: what it had blocked works again, and the button that was disabled earlier
    // stays so.
    EXPECT_TRUE(vizinho->isEnabled());
    EXPECT_TRUE(outra.isEnabled());
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_FALSE(jaDesabilitado->isEnabled());
}
