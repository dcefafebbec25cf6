/*
 * Decodes pictures from several sources into a pixmap or a label. The byte, text and stream
 * overloads all end in the one that takes a byte array and a pixmap, which goes through a
 * temporary file; resources and named files are read on their own paths. A failed decode throws,
 * and the target is set only after decoding has succeeded, so it keeps its earlier picture on an
 * error or on blank data.
 */
#include "KV.Image.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>

#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"
#include "KV.System.Strings.h"
#include "KV.Windows.h"

namespace {

// Searches the whole 20-byte head rather than a fixed position, so the order of the tests counts:
// a head containing both marks is taken as PNG. Data with neither mark is left for the JPEG reader
// to accept or refuse.
QByteArray pictureKind(const QByteArray& data)
{
    const QByteArray head = data.left(20).toUpper();
    if (head.contains("PNG"))
        return "png";
    if (head.contains("BM"))
        return "bmp";
    return "jpeg";
}

// Empty data, spaces, control characters and zero bytes all count as blank. The cast matters where
// char is signed: the 0xFF that starts a JPEG would compare as -1 and pass for blank.
bool blank(const QByteArray& data)
{
    for (const char c : data)
        if (uchar(c) > 32)
            return false;
    return true;
}

} // namespace

void TKVImage::LoadFromStreamStr(const QByteArray& StreamSTR, QPixmap& Picture) const
{
    if (blank(StreamSTR))
        return;
    const QByteArray kind = pictureKind(StreamSTR);
    // A private folder: the program's own folder may be shared or not writable.
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("temp.") + QString::fromLatin1(kind));
    {
        // The inner block closes the file before the reader opens it, so that buffered bytes have
        // reached it. A short write counts as a failure too.
        QFile file(work);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(StreamSTR) != StreamSTR.size())
            throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(work));
    }
    QImageReader reader(work, kind);
    const QImage image = reader.read();
    QFile::remove(work);
    if (image.isNull())
        throw EKVResourceError(reader.errorString());
    Picture = QPixmap::fromImage(image);
}

void TKVImage::LoadFromStreamStr(const QByteArray& StreamSTR, QLabel* img) const
{
    if (blank(StreamSTR))
        return;
    QPixmap picture;
    LoadFromStreamStr(StreamSTR, picture);
    img->setPixmap(picture);
}

void TKVImage::LoadFromStreamStr(const QString& StreamSTR, QLabel* img) const
{
    // Each character up to U+00FF becomes the byte of the same value; a character above that has
    // no Latin-1 byte and would corrupt the picture.
    LoadFromStreamStr(StreamSTR.toLatin1(), img);
}

void TKVImage::LoadFromStream(QIODevice& Stream, QLabel* img) const { LoadFromStreamStr(Stream.readAll(), img); }

void TKVImage::LoadFromResourceName(const QString& resourceName, QPixmap& Picture) const
{
    QString name = resourceName.toUpper();
    if (!KVResource::Exists(name))
        name = QStringLiteral("KV_NOIMAGE32");
    QPixmap picture;
    // The name is checked again because the fallback picture may itself be absent.
    if (!KVResource::Exists(name) || !picture.loadFromData(KVResource::Load(name), "PNG"))
        throw EKVResourceError(QStringLiteral("O recurso não foi encontrado no cadastro do sistema") +
                               KVEnvironment::NewLine(2) + QStringLiteral("Recurso :") + name);
    Picture = picture;
}

void TKVImage::LoadFromFile(QLabel* img, const QString& fileName) const
{
    // No format is passed here, unlike for byte data, so the reader works it out from the file.
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        throw EKVResourceError(reader.errorString());
    img->setPixmap(QPixmap::fromImage(image));
}

void TKVImage::LoadFromFile(QLabel* img) const
{
    const QString fileName = KVWindows::OpenDialog(FileFilter());
    if (!fileName.isEmpty())
        LoadFromFile(img, fileName);
}

QString TKVImage::FileFilter()
{
    return QStringLiteral("Imagem PNG(*.png)|*.png|Imagem JPEG(*.jpeg;*.jpg)|*.jpeg;*.jpg|Todos os Arquivos (*.*)|*.*");
}
