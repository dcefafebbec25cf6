#pragma once

#include <QString>

class QLineEdit;

// A masked line edit never drops what the user types. Qt leaves the cursor where the mouse
// landed, past the mask's blanks, and the digits typed there find no room; here a click beyond
// what is typed puts the cursor at the first position not yet filled (a click inside the typed
// text keeps its place), a key typed beyond it goes there too, and focus by Tab, Backtab or a
// shortcut selects the whole value so that typing replaces it. The rules follow the edit's
// current mask: an edit whose mask is removed behaves as a plain edit again.
class KVMaskEdit
{
public:
    KVMaskEdit() = delete;

    // Puts the Qt input mask ("000.000.000-00; ", empty for none) on the edit with the rules.
    static void SetInputMask(QLineEdit* edit, const QString& qtMask);
    // The rules alone, for an edit whose mask is set by its own class (once per edit).
    static void Install(QLineEdit* edit);
    static bool Installed(const QLineEdit* edit);

    // Where typing goes on in the edit's current text: the first unfilled input position after
    // the last filled one (the end of what is typed when the mask has no room left). 0 for an
    // empty field; -1 for an edit without a mask.
    static int NextFreePosition(const QLineEdit* edit);
    // The position just past the last filled input position (0 when nothing is typed).
    static int TypedEnd(const QLineEdit* edit);
};
