/*
 * Pictures are loaded from bytes, streams, resource names and the file dialog, and the result is
 * mostly recognised by its size. The cases also fix what happens when nothing can be loaded, which
 * differs by entry point: the old picture stays, a placeholder appears, the label is emptied or an
 * exception is thrown.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "KV.Image.h"
#include "KV.Res.h"
#include "KV.ResourceManager.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"
#include "KV.Windows.h"

namespace {

// Encodes a square red picture in memory; each caller picks another size, so a picture left from
// an earlier step is noticed.
QByteArray pngBytes(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, "PNG");
    return bytes;
}

TEST(KVImage, LoadFromStreamStr)
{
    const TKVImage image;
    QPixmap picture(3, 3);
    // Content made only of blanks counts as no picture and leaves the 3 by 3 one untouched.
    image.LoadFromStreamStr(QByteArray("   "), picture);
    EXPECT_EQ(picture.size(), QSize(3, 3));
    image.LoadFromStreamStr(pngBytes(10), picture);
    EXPECT_EQ(picture.size(), QSize(10, 10));
    EXPECT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("temp.png")));
    // Begins like a PNG but cannot be decoded, which is an error and not the same as empty
    // content.
    EXPECT_THROW(image.LoadFromStreamStr(QByteArray("\x89PNG mas quebrado"), picture), EKVResourceError);

    QLabel label;
    // Latin-1 maps each byte to the character of the same value, so binary data can travel in a
    // QString.
    image.LoadFromStreamStr(QString::fromLatin1(pngBytes(12)), &label);
    EXPECT_EQ(label.pixmap().size(), QSize(12, 12));
    QByteArray bytes = pngBytes(7);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    image.LoadFromStream(stream, &label);
    EXPECT_EQ(label.pixmap().size(), QSize(7, 7));
}

TEST(KVImage, LoadFromResourceName)
{
    const TKVImage image;
    QPixmap picture;
    image.LoadFromResourceName("kv_noimage16", picture);
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // This unknown name yields a 32 by 32 placeholder, whereas the one below throws, with the name
    // in capitals in its message.
    image.LoadFromResourceName("KV_NAOEXISTE", picture);
    EXPECT_EQ(picture.size(), QSize(32, 32));
    try {
        image.LoadFromResourceName("erro.csv", picture);
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O recurso não foi encontrado no cadastro do sistema\r\n\r\nRecurso :ERRO.CSV");
    }
}

TEST(KVImage, LoadFromFileThroughTheDialog)
{
    QString filter;
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        filter = r.filter;
        // An empty path stands for a cancelled dialog, so the label must stay without a picture.
        return QString();
    });
    QLabel label;
    TKVImage().LoadFromFile(&label);
    KVWindows::SetFileDialogHandler(nullptr);
    EXPECT_EQ(filter, TKVImage::FileFilter());
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST(KVRes, HeaderPictures)
{
    QLabel label;
    KVRes::GetImage32(&label, "kv_naoexiste");
    EXPECT_EQ(label.pixmap().toImage(), QPixmap(KVResource::Find("NO_PICTURE32")).toImage());
    KVRes::GetImage32(&label, "erro.csv");
    // Here the same name empties the label instead of throwing as LoadFromResourceName does.
    EXPECT_TRUE(label.pixmap().isNull());
    KVRes::GetImage48(&label, "KV_SUPPORT32");
    // The 32 pixel picture is not enlarged by GetImage48.
    EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
    KVRes::PrepareImage(&label);
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));

    TKVImageList list(32);
    KVRes::AddImageListFromResourcePNG(list, "KV_SUPPORT32");
    KVRes::AddImageListFromResourcePNG(list, "KV_NAOEXISTE");
    // The unknown name added nothing to the list, not even a placeholder.
    EXPECT_EQ(list.Count(), 1);
    try {
        KVRes::AddImageListFromResource(list, "KV_NAOEXISTE", Qt::magenta);
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "NO_PICTURE32");
    }
}

} // namespace
