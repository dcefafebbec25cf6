#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Tells whether another copy of the program runs for this user, and asks that copy to come to
// the front. The first copy holds a local socket named after the lower-case executable name,
// in a folder private to the user, until it ends; a later copy finds it by connecting.
class TKVInstanceManager : public QObject
{
    Q_OBJECT
public:
    explicit TKVInstanceManager(const QString& exeName, QObject* parent = nullptr);
    ~TKVInstanceManager() override;

    // True when another copy is running; otherwise this copy becomes the running one.
    bool InstanceAlredyActive();
    QString GetMsgAlert(const QString& appName) const;
    QString GetTitleAlert() const;
    // Asks the running copy to show its window; false when no copy answered.
    bool ReloadInstance();

    const QString& ExeName() const { return FExeName; }
    // The socket's full path.
    QString ServerName() const;
    // The user's private folder for the socket: XDG_RUNTIME_DIR when set (and private), else
    // a folder of the user's own (created with no rights for anyone else).
    static QString RuntimeDirectory();

signals:
    // Emitted in the running copy when a later copy asks it to come to the front.
    void activationRequested();

private:
    void onNewConnection();

    QString FExeName;
    std::unique_ptr<QLocalServer> FServer;
};
