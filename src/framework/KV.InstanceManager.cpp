#include "KV.InstanceManager.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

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

QString TKVInstanceManager::ServerName() const
{
    // Per user, so that two users on one machine do not see each other's copy.
    return FExeName + QStringLiteral("-") + QString::number(geteuid());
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
