#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Receives the addresses of one scheme that the program asks the desktop to open, while it
// lives, in place of the browser.
class KVTestUrlSpy : public QObject
{
    Q_OBJECT
public:
    explicit KVTestUrlSpy(const QString& scheme = QStringLiteral("https")) : FScheme(scheme)
    {
        QDesktopServices::setUrlHandler(FScheme, this, "open");
    }
    ~KVTestUrlSpy() override { QDesktopServices::unsetUrlHandler(FScheme); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString FScheme;
};
