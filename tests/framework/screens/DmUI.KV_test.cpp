/*
 * Checks the shared user-interface module: splitting hints into caption and text, switching skins,
 * and serving images from its lists. The module publishes itself in the global dmUIKV while it
 * lives, and the test expects that pointer to be null once it is gone.
 */
#include <gtest/gtest.h>

#include "DmUI.KV.h"
#include "KV.Tema.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

TEST(DmUIKV, SplitsTitledHints)
{
    struct Case { const char* hint; const char* caption; const char* text; };
    // The bar separates caption from text, and a hint without one is all text. A br tag in either
    // casing becomes a CR LF pair.
    const Case cases[] = {
        {"Salvar|Grava o registro<br>e fecha", "Salvar", "Grava o registro\r\ne fecha"},
        {"Salvar|Uma<BR>Duas", "Salvar", "Uma\r\nDuas"},
        {"Grava o registro", "", "Grava o registro"},
        {"Grava (Ctrl+S)", "", "Grava (Ctrl+S)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        const TdmUIKV::THint hint = TdmUIKV::SplitHint(QString::fromUtf8(c.hint));
        EXPECT_EQ(hint.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(hint.Text, QString::fromUtf8(c.text));
    }
}

TEST(DmUIKV, EveryThemeHasASkin)
{
    // The palette is application-wide, so it is saved before any skin is applied and restored at
    // the end.
    const QPalette before = QApplication::palette();
    {
        TdmUIKV dm;
        EXPECT_EQ(dmUIKV, &dm);
        EXPECT_EQ(dm.SkinName(), QStringLiteral("Office2010Blue"));
        const TKVTema tema;
        for (const QString& line : tema.GetSLTema()) {
            SCOPED_TRACE(line.toStdString());
            // Takes everything after the first semicolon of a theme line as the skin's name.
            const QString skin = line.section(QLatin1Char(';'), 1);
            dm.SetSkin(skin);
            EXPECT_EQ(dm.SkinName().toLower(), skin.toLower());
        }
        // An unknown name falls back to the default skin instead of keeping the last one applied.
        dm.SetSkin(QStringLiteral("Inexistente"));
        EXPECT_EQ(dm.SkinName(), QStringLiteral("Office2010Blue"));
        EXPECT_EQ(dm.gridBackground(), QColor(Qt::white));
    }
    EXPECT_EQ(dmUIKV, nullptr);
    QApplication::setPalette(before);
}

// A window fills the shared 48-pixel list through the resource manager and shows an entry.
TEST(DmUIKV, TheSharedImageListsServeLaterWindows)
{
    TdmUIKV dm;
    EXPECT_EQ(dm.Img16x16.Size(), 16);
    EXPECT_EQ(dm.Img32x32.Size(), 32);
    EXPECT_EQ(dm.Img48x48.Size(), 48);
    TKVResourceManager manager;
    manager.SetImageList(&dm.Img48x48);
    manager.SetImageSize(48);
    const int index = manager.AddImage(QStringLiteral("KV_NOIMAGE32"));
    // The first image added gets index 0. The assertion ends the test otherwise, since the label
    // below is filled from this index.
    ASSERT_EQ(index, 0);
    QLabel label;
    label.setText(QStringLiteral("antes"));
    dm.GetImageFromImageList48x48(&label, index);
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_EQ(label.pixmap().size(), QSize(48, 48));
    // Index 7 is not in the list, so the label's earlier picture must be cleared, not left
    // standing.
    dm.GetImageFromImageList48x48(&label, 7);
    EXPECT_TRUE(label.pixmap().isNull());
}
