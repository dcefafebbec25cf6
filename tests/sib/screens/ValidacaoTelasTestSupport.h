#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

// Closes every modal window of those names as soon as it is up, through the event loop (the
// critique lists that a run opens at its end), and records which ones came up.
class TFechaJanelasModais
{
public:
    explicit TFechaJanelasModais(QStringList nomes) : FNomes(std::move(nomes))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!janela || !FNomes.contains(janela->objectName()) || FFechando.contains(janela))
                return;
            vistas << janela->objectName();
            if (AoVer)
                AoVer(janela);
            FFechando << janela;
            janela->reject();
        });
        FTimer.start(5);
    }
    QStringList vistas;
    // Called with each window as it comes up, before it is closed.
    std::function<void(QDialog*)> AoVer;

private:
    QStringList FNomes;
    QList<QDialog*> FFechando;
    QTimer FTimer;
};
