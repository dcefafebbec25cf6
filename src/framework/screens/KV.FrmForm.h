#pragma once

#include <QDialog>
#include <type_traits>
#include <utility>

// Base of plain windows, pages and dialogs. Keys are seen before the focused control: with
// KeyEnter and KeyArrow, Enter and Down move the focus to the next tab stop and Up to the
// previous one (wrapping), except that a control using Up and Down itself (a combo, a list, a
// number field) keeps them; Enter is then swallowed (no character, no default button). With
// KeyEsc, Esc closes the window. Closing frees the window (WA_DeleteOnClose); after exec()
// the window is only released at the next event-loop pass, so callers read its results
// right after exec() returns and never keep the pointer beyond that call. While a process
// that started after the window was created runs, a close request is refused, and so is
// done() (accept, reject, the OK and Cancel buttons): the run may be on the window's stack.
class TKVfrmForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKVfrmForm(QWidget* parent = nullptr);
    ~TKVfrmForm() override;

    bool KeyEnter() const { return FKeyEnter; }
    void SetKeyEnter(bool value) { FKeyEnter = value; }
    bool KeyEsc() const { return FKeyEsc; }
    void SetKeyEsc(bool value) { FKeyEsc = value; }
    bool KeyArrow() const { return FKeyArrow; }
    void SetKeyArrow(bool value) { FKeyArrow = value; }

    // Places the window in the middle of the screen's work area. When it is shown it is
    // centred again, on its owner.
    void CenterForm();

    // Modal run; the window is released (deleteLater) after it, not inside it.
    int exec() override;
    // Ignored while a process started after this window was created is running.
    void done(int result) override;

protected:
    // A top-level window opens inside the available area of its screen, centred on its owner
    // (TKVUI::OwnerWindow) unless the caller placed it; it stays inside when its contents make
    // it grow, from the place it stood, never from one the window manager reported for a moment.
    bool event(QEvent* event) override;
    // What scrolls when the screen is too small for the window: the whole contents by default.
    virtual QWidget* ScrollBody() const { return nullptr; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Handles one key seen before the focused control; true when it was consumed.
    virtual bool FormKeyDown(QKeyEvent* event);
    // Moves the focus to the next (or previous) tab stop of this window, wrapping around.
    void SelectNext(bool forward);
    // True when the widget (or the control it belongs to) answers Up and Down itself.
    bool UsesArrowKeys(const QWidget* widget) const;
    // A process that started after this window was created is running: the window stays.
    bool ProcessRunning() const;

private:
    bool OwnsKeyTarget(QObject* watched) const;
    // Fits the window to the screen, centred on its owner when asked, and remembers the place.
    void Colocar(bool centrar);

    bool FKeyEnter = true;
    bool FKeyEsc = true;
    bool FKeyArrow = true;
    bool FCentrar = false;
    bool FColocada = false;
    // The frame's last place inside the screen and the size it was fitted at: a new window's
    // place read while the window manager frames it is none of the window's.
    QPoint FLugar;
    bool FTemLugar = false;
    QSize FTamanho;
    int FRunDepth;
};

// A window made for dono from what its opener hands it (its constructor's arguments before the
// owner, such as the pair it works on), run modally and released; true when it closed with OK.
template <class T, class... A>
bool KVExecutarModal(QWidget* dono, A&&... argumentos)
{
    static_assert(std::is_base_of_v<TKVfrmForm, T>, "a form that releases itself after its modal run");
    auto* janela = new T(std::forward<A>(argumentos)..., dono);
    return janela->exec() == QDialog::Accepted;
}
