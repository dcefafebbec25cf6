// A second process for the single-instance tests: becomes the running copy (or finds one) and
// reports on stdout what happened.
#include "KV.InstanceManager.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TKVInstanceManager guard(QString::fromLocal8Bit(argv[1]));
    if (guard.InstanceAlredyActive()) {
        std::printf("active\n");
        std::fflush(stdout);
        return guard.ReloadInstance() ? 0 : 3;
    }
    QObject::connect(&guard, &TKVInstanceManager::activationRequested, &app, [] {
        std::printf("raised\n");
        std::fflush(stdout);
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    });
    std::printf("first\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(4); });
    return app.exec();
}
