#pragma once

#include <QString>
#include <functional>

// Messages that a domain operation must show the user although it runs below the screens (a
// batch write that failed part-way). The screens register a handler that opens the message box
// (KVWindows::MessageBox with the warning icon); without one the text goes to the log.
class KVDominioMensagem
{
public:
    KVDominioMensagem() = delete;

    using THandler = std::function<void(const QString& text, const QString& caption)>;
    static void SetHandler(THandler handler);
    static void Aviso(const QString& text, const QString& caption);
};
