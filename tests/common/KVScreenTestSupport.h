#pragma once

#include "KV.Windows.AlertList.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QStringList>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <functional>

namespace kvtest {

// Answers every message box while it lives and records what was asked.
class TMessageRecorder
{
public:
    explicit TMessageRecorder(int answer = KVMB::IDOK) : FAnswer(answer)
    {
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& request) {
            requests << request;
            return FAnswers.isEmpty() ? FAnswer : FAnswers.takeFirst();
        });
    }
    ~TMessageRecorder() { KVWindows::SetMessageBoxHandler({}); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    // Answers for the next boxes, in order; then the default answer.
    void Queue(QList<int> answers) { FAnswers = std::move(answers); }

    QList<TKVMessageRequest> requests;

private:
    int FAnswer;
    QList<int> FAnswers;
};

// Answers every alert-list window while it lives (Accepted) and records the alerts' texts and
// critique codes.
class TAlertRecorder
{
public:
    TAlertRecorder()
    {
        KVWindows::SetAlertListHandler([this](const TKVAlertListRequest& r) {
            for (int i = 0; r.alertList && i < r.alertList->Count(); ++i) {
                textos << r.alertList->GetAlert(i).Text;
                codigos << r.alertList->GetAlert(i).AlertID;
            }
            return int(QDialog::Accepted);
        });
    }
    ~TAlertRecorder() { KVWindows::SetAlertListHandler({}); }
    TAlertRecorder(const TAlertRecorder&) = delete;
    TAlertRecorder& operator=(const TAlertRecorder&) = delete;

    QStringList textos;
    QStringList codigos;
};

// Runs action on the modal window once the modal loop started.
inline void WhenModal(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] { action(QApplication::activeModalWidget()); });
}

// Lets pending deferred deletes happen.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace kvtest
