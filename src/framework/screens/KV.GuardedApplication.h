#pragma once

#include <QApplication>
#include <QString>

class QEvent;
class QObject;

// The program's application object: an error that escapes a slot or an event handler does not
// end the program. It is written to the error log and shown in "Ocorreu um Problema", and the
// event loop goes on. Windows that must restore their own state still catch where they act;
// this is the last line, for what nobody expected.
class TKVGuardedApplication : public QApplication
{
    Q_OBJECT
public:
    TKVGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The guarded delivery itself, usable with any application object: the base class's
    // notify, with whatever it throws reported. False when an error was caught.
    static bool Notify(QApplication& application, QObject* receiver, QEvent* event);
    // Logs the error and shows it (through KVWindows::ShowGlobalError). While one error is
    // being shown, a further one is only logged.
    static void ReportError(const QString& message, const QString& details = QString(),
                            const QString& className = QString());
    // The error log: "erros.log" in the user's data folder.
    static QString LogFile();
    // Writes a line to the error log, shown to no one: what the user could not be told (a box
    // of an end the system asked for).
    static void Registrar(const QString& text);
};
