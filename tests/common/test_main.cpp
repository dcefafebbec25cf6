#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "KV.Http.h"
#include "KV.Idioma.h"
#include "KV.Web.h"
#include "kv_resources.h"

// Every test program runs widgets offscreen and keeps the user's configuration and data
// folders away from the real ones.
int main(int argc, char** argv)
{
    // The program's own start: Portuguese whatever the machine's locale.
    KVIdioma::PrepararAmbiente();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Database files are written with forced writes; on a memory file system the tests do not
    // wait on the disk for every page.
    std::unique_ptr<QTemporaryDir> scratch;
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("KV_KEEP_TMPDIR") && shm.isDir() && shm.isWritable()) {
        scratch = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/kvtest-XXXXXX"));
        if (scratch->isValid())
            qputenv("TMPDIR", scratch->path().toUtf8());
    }

    // The offscreen screen is the clerk's 1366 x 768 one, window frames included, so that the
    // windows' placement is tested against the screen they are made for.
    QTemporaryDir plataforma;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && plataforma.isValid()) {
        QFile config(QDir(plataforma.path()).filePath(QStringLiteral("offscreen.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"windowFrameMargins": true, "screens": [{"name": "kvtest", "x": 0, "y": 0,
                          "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
        }
    }

    QTemporaryDir xdg;
    if (qEnvironmentVariableIsEmpty("KV_KEEP_XDG")) {
        qputenv("XDG_CONFIG_HOME", QDir(xdg.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(xdg.path()).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(xdg.path()).filePath("cache").toUtf8());
    }
    KVHttp::GlobalInit();
    // No test reaches the maker's server: the update check sees the machine offline unless
    // a test says otherwise.
    TKVWeb::SetConnectivityOverride(false);
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("dovrin"));
        KVIdioma::InstalarTraducoes();
        kvInitResources();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
