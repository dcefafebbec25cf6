#include "KV.FrmForm.h"

#include "KV.Patterns.h"
#include "KV.UI.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TKVfrmForm::TKVfrmForm(QWidget* parent) : QDialog(parent), FRunDepth(TKVProcessRun::Depth())
{
    setObjectName(QStringLiteral("KVfrmForm"));
    setWindowTitle(QStringLiteral("KVfrmForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Keys reach the form before the focused control, whichever child that is.
    qApp->installEventFilter(this);
}

TKVfrmForm::~TKVfrmForm() { qApp->removeEventFilter(this); }

void TKVfrmForm::CenterForm()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    FCentrar = true;
}

bool TKVfrmForm::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !event->spontaneous() && isWindow()) {
        // A window the caller moved somewhere (a filter under its button) keeps that place.
        const bool primeira = !FColocada;
        const bool doChamador = testAttribute(Qt::WA_Moved) && !FCentrar;
        // The descendants' show handlers run first: what they show or hide counts.
        const bool result = QDialog::event(event);
        FColocada = true;
        Colocar(primeira && !doChamador);
        return result;
    }
    if (event->type() == QEvent::LayoutRequest && isWindow() && isVisible()) {
        const bool result = QDialog::event(event);
        // Only a new size can take the window out of the screen; a relayout that kept its size
        // leaves it where it stands (the window manager may still be settling that place).
        if (size() != FTamanho)
            Colocar(false);
        return result;
    }
    if (event->type() == QEvent::Move && isWindow() && isVisible()) {
        // Where the window stands inside the screen, moved by the user or settled by the window
        // manager; a place outside it (a frame being built) is not remembered.
        const QMargins moldura = TKVUI::FrameMargins(this);
        const QRect frame(geometry().topLeft() - QPoint(moldura.left(), moldura.top()), size().grownBy(moldura));
        if (const QScreen* tela = screen(); tela && tela->availableGeometry().contains(frame)) {
            FLugar = frame.topLeft();
            FTemLugar = true;
        }
    }
    return QDialog::event(event);
}

void TKVfrmForm::Colocar(bool centrar)
{
    const QRect lugar =
        TKVUI::FitToScreen(this, parentWidget(), centrar, ScrollBody(), FTemLugar ? &FLugar : nullptr);
    if (!lugar.isEmpty()) {
        FLugar = lugar.topLeft();
        FTemLugar = true;
    }
    FTamanho = size();
}

int TKVfrmForm::exec()
{
    // QDialog::exec deletes a delete-on-close dialog before returning; callers still read
    // the window's fields after the call, so the release is deferred.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const int result = QDialog::exec();
    if (deleteOnClose)
        deleteLater();
    return result;
}

void TKVfrmForm::done(int result)
{
    if (ProcessRunning())
        return;
    QDialog::done(result);
}

bool TKVfrmForm::ProcessRunning() const { return TKVProcessRun::Depth() > FRunDepth; }

bool TKVfrmForm::OwnsKeyTarget(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isVisible())
        return false;
    if (widget != this && !isAncestorOf(widget))
        return false;
    // The innermost form handles the key (a form embedded in another one).
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<TKVfrmForm*>(w))
            return w == this;
        if (w->isWindow())
            break;
    }
    return false;
}

bool TKVfrmForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && OwnsKeyTarget(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The application filter sees the event once per receiver; only the focused one counts.
        if (watched == QApplication::focusWidget() || (watched == this && !QApplication::focusWidget()))
            if (FormKeyDown(key))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TKVfrmForm::UsesArrowKeys(const QWidget* widget) const
{
    // The control itself or the one it is part of (the edit of an editable list, the field of
    // a date edit).
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w)
            || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
            || qobject_cast<const QTabBar*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool TKVfrmForm::FormKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (FKeyEnter && FKeyArrow) {
        // A control that uses Up and Down (a list, a combo, a number field) keeps them.
        const bool arrow = key == Qt::Key_Down || key == Qt::Key_Up;
        if (enter || (arrow && !UsesArrowKeys(QApplication::focusWidget())))
            SelectNext(enter || key == Qt::Key_Down);
    }
    if (key == Qt::Key_Escape && FKeyEsc) {
        close();
        return true;
    }
    if (enter && FKeyEnter) {
        // A focused button still answers Enter when the focus does not move on.
        if (!FKeyArrow)
            if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget()); button && isAncestorOf(button))
                return false;
        return true;
    }
    return false;
}

void TKVfrmForm::SelectNext(bool forward)
{
    QWidget* current = QApplication::focusWidget();
    if (!current || !isAncestorOf(current))
        current = this;
    QWidget* w = current;
    // The focus chain is circular over the whole window: walk it once, keeping our tab stops.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            return;
        if (!isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this))
            continue;
        QWidget* target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == current)
            continue;
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void TKVfrmForm::keyPressEvent(QKeyEvent* event)
{
    // Neither Esc nor Enter reach QDialog's own handling: Esc closes only through KeyEsc,
    // and Enter never presses a default button behind the user's back.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TKVfrmForm::closeEvent(QCloseEvent* event)
{
    // A window or page that was there before a process started may be in use by it: it
    // stays until the run is over. Windows opened during the run close normally.
    if (ProcessRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
