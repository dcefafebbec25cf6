#pragma once

#include <QApplication>
#include <QObject>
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
