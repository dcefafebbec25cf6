/*
 * Checks how the notice page turns its text into rich text and lays out its band.
 */
#include "LW.FrmPaginaAviso.h"

#include "KV.UI.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

// The notice: a band in the tooltip colour with the 32-pixel warning picture and the text.
TEST(LWFrmPaginaAviso, ABandWithTheWarningPictureAndTheText)
{
    TLWFrmPaginaAviso page;
    EXPECT_EQ(page.windowTitle(), "Pagina Aviso");
    page.setAviso("Primeiro");
    // The second text replaces the first, and its CRLF becomes a br tag because rich text would
    // fold a plain line break into a space.
    page.setAviso("Você informou que não houve movimento.\r\nPortanto não.");
    EXPECT_EQ(page.aviso(), "Você informou que não houve movimento.<br />Portanto não.");
    EXPECT_EQ(page.lblAviso()->textFormat(), Qt::RichText);
    EXPECT_EQ(page.Faixa()->palette().color(QPalette::Window), TKVColors::WarningAlert());
    ASSERT_NE(page.Imagem(), nullptr);
    EXPECT_EQ(page.Imagem()->pixmap().size(), QSize(32, 32));
    page.resize(600, 400);
    page.show();
    // Read after show(), which brings the layout up to date.
    EXPECT_EQ(page.Faixa()->geometry().top(), 0);
    EXPECT_EQ(page.Faixa()->width(), page.width());
}
