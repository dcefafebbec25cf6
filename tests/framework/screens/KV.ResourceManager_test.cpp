/*
 * Checks how pictures and strings are fetched from the program's resources by name or number, and
 * how pictures are filed in an image list. The list belongs to the caller and is handed over with
 * SetImageList before the first AddImage; new indexes count on from the pictures already in it.
 * What cannot be found ends in a fallback picture, an exception or a message box, depending on the
 * call.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"
#include "KVTestSupport.h"

#include <QLabel>
#include <QTemporaryDir>

#include "KV.ResourceManager.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"

namespace {

TEST(KVResourceManager, IndexesFollowTheList)
{
    TKVImageList list(16);
    for (int i = 0; i < 5; ++i)
        list.Add(QPixmap(16, 16));
    TKVResourceManager manager;
    manager.SetImageList(&list);
    manager.SetImageSize(16);
    // Five pictures already hold 0 to 4, so the first one added gets 5. It is added in lower case
    // and found below in capitals: case does not matter.
    EXPECT_EQ(manager.AddImage("kv_noimage32"), 5);
    EXPECT_EQ(manager.AddImage("NO_PICTURE32"), 6);
    EXPECT_EQ(manager.GetImageIndex("NO_PICTURE32"), 6);
    EXPECT_EQ(manager.GetImageIndex("KV_NOIMAGE32"), 5);
    EXPECT_EQ(manager.GetImageIndex("KV_PRINT16"), -1);
    EXPECT_EQ(list.Count(), 7);
    // The name ends in 32, yet the stored picture has the 16 by 16 size set above.
    EXPECT_EQ(list.Image(5).size(), QSize(16, 16));
}

TEST(KVResourceManager, MissingNameUsesTheFallback)
{
    TKVImageList list(16);
    TKVResourceManager manager;
    manager.SetImageList(&list);
    manager.SetImageSize(16);
    const int index = manager.AddImage("KV_NAOEXISTE16");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.Count(), 1);
    // The fallback is filed under its own name, not under the one asked for, so the missing name
    // still has no index.
    EXPECT_EQ(manager.GetImageIndex("KV_NAOEXISTE16"), -1);
    EXPECT_EQ(manager.GetImageIndex("KV_NOIMAGE16"), 0);
    manager.AddImage(QStringList{"a", "b"});
    // One picture is there and two more come in, so 3 is the next free position, not the last one
    // used, which is 2.
    EXPECT_EQ(manager.CurrentIndex(), 3);
    manager.ClearAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(manager.GetImageIndex("KV_NOIMAGE16"), -1);
    TKVResourceManager unassigned;
    EXPECT_EQ(unassigned.AddImage("KV_NOIMAGE16"), -1);
}

TEST(KVResourceManager, NonPngResourceRaises)
{
    TKVImageList list(16);
    TKVResourceManager manager;
    manager.SetImageList(&list);
    try {
        manager.AddImage("erro.csv");
        ADD_FAILURE();
    } catch (const EKVResourceError& e) {
        // Asked for as erro.csv, the name is reported in capitals.
        EXPECT_EQ(e.message(), "O nome do recurso não foi encontrado.\r\nNome do Recurso: ERRO.CSV\r\n");
    }
}

TEST(KVResourceManager, GetImageShowsTheFallback)
{
    TKVResourceManager manager;
    QLabel label;
    // Given a frame first, so that the check below shows GetImage taking it off.
    label.setFrameShape(QFrame::Box);
    manager.GetImage("kv_naoexiste", &label);
    EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(label.contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_THROW(manager.GetImage("erro.csv", &label), EKVResourceError);
}

TEST(KVResourceManager, ExtractAndSave)
{
    QTemporaryDir dir;
    TKVResourceManager manager;
    EXPECT_TRUE(manager.ExtractAndSave("KV_NOIMAGE32", dir.filePath("a.png")));
    // These four bytes open the PNG signature, so the file holds the picture itself.
    EXPECT_TRUE(kvtest::readFile(dir.filePath("a.png")).startsWith("\x89PNG"));
    try {
        manager.ExtractAndSave("LIBCURL", dir.filePath("b"));
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O nome do recurso não foi encontrado.\r\nNome do Recurso: LIBCURL\r\n");
    }
    // The folder is not there, so creating the file must fail although the resource exists, as the
    // first call shows.
    const QString bad = dir.filePath("no/folder/c.fdb");
    try {
        manager.ExtractAndSave("KV_NOIMAGE32", bad);
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível criar o Banco de Dados \"" + bad + "\".\r\nEKVFileError \r\n"))
            << e.what();
    }
}

TEST(KVResourceManager, GetStringOfAMissingId)
{
    TKVMessageRequest asked;
    // Answers in place of a box that would wait for the user. It refers to a local, so it is
    // removed before the test ends.
    KVWindows::SetMessageBoxHandler([&](const TKVMessageRequest& r) {
        asked = r;
        return KVMB::IDOK;
    });
    TKVResourceManager manager;
    EXPECT_EQ(manager.GetString(4711), "");
    KVWindows::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(asked.text, "Recurso não encontrado.\r\nID Recurso: 4711");
    EXPECT_EQ(asked.caption, "Recurso não Encontrado");
    EXPECT_EQ(asked.flags, KVMB::MB_ICONWARNING);
}

} // namespace
