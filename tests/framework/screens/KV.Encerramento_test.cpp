#include <gtest/gtest.h>

#include "KV.Encerramento.h"
#include "KV.FrmProgress.h"
#include "KV.GuardedApplication.h"
#include "KV.Patterns.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <csignal>

namespace {
// Waits in the event loop (no clock) until the ending ran; a safety timer fails rather than
// hangs the test.
void esperar(TKVEncerramento& encerramento, const bool& feito)
{
    if (feito)
        return;
    QEventLoop loop;
    QObject::connect(&encerramento, &TKVEncerramento::encerrando, &loop, [&loop] {
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TEST(Encerramento, ATerminationSignalEndsTheProgramInOrder)
{
    for (const int sinal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sinal);
        int vezes = 0;
        bool feito = false;
        TKVEncerramento encerramento([&] {
            ++vezes;
            feito = true;
        });
        ::raise(sinal);
        esperar(encerramento, feito);
        EXPECT_EQ(vezes, 1);
        EXPECT_TRUE(encerramento.Encerrando());
        // A second signal during the ending starts nothing more.
        ::raise(sinal);
        QCoreApplication::processEvents();
        EXPECT_EQ(vezes, 1);
    }
}

TEST(Encerramento, OpenDialogsCloseBeforeTheEnding)
{
    bool dialogoAbertoNoFim = true;
    bool feito = false;
    TKVEncerramento encerramento([&] {
        dialogoAbertoNoFim = QApplication::activeModalWidget() != nullptr;
        feito = true;
    });
    QDialog outer;
    int innerResult = -1;
    // A dialog opened from a dialog, as a box over a window.
    kvtest::WhenModal([&](QWidget*) {
        QDialog inner(&outer);
        kvtest::WhenModal([](QWidget*) { ::raise(SIGTERM); });
        innerResult = inner.exec();
    });
    const int outerResult = outer.exec();
    esperar(encerramento, feito);
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Rejected);
    EXPECT_TRUE(feito);
    EXPECT_FALSE(dialogoAbertoNoFim);
}

// Nobody is there to click: a box asked for during the ending gets the answer of a box closed
// without a click, and its text goes to the error log.
TEST(Encerramento, ABoxDuringTheEndingIsAnsweredAndLoggedNotShown)
{
    QFile::remove(TKVGuardedApplication::LogFile());
    const struct
    {
        int flags;
        int resposta;
    } casos[] = {{KVMB::MB_YESNO | KVMB::MB_ICONQUESTION, KVMB::IDNO},
                 {KVMB::MB_YESNOCANCEL | KVMB::MB_ICONQUESTION, KVMB::IDCANCEL},
                 {KVMB::MB_OKCANCEL, KVMB::IDCANCEL},
                 {KVMB::MB_ICONWARNING, KVMB::IDCANCEL}};
    QList<int> respostas;
    bool feito = false;
    {
        TKVEncerramento encerramento([&] {
            for (const auto& c : casos)
                respostas << KVWindows::MessageBox(QStringLiteral("Não foi possível gravar."), QStringLiteral("Backup"),
                                                   c.flags);
            feito = true;
        });
        encerramento.Encerrar();
        esperar(encerramento, feito);
    }
    ASSERT_EQ(respostas.size(), int(std::size(casos)));
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(respostas.at(int(i)), casos[i].resposta) << i;
    QFile log(TKVGuardedApplication::LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("Ao encerrar a pedido do sistema: Backup: Não foi possível gravar."), 4);
    log.remove();
}

// A process under way when the system asks for the end is cancelled as its window's "Cancelar"
// does, without the question, and the ending runs once it is over.
TEST(Encerramento, AProcessUnderWayIsCancelledAndItsEndAwaited)
{
    bool ativoNoFim = true;
    bool feito = false;
    TKVEncerramento encerramento([&] {
        ativoNoFim = TKVProcessRun::IsActive();
        feito = true;
    });
    TKVFrmProgress janela;
    janela.show();
    {
        const TKVProcessRun execucao;
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        // The process's steps, until it sees the cancel at one of them.
        while (!janela.UserCanceled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(feito) << "the ending waits for the process";
    }
    esperar(encerramento, feito);
    EXPECT_TRUE(feito);
    EXPECT_FALSE(ativoNoFim);
    EXPECT_FALSE(janela.btnCancel()->isEnabled());
}
