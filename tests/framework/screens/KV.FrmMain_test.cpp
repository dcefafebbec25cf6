/*
 * Checks that neither the main window nor a page inside it can be closed while a TKVProgressRun is
 * alive, and that both can afterwards.
 */
#include <gtest/gtest.h>

#include "KV.FrmForm.h"
#include "KV.FrmMain.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"

#include <QPointer>

TEST(FrmMain, RefusesToCloseDuringARun)
{
    auto* main = new TKVFrmMain;
    // The window is still used after close and is deleted by hand at the end, so closing must not
    // free it.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();
    QPointer<TKVfrmForm> page = new TKVfrmForm(main);
    page->setWindowFlags(Qt::Widget);
    page->show();
    {
        auto* window = new TKVFrmProgress;
        TKVProgressRun run(window);
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(page->close());
        // Runs the pending deletions, so a page that had been scheduled for deletion by the
        // refused close would show up as null here.
        kvtest::FlushDeletes();
        EXPECT_FALSE(page.isNull());
    }
    EXPECT_TRUE(page->close());
    EXPECT_TRUE(main->close());
    delete main;
}
