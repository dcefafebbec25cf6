#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Tells whether another copy of the program runs for this user, and asks that copy to come to
// the front. The first copy holds a local server named after the lower-case executable name
// until it ends; a later copy finds it by connecting.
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
    QString ServerName() const;

signals:
    // Emitted in the running copy when a later copy asks it to come to the front.
    void activationRequested();

private:
    void onNewConnection();

    QString FExeName;
    std::unique_ptr<QLocalServer> FServer;
};
