#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kvtest {

// Runs action on the first visible top-level window of class T once it appears inside a modal
// loop (the check runs at every pass of the event loop; no clock involved).
template <class T>
inline void quandoAparecer(std::function<void(T*)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(t);
                return;
            }
        }
    });
    timer->start();
}

} // namespace kvtest

namespace kvtest {

// While it lives, answers every window of class T that shows up (at every pass of the event
// loop): runs action on it, which must close it, and counts it. A window answered counts once
// until it hides: one that is still reading what it opens with closes when it is done.
template <class T>
class TJanelasVistas
{
public:
    explicit TJanelasVistas(std::function<void(T*)> action = [](T* janela) { janela->reject(); })
        : FAction(std::move(action))
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FRespondidas.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && !FRespondidas.contains(w)) {
                    ++FVistas;
                    FRespondidas << w;
                    FAction(t);
                }
        });
        FTimer.start();
    }
    TJanelasVistas(const TJanelasVistas&) = delete;
    TJanelasVistas& operator=(const TJanelasVistas&) = delete;

    int Vistas() const { return FVistas; }

private:
    std::function<void(T*)> FAction;
    QTimer FTimer;
    int FVistas = 0;
    QList<QPointer<QWidget>> FRespondidas;
};

} // namespace kvtest
