/*
 * Opens the about window through KVWindows::ShowAbout and checks, from a callback registered
 * beforehand, that its title and labels follow the application's product name and version, the
 * target platform and the current year. The callback clicks OK, which ends the modal window.
 */
#include <gtest/gtest.h>

#include "KV.FrmAbout.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

TEST(FrmAbout, ShowsTheProductFromTheApplication)
{
    TKVApplication::GetInstance()->SetProductName(QStringLiteral("SIB"));
    bool seen = false;
    kvtest::WhenModal([&seen](QWidget* w) {
        auto* about = qobject_cast<TKVfrmAbout*>(w);
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("Sobre o ") + KVApp->ProductName());
        EXPECT_EQ(about->lblApp()->text(), KVApp->ProductName() + QStringLiteral(" (") + KVApp->ProductVersion() + QLatin1Char(' ')
                                               + KVEnvironment::GetTargetPlatform() + QLatin1Char(')'));
        EXPECT_TRUE(about->lblCopyright()->text().contains(QString::number(QDate::currentDate().year())));
        EXPECT_EQ(about->btnInfo()->text(), QStringLiteral("&Inf. do Sistema..."));
        EXPECT_EQ(about->btnSupport()->text(), QStringLiteral("&Suporte Técnico..."));
        about->btnOk()->click();
    });
    KVWindows::ShowAbout();
    kvtest::FlushDeletes();
    // Without this flag a window that never opened would leave the callback's checks unrun and the
    // test would still pass.
    EXPECT_TRUE(seen);
}
