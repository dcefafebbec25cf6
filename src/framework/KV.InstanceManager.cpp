#include "KV.InstanceManager.h"

#include "KV.Windows.Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kMessage = "Já existe uma instância do %APP% em execução\r\n\r\nDeseja abrir outra?";
const char* const kTitle = "Já existe uma instância em execução";
const QByteArray kRaise = "raise\n";
const QByteArray kAck = "ok\n";
} // namespace

TKVInstanceManager::TKVInstanceManager(const QString& exeName, QObject* parent)
    : QObject(parent), FExeName(QFileInfo(exeName).fileName().toLower())
{
}

TKVInstanceManager::~TKVInstanceManager() = default;

namespace {
// A folder that only this user can write in: a directory (not a link), owned by the user,
// with no rights for group or others.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Makes (or finds) a private folder at path; false when something else stands there.
bool ensurePrivateFolder(const QString& path)
{
    if (!QFileInfo::exists(path))
        ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path);
}
} // namespace

QString TKVInstanceManager::RuntimeDirectory()
{
    // The session's own folder, which the system makes private to the user.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    // Otherwise a folder of our own in the temporary folder; when another user holds that
    // name (or it is not private), the user's data folder, which no one else can reach.
    const QString temp = QDir::tempPath() + QStringLiteral("/dovrin-") + QString::number(::geteuid());
    if (ensurePrivateFolder(temp))
        return temp;
    const QString data = TKVApplication::DataDirectory() + QStringLiteral("/run");
    ensurePrivateFolder(data);
    return data;
}

QString TKVInstanceManager::ServerName() const
{
    // A full path: the name lives in a folder no other user can write in, so nobody can take
    // it first or answer in this copy's place.
    return RuntimeDirectory() + QLatin1Char('/') + FExeName + QStringLiteral(".instance");
}

bool TKVInstanceManager::InstanceAlredyActive()
{
    if (FServer && FServer->isListening())
        return false;
    {
        QLocalSocket probe;
        probe.connectToServer(ServerName());
        if (probe.waitForConnected(1000))
            return true;
    }
    // Nobody answers: a socket left by a copy that crashed is stale.
    QLocalServer::removeServer(ServerName());
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer.get(), &QLocalServer::newConnection, this, &TKVInstanceManager::onNewConnection);
    if (!FServer->listen(ServerName())) {
        // Another copy won the race between the probe and the listen.
        FServer.reset();
        return true;
    }
    return false;
}

QString TKVInstanceManager::GetMsgAlert(const QString& appName) const
{
    return QString::fromUtf8(kMessage).replace(QStringLiteral("%APP%"), appName);
}

QString TKVInstanceManager::GetTitleAlert() const { return QString::fromUtf8(kTitle); }

bool TKVInstanceManager::ReloadInstance()
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(2000))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(3000))
            return false;
    }
    return socket.readLine() == kAck;
}

void TKVInstanceManager::onNewConnection()
{
    while (QLocalSocket* client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            while (client->canReadLine()) {
                if (client->readLine() == kRaise) {
                    emit activationRequested();
                    client->write(kAck);
                    client->flush();
                }
            }
        });
    }
}
