/*
 * Wraps Qt's event delivery so that an exception leaving a handler becomes a log line and an error
 * box. Notify catches EKVException first, since it carries details and a class name, and passes
 * what it has to ReportError. That builds one text, logs it and then shows it. The flag behind
 * showing() is shared by all callers, so logging must come before its check or a nested error
 * would leave no trace.
 */
#include "KV.GuardedApplication.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <exception>

namespace {
bool& showing()
{
    static bool value = false;
    return value;
}
} // namespace

TKVGuardedApplication::TKVGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKVGuardedApplication::notify(QObject* receiver, QEvent* event) { return Notify(*this, receiver, event); }

bool TKVGuardedApplication::Notify(QApplication& application, QObject* receiver, QEvent* event)
{
    try {
        // The qualified name calls Qt's own notify. A plain call would be dispatched to the
        // override above and recurse without end.
        return application.QApplication::notify(receiver, event);
    } catch (const EKVException& e) {
        ReportError(e.message(), e.details(), e.className());
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()), QString(), QStringLiteral("std::exception"));
    } catch (...) {
        ReportError(QStringLiteral("Erro desconhecido."));
    }
    return false;
}

QString TKVGuardedApplication::LogFile() { return TKVApplication::DataDirectory() + QStringLiteral("/erros.log"); }

void TKVGuardedApplication::Registrar(const QString& text)
{
    // When the log cannot be opened the entry is dropped silently, so a failing log does not stop
    // the error box.
    QFile log(LogFile());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&log);
    // Replacing the line breaks keeps an entry on one line: the blank line ReportError puts before
    // the details becomes " |  | ".
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ' '
        << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")) << '\n';
}

void TKVGuardedApplication::ReportError(const QString& message, const QString& details, const QString& className)
{
    QString text = message.trimmed();
    if (!className.isEmpty())
        text = className + QStringLiteral(": ") + text;
    if (!details.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\n") + details.trimmed();
    qCritical().noquote() << text;
    Registrar(text);
    if (showing())
        return;
    showing() = true;
    try {
        KVWindows::ShowGlobalError(text);
    } catch (...) {
        // Reporting must not throw into the event loop it protects.
    }
    showing() = false;
}
