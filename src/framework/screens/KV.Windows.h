#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message-box flag words and answers, with the values of the classic message-box API so that
// callers and tests speak one language.
namespace KVMB {
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
} // namespace KVMB

// One message box as asked for: what a handler sees.
struct TKVMessageRequest
{
    QString text;
    QString caption;
    int flags = 0;
};

// Static UI helpers shared by every window.
class KVWindows
{
public:
    KVWindows() = delete;

    // Every message box of the program goes through here. A handler installed with
    // SetMessageBoxHandler answers in place of the real box (tests and scripted runs).
    static int MessageBox(const QString& text, const QString& caption, int flags = KVMB::MB_ICONWARNING);
    using MessageBoxHandler = std::function<int(const TKVMessageRequest&)>;
    static void SetMessageBoxHandler(MessageBoxHandler handler);
    static const MessageBoxHandler& GetMessageBoxHandler();

    // The process-wide formats: dates "dd/MM/yyyy", "HH:mm", "HH:mm:ss", decimal ",",
    // thousands ".", two currency decimals; never the system's settings.
    static void SetDefaultFormatDate();
};
