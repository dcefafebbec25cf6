#include <gtest/gtest.h>

#include "KV.UI.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

TEST(KVUI, MessageBandOnTopOfItsParent)
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    layout->addWidget(new QLabel(QStringLiteral("conteúdo")));
    QFrame* band = TKVUI::ShowMessageAlert(QStringLiteral("Linha 1\r\nLinha 2"), &parent);
    EXPECT_EQ(layout->itemAt(0)->widget(), band);
    EXPECT_EQ(band->height(), 40);
    EXPECT_EQ(band->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(band->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(), QStringLiteral("Linha 1<br />Linha 2"));
    EXPECT_EQ(TKVUI::ShowMessageAlert(QStringLiteral("a\nb\rc"), &parent, 60)->height(), 60);
}

TEST(KVUI, WidthOfALabel)
{
    EXPECT_GT(TKVUI::GetWidthString(QStringLiteral("Usuário")), 0);
}

TEST(KVUI, PlaceInsideCentresOnTheOwnerAndKeepsTheFrameOnTheScreen)
{
    const QRect area(0, 0, 1366, 768);
    struct Caso
    {
        const char* nome;
        QSize moldura;
        QRect atual;
        QRect dono;
        bool centrar;
        QPoint esperado;
    };
    const Caso casos[] = {
        {"CentredOnTheOwner", {564, 469}, {}, {200, 150, 1000, 560}, true, {418, 195}},
        {"CentredOnTheAreaWithoutOwner", {564, 469}, {}, {}, true, {401, 149}},
        // The contractual-change form below a main window low on the screen.
        {"PushedUpFromTheBottom", {564, 469}, {}, {0, 300, 1366, 468}, true, {401, 299}},
        {"PushedInFromTheRight", {400, 200}, {}, {1100, 0, 266, 200}, true, {966, 0}},
        {"OwnerOffTheLeftEdge", {400, 200}, {}, {-500, 100, 300, 300}, true, {0, 150}},
        {"PlacedByTheCallerStays", {300, 200}, {100, 120, 300, 200}, {0, 0, 1366, 768}, false, {100, 120}},
        {"PlacedByTheCallerMovedIn", {300, 200}, {1200, 700, 300, 200}, {}, false, {1066, 568}},
        {"TallerThanTheAreaStartsAtTheTop", {500, 900}, {}, {0, 0, 1366, 768}, true, {433, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QRect lugar = TKVUI::PlaceInside(c.moldura, c.atual, c.dono, area, c.centrar);
        EXPECT_EQ(lugar.topLeft(), c.esperado);
        EXPECT_EQ(lugar.size(), c.moldura);
    }
}

// A window opens centred on its owner's window, or on the nearest shown one above it when the
// owner is not shown yet or already closed, else on the active or the main window.
TEST(KVUI, OwnerWindowIsTheNearestShownOne)
{
    QMainWindow principal;
    principal.setGeometry(100, 100, 900, 500);
    principal.show();
    auto* pagina = new QWidget(&principal);
    principal.setCentralWidget(pagina);
    QDialog dialogo(pagina);
    QDialog oculto(&dialogo);
    QWidget janela;
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, pagina), &principal);
    // Not shown yet: its owner's window stands for it.
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, &oculto), &principal);
    dialogo.show();
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, &oculto), &dialogo);
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, &dialogo), &dialogo);
    // Closed: the same.
    dialogo.hide();
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, &oculto), &principal);
    // No owner: the active window, else the main one; never the window itself.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, nullptr), &principal);
    EXPECT_EQ(TKVUI::OwnerWindow(&principal, nullptr), nullptr);
    principal.hide();
    EXPECT_EQ(TKVUI::OwnerWindow(&janela, &oculto), nullptr);
}
