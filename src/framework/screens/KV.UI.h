#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>

class QFrame;
class QScrollArea;
class QWidget;

// The fixed colours of the framework's screens and reports.
class TKVColors
{
public:
    TKVColors() = delete;
    // The tool-tip background of the current palette.
    static QColor WarningAlert();
    static QColor Total() { return QColor(0xC0, 0xC0, 0xC0); }
};

// Text measuring and the yellow message band.
class TKVUI
{
public:
    TKVUI() = delete;

    // Width in pixels of value drawn as a plain label in the default font.
    static int GetWidthString(const QString& value);
    // Builds a band at the top of parent (40 pixels high when height is 0) in the tool-tip
    // colour with a warning picture and msg (line breaks kept). Returns the band.
    static QFrame* ShowMessageAlert(const QString& msg, QWidget* parent, int height = 0);
    // CR LF, then LF, then CR become "<br />": a plain text with line breaks for an HTML label.
    static QString HtmlLineBreaks(const QString& msg);

    // Where a window whose frame has that size goes: centred on owner (on the area when owner
    // is empty), or at its current top-left when not centred, then moved into the area; a
    // frame larger than the area starts at the area's top or left edge.
    static QRect PlaceInside(const QSize& frame, const QRect& current, const QRect& owner, const QRect& area,
                             bool centre);
    // The window manager's frame around a top-level window: its own once known, else that of
    // another window already shown, else a usual title bar and border (none for a frameless
    // window).
    static QMargins FrameMargins(const QWidget* window);
    // The window a window opens centred on: its owner's window when that is shown, else the
    // nearest shown one up the owner's own owners, else the active window, else the program's
    // main window; null when none is shown (the screen then).
    static QWidget* OwnerWindow(const QWidget* window, QWidget* owner);
    // Makes a top-level window fit the available area of its owner's screen: a window whose
    // smallest size does not fit gets its body (the whole contents when body is null) inside a
    // scroll area, a window larger than the area is shrunk to it, and the window is centred on
    // its owner (OwnerWindow) when asked and moved inside the area. `known`, when given, is the
    // frame's last place known inside the area: it stands for the current one when the frame's
    // corner lies outside, as it does for a moment while the window manager frames a new window.
    // The place given to the frame; empty for a maximised or embedded window, left alone.
    static QRect FitToScreen(QWidget* window, QWidget* owner, bool centre, QWidget* body = nullptr,
                             const QPoint* known = nullptr);
    // The scroll area the body was put into (null when none).
    static QScrollArea* ScrollBody(const QWidget* window);
};
