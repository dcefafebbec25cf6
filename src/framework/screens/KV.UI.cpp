/*
 * Measures label text, builds a message band and fits top-level windows to the screen, keeping no
 * state of its own. FitToScreen ties most of it together: OwnerWindow gives the screen and the
 * centre, FrameMargins the room the title bar and borders take, Envolver moves contents that
 * cannot shrink enough into a scroll area, and PlaceInside works out the final corner. The screen
 * area and the placing deal in outer frames, while resize() and minimumSize() deal in the inside,
 * so each step must know which of the two it holds. The scroll area is found again by its object
 * name, which is how a second fit knows that the window is already wrapped.
 */
#include "KV.UI.h"

#include "KV.ScreenImages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

QColor TKVColors::WarningAlert() { return QApplication::palette().color(QPalette::ToolTipBase); }

int TKVUI::GetWidthString(const QString& value)
{
    // The label is there only for the font a QLabel gets in this application; the width returned
    // is that of the text alone, without the label's margins.
    QLabel label(value);
    label.adjustSize();
    return QFontMetrics(label.font()).horizontalAdvance(value);
}

QString TKVUI::HtmlLineBreaks(const QString& msg)
{
    QString html = msg;
    // The pair goes first: were LF replaced before it, "a\r\nb" would become "a\r<br />b" and the
    // CR left over would then add a second break.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br />"));
    return html;
}

QFrame* TKVUI::ShowMessageAlert(const QString& msg, QWidget* parent, int height)
{
    // The band belongs to parent; with a null parent it belongs to the caller.
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("MessageAlert"));
    band->setFrameShape(QFrame::NoFrame);
    band->setFixedHeight(height == 0 ? 40 : height);
    // A child widget does not paint its own Window colour unless this is set, and the palette
    // below would not show.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, TKVColors::WarningAlert());
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    band->setPalette(palette);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    auto* picture = new QLabel(band);
    picture->setObjectName(QStringLiteral("imgWarning"));
    picture->setPixmap(KVScreenImage(QStringLiteral("KV_WARNING32"), 32));
    picture->setFocusPolicy(Qt::NoFocus);
    row->addWidget(picture);
    row->addSpacing(5);
    auto* label = new QLabel(band);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(HtmlLineBreaks(msg));
    row->addWidget(label, 1);
    // In a box layout the band takes the first place and follows the layout. In a parent with
    // another layout or none it is laid over the top at the parent's present width, does not
    // follow later resizes, and needs its own show() because a child added to a visible parent
    // stays hidden.
    if (auto* box = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr)) {
        box->insertWidget(0, band);
    } else if (parent) {
        band->setGeometry(0, 0, parent->width(), band->height());
        band->show();
    }
    return band;
}

