#include "KV.Windows.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace {
KVWindows::MessageBoxHandler& handlerSlot()
{
    static KVWindows::MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case KVMB::MB_ICONERROR: return QMessageBox::Critical;
    case KVMB::MB_ICONQUESTION: return QMessageBox::Question;
    case KVMB::MB_ICONWARNING: return QMessageBox::Warning;
    case KVMB::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

int KVWindows::MessageBox(const QString& text, const QString& caption, int flags)
{
    if (const auto& handler = handlerSlot())
        return handler(TKVMessageRequest{text, caption, flags});

    QMessageBox box(iconOf(flags), caption, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice { QMessageBox::StandardButton button; int id; };
    QList<Choice> choices;
    switch (flags & 0xF) {
    case KVMB::MB_OKCANCEL: choices = {{QMessageBox::Ok, KVMB::IDOK}, {QMessageBox::Cancel, KVMB::IDCANCEL}}; break;
    case KVMB::MB_YESNO: choices = {{QMessageBox::Yes, KVMB::IDYES}, {QMessageBox::No, KVMB::IDNO}}; break;
    case KVMB::MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, KVMB::IDYES}, {QMessageBox::No, KVMB::IDNO}, {QMessageBox::Cancel, KVMB::IDCANCEL}};
        break;
    default: choices = {{QMessageBox::Ok, KVMB::IDOK}}; break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    const int defaultIndex = (flags & KVMB::MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices.at(defaultIndex).button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.id;
    return (flags & 0xF) == KVMB::MB_YESNO ? KVMB::IDNO : KVMB::IDCANCEL;
}

void KVWindows::SetMessageBoxHandler(MessageBoxHandler handler) { handlerSlot() = std::move(handler); }

const KVWindows::MessageBoxHandler& KVWindows::GetMessageBoxHandler() { return handlerSlot(); }

void KVWindows::SetDefaultFormatDate()
{
    // pt_BR gives "dd/MM/yyyy", "HH:mm", ',' and '.' whatever the machine's own settings are.
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
}
