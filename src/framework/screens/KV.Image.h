#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

class QIODevice;
class QLabel;

// Loads pictures into pictures and image labels from files, resources, streams and texts
// holding the picture's bytes.
class TKVImage
{
public:
    // The kind is guessed from the first 20 bytes ("PNG", else "BM" for a bitmap, else a
    // JPEG); the bytes pass through a work file in a private temporary folder, removed
    // afterwards. Nothing happens for blank data; data that is no picture of that kind
    // raises EKVResourceError with the loader's message.
    void LoadFromStreamStr(const QByteArray& StreamSTR, QPixmap& Picture) const;
    void LoadFromStreamStr(const QByteArray& StreamSTR, QLabel* img) const;
    // A text with one character per byte (Latin-1), as the operator lookup delivers logos.
    void LoadFromStreamStr(const QString& StreamSTR, QLabel* img) const;
    void LoadFromStream(QIODevice& Stream, QLabel* img) const;
    // The PNG resource of the upper-cased name, or "KV_NOIMAGE32" when there is none.
    void LoadFromResourceName(const QString& resourceName, QPixmap& Picture) const;
    void LoadFromFile(QLabel* img, const QString& fileName) const;
    // Asks for the file with an open dialog; nothing happens when it is cancelled.
    void LoadFromFile(QLabel* img) const;

    static QString FileFilter();
};
