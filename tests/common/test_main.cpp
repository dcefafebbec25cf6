#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "kv_resources.h"

// Every test program runs widgets offscreen and keeps the user's configuration and data
// folders away from the real ones.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir xdg;
    if (qEnvironmentVariableIsEmpty("KV_KEEP_XDG")) {
        qputenv("XDG_CONFIG_HOME", QDir(xdg.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(xdg.path()).filePath("data").toUtf8());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dovrin"));
    kvInitResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
