#include <gtest/gtest.h>

#include "KV.Encerramento.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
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
    for (const int sinal : {SIGTERM, SIGINT}) {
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
