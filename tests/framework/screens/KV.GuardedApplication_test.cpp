/*
 * Errors thrown inside slots, or reported directly, must reach the user and the log file without
 * ending the program. The fixture replaces the global error handler with one that collects the
 * texts in a list, and mouse events are sent through TKVGuardedApplication::Notify, where the
 * exceptions are caught. Each test starts without a log file, so what it reads there was written
 * during that test.
 */
#include <gtest/gtest.h>

#include "KV.GuardedApplication.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {
// A database-like failure raised inside a slot, as a button of a window would meet it.
class EFalhaDeTeste : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EFalhaDeTeste"); }
};

class GuardedApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(TKVGuardedApplication::LogFile());
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        KVWindows::SetGlobalErrorHandler([this](const QString& text) { shown << text; });
    }
    void TearDown() override { KVWindows::SetGlobalErrorHandler({}); }

    static QByteArray log()
    {
        QFile f(TKVGuardedApplication::LogFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A click delivered through the guarded notify, as the program's event loop does.
    static void clickGuarded(QPushButton& button)
    {
        // Press and release must both fall inside the button for a click to count; a button of 120
        // by 30 gives the point (59, 14).
        const QPoint centre = button.rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, button.mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The held buttons are empty here, since the left one is no longer down when a release is
        // delivered.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, button.mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        TKVGuardedApplication::Notify(*qApp, &button, &press);
        // The button emits clicked on the release, so an exception from the slot passes through
        // this second call.
        TKVGuardedApplication::Notify(*qApp, &button, &release);
    }

    QStringList shown;
};
} // namespace

TEST_F(GuardedApplication, AnErrorInASlotIsShownLoggedAndTheButtonStillWorks)
{
    QPushButton button(QStringLiteral("Selecionar"));
    button.resize(120, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        // Only the first click throws; the second one then shows that the button did not stay
        // stuck after the exception.
        if (clicks == 1)
            throw EFalhaDeTeste(QStringLiteral("Não há conexão com o banco de dados."),
                                QStringLiteral("connection shutdown"));
    });

    clickGuarded(button);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Não há conexão com o banco de dados.")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("EFalhaDeTeste")));
    EXPECT_TRUE(shown.first().contains(QStringLiteral("connection shutdown")));
    const QByteArray written = log();
    EXPECT_TRUE(written.contains("EFalhaDeTeste")) << written.constData();
    EXPECT_TRUE(written.contains("Não há conexão com o banco de dados.")) << written.constData();

    // The program goes on: the next click is delivered and handled normally.
    clickGuarded(button);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(GuardedApplication, ForeignErrorsAreCaughtToo)
{
    QPushButton button;
    button.resize(80, 30);
    button.show();
    // A standard exception, unrelated to EKVException, so catching only the program's own class
    // would not be enough.
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::logic_error("boom"); });
    clickGuarded(button);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("boom")));
}

TEST_F(GuardedApplication, AnErrorWhileTheReportIsShownIsOnlyLogged)
{
    // Takes the place of the handler from SetUp and reports again from within itself. Were the
    // nested report shown too, it would call this handler without end.
    KVWindows::SetGlobalErrorHandler([this](const QString& text) {
        shown << text;
        // The dialog's own loop meets a second failure.
        TKVGuardedApplication::ReportError(QStringLiteral("segunda falha"));
    });
    TKVGuardedApplication::ReportError(QStringLiteral("primeira falha"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(log().contains("segunda falha"));
    // Suppression lasts only as long as the first report: this one is shown again, while the one
    // nested in it goes just to the log, giving two in all.
    TKVGuardedApplication::ReportError(QStringLiteral("terceira falha"));
    EXPECT_EQ(shown.size(), 2);
}