namespace {

// Envolver gives this name to the scroll area and ScrollBody searches by it, so both must use the
// same constant.
const char* const kScrollBody = "KVScrollBody";

// A row that holds only buttons (and room between them): the window's OK and Cancel.
bool SoBotoes(QLayoutItem* item)
{
    if (QWidget* w = item->widget())
        return qobject_cast<QDialogButtonBox*>(w) != nullptr;
    QLayout* linha = item->layout();
    if (!linha)
        return false;
    // Stays false for an empty row or one of spacers alone, so that such a row is not taken for
    // the buttons.
    bool botao = false;
    for (int i = 0; i < linha->count(); ++i) {
        QLayoutItem* filho = linha->itemAt(i);
        if (filho->spacerItem())
            continue;
        // A nested layout has a null widget(), so it too disqualifies the row.
        if (!qobject_cast<QAbstractButton*>(filho->widget()))
            return false;
        botao = true;
    }
    return botao;
}

// The body, or every widget of the window's layout, moves into a scroll area that takes its
// place. Null when the window has nothing to put there.
QScrollArea* Envolver(QWidget* window, QWidget* body)
{
    // The area has no parent until it is placed, hence the delete on each path that gives up.
    auto* area = new QScrollArea;
    area->setObjectName(QLatin1String(kScrollBody));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    QWidget* pai = body ? body->parentWidget() : nullptr;
    if (pai && pai->layout()) {
        // The item that held body comes back and is ours to delete, which leaves the widget itself
        // alone. Null means that body is not in its parent's layout, and nothing has changed then.
        QLayoutItem* antigo = pai->layout()->replaceWidget(body, area);
        if (!antigo) {
            delete area;
            return nullptr;
        }
        delete antigo;
        area->setWidget(body);
        // Changing the parent hides a widget, so it has to be shown again.
        body->show();
    } else if (QLayout* layout = window->layout()) {
        // The buttons at the foot of the window stay in view, below what scrolls.
        QLayoutItem* botoes = nullptr;
        // At least two items are required: taking the only one would leave nothing to scroll.
        if (auto* caixa = qobject_cast<QBoxLayout*>(layout); caixa && caixa->count() > 1
            && SoBotoes(caixa->itemAt(caixa->count() - 1))) {
            // takeAt() hands the item over to us. A row that is a layout must also lose its
            // parent, or addLayout() below would refuse it.
            botoes = caixa->takeAt(caixa->count() - 1);
            if (QLayout* linha = botoes->layout())
                linha->setParent(nullptr);
        }
        // Read before the layout moves. The scrolled contents keep these margins, and the foot
        // repeats the left, right and bottom ones so that the buttons stay aligned: 9 all round
        // gives the foot 9, 0, 9, 9.
        const QMargins margens = layout->contentsMargins();
        auto* corpo = new QWidget;
        corpo->setObjectName(QStringLiteral("KVScrollContents"));
        // setLayout takes the layout, with the widgets it holds, out of the window.
        corpo->setLayout(layout);
        area->setWidget(corpo);
        corpo->show();
        // Possible only now that the old layout has left the window, as a widget holds one layout
        // at a time.
        auto* novo = new QVBoxLayout(window);
        novo->setContentsMargins(0, 0, 0, 0);
        novo->addWidget(area);
        if (botoes) {
            auto* pe = new QVBoxLayout;
            pe->setContentsMargins(margens.left(), 0, margens.right(), margens.bottom());
            if (QLayout* linha = botoes->layout())
                pe->addLayout(linha);
            else
                pe->addWidget(botoes->widget());
            // The item around a single widget was a mere holder, and addWidget() made a new one. A
            // layout is its own item and now belongs to pe, so it must not be deleted.
            if (!botoes->layout())
                delete botoes;
            novo->addLayout(pe);
        }
    } else {
        delete area;
        return nullptr;
    }
    if (window->isVisible())
        area->show();
    return area;
}

} // namespace

QRect TKVUI::PlaceInside(const QSize& frame, const QRect& current, const QRect& owner, const QRect& area, bool centre)
{
    QPoint p = current.topLeft();
    if (centre) {
        // An owner at (100, 100) of 800x600 and a frame of 400x300 give x = 100 + 400 / 2 = 300
        // and y = 100 + 300 / 2 = 250.
        const QRect base = owner.isEmpty() ? area : owner;
        p = QPoint(base.x() + (base.width() - frame.width()) / 2, base.y() + (base.height() - frame.height()) / 2);
    }
    // Testing the size first keeps the lower bound of clamp() from passing the upper one, which is
    // undefined. In an area 1920 wide starting at 0, a frame 400 wide at x = 1700 is pulled back
    // to 1520.
    const int x = frame.width() >= area.width() ? area.left()
                                                : std::clamp(p.x(), area.left(), area.left() + area.width() - frame.width());
    const int y = frame.height() >= area.height()
                      ? area.top()
                      : std::clamp(p.y(), area.top(), area.top() + area.height() - frame.height());
    return QRect(QPoint(x, y), frame);
}

QMargins TKVUI::FrameMargins(const QWidget* window)
{
    if (!window)
        return {};
    const Qt::WindowType tipo = window->windowType();
    if ((window->windowFlags() & Qt::FramelessWindowHint) || tipo == Qt::Popup || tipo == Qt::ToolTip
        || tipo == Qt::SplashScreen)
        return {};
    const auto daJanela = [](const QWidget* w) {
        const QWindow* handle = w->windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    };
    // Null margins mean that there is no native window yet or that it is not framed yet; the
    // estimate below takes over then.
    if (const QMargins proprias = daJanela(window); !proprias.isNull())
        return proprias;
    // Before its first showing the window manager has not framed the window yet; it frames the
    // program's windows alike, except that a maximised one loses its borders.
    const auto maximizada = [](const QWidget* w) {
        return bool(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    };
    QMargins vista;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QMargins outras = daJanela(w);
        if (!outras.isNull() && !maximizada(w))
            return outras;
        // Only maximised windows change anything here, since null margins leave the maximum as it
        // was. One with margins 0, 37, 0, 0 (left, top, right, bottom) makes the last return give
        // 4, 37, 4, 4.
        vista = QMargins(std::max(vista.left(), outras.left()), std::max(vista.top(), outras.top()),
                         std::max(vista.right(), outras.right()), std::max(vista.bottom(), outras.bottom()));
    }
    const QString plataforma = QGuiApplication::platformName();
    if (vista.isNull() && (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal")))
        return {};
    // A usual title bar and border, or more when a maximised window showed a taller title.
    return QMargins(std::max(4, vista.left()), std::max(30, vista.top()), std::max(4, vista.right()),
                    std::max(4, vista.bottom()));
}

QScrollArea* TKVUI::ScrollBody(const QWidget* window)
{
    return window ? window->findChild<QScrollArea*>(QLatin1String(kScrollBody)) : nullptr;
}

QWidget* TKVUI::OwnerWindow(const QWidget* window, QWidget* owner)
{
    // Takes null as well, so candidates need no check of their own, and rejects window itself,
    // which cannot be centred on itself.
    const auto mostrada = [window](QWidget* w) { return w && w != window && w->isVisible() && !w->isMinimized(); };
    // An owner not shown yet or already closed has no place to centre on: its own owners have.
    for (QWidget* w = owner; w; w = w->window()->parentWidget())
        if (mostrada(w->window()))
            return w->window();
    if (QWidget* ativa = QApplication::activeWindow(); mostrada(ativa))
        return ativa;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && mostrada(w))
            return w;
    return nullptr;
}

QRect TKVUI::FitToScreen(QWidget* window, QWidget* owner, bool centre, QWidget* body, const QPoint* known)
{
    if (!window || !window->isWindow()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return {};
    QWidget* dono = OwnerWindow(window, owner);
    const QScreen* screen = dono ? dono->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QMargins moldura = FrameMargins(window);
    // The room for the inside of the window: 1920x1040 less margins of 4, 30, 4 and 4 leaves
    // 1912x1006.
    const QSize livre(area.width() - moldura.left() - moldura.right(), area.height() - moldura.top() - moldura.bottom());
    // Brings the minimum size up to date with the contents before it is read below.
    if (QLayout* layout = window->layout())
        layout->activate();

    QSize tamanho = window->size();
    // A window of fixed size is never wrapped in a scroll area.
    const bool fixa = window->minimumSize() == window->maximumSize();
    const QSize minimo = window->minimumSize();
    if (!fixa && (minimo.height() > livre.height() || minimo.width() > livre.width()) && !ScrollBody(window)) {
        if (const QScrollArea* rolagem = Envolver(window, body)) {
            // The minimum size must now come from the scroll area and no longer from the full
            // contents, or the window could not shrink.
            if (QLayout* layout = window->layout())
                layout->activate();
            // What scrolled away is reached with the scroll bars, which take room of their own.
            const int barra = rolagem->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // Too much height costs width, for the vertical bar, and the other way round. With
            // 1912x1006 free and a bar of 16, 1000x1200 becomes 1016x1200 and is then cut to
            // 1016x1006.
            tamanho = QSize(tamanho.width() + (tamanho.height() > livre.height() ? barra : 0),
                            tamanho.height() + (tamanho.width() > livre.width() ? barra : 0));
        }
    }
    // The minimum is applied last and wins where the two limits conflict.
    const QSize alvo = tamanho.boundedTo(livre).expandedTo(window->minimumSize());
    if (alvo != window->size())
        window->resize(alvo);

    const QSize externo = window->size().grownBy(moldura);
    const QPoint cantoMoldura(moldura.left(), moldura.top());
    const QRect atual(window->geometry().topLeft() - cantoMoldura, externo);
    QRect partida = atual;
    if (known && !area.contains(atual.topLeft()))
        partida.moveTopLeft(*known);
    const QRect lugar = PlaceInside(externo, partida, dono ? dono->frameGeometry() : QRect(), area, centre);
    // A window already in its place is not moved, which spares a move event when the fit is
    // repeated.
    if (lugar.topLeft() == atual.topLeft())
        return lugar;
    // move() places the frame where Qt knows it, and the window itself before the window manager
    // has framed it; either way the inside goes to the frame's place plus the frame.
    const QPoint molduraConhecida = window->geometry().topLeft() - window->pos();
    // For a frame due at (300, 250) with margins 4 and 30, a window Qt knows as framed gets
    // move(300, 250) and one not framed yet gets move(304, 280); the inside lands at (304, 280)
    // both times.
    window->move(lugar.topLeft() + cantoMoldura - molduraConhecida);
    return lugar;
}
