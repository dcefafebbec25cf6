/*
 * Drives the small window that creates a new database: its timer fires once the event loop runs,
 * writes the template to FDatabaseName, sets FResult and closes the window. The caller therefore
 * sets the path before exec and reads the result after it. Message boxes are caught in boxes, so a
 * failure can be checked without anyone answering it.
 */
#include <gtest/gtest.h>

#include "Frm.NovoBancoDados.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class NovoBancoDadosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            boxes.push_back(r);
            return KVMB::IDOK;
        });
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture object is destroyed.
        KVWindows::SetMessageBoxHandler({});
        // The forms close themselves for deletion: gone before the next test, which would
        // otherwise find one as the active window and lose its own dialogs with it.
        kvtest::FlushDeletes();
    }
    std::vector<TKVMessageRequest> boxes;
};

TEST_F(NovoBancoDadosTest, WritesTheTemplateAndClosesByItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("novo.fdb"));
    QPointer<TfrmNovoBancoDados> form = new TfrmNovoBancoDados;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Novo banco de dados"));
    EXPECT_EQ(form->Label1()->text(), QStringLiteral("Criando novo banco de dados...."));
    EXPECT_EQ(form->Timer1()->interval(), 1);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    form->FDatabaseName = path;
    // Blocks until the timer's work has closed the window. The object is still there afterwards to
    // read FResult from, because its deletion waits for FlushDeletes in TearDown.
    form->exec();
    EXPECT_TRUE(form->FResult);
    EXPECT_TRUE(boxes.empty());
    // The template as a working database: the same bytes but the header's forced-writes bit.
    QByteArray expected = KVDBTemplate::Bytes();
    ASSERT_GT(expected.size(), 44);
    // The bit must be set in the template, or clearing it below would prove nothing. With 0x2
    // cleared, a byte of 0x03 would become 0x01 and the other bits stay.
    ASSERT_TRUE(expected.at(42) & 0x2);
    expected[42] = char(expected.at(42) & ~0x2);
    EXPECT_EQ(kvtest::readFile(path), expected);
    // Starts as true, so a call that leaves the variable alone fails the check below.
    bool forced = true;
    EXPECT_TRUE(KVDBTemplate::ForcedWrites(path, &forced));
    EXPECT_FALSE(forced);
}

TEST_F(NovoBancoDadosTest, MissingFolderShowsTheWarningAndFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "nao" is not created, so the file cannot be either.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nao/existe.fdb"));
    QPointer<TfrmNovoBancoDados> form = new TfrmNovoBancoDados;
    form->FDatabaseName = path;
    form->exec();
    EXPECT_FALSE(form->FResult);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Não foi possível criar o Banco de Dados"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Não foi possível criar o Banco de Dados \"") + path
                                         + QStringLiteral("\".\r\nEFCreateError \r\n")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].flags & KVMB::MB_ICONWARNING, KVMB::MB_ICONWARNING);
}

TEST_F(NovoBancoDadosTest, UserCannotCloseItBeforeTheWrite)
{
    auto* form = new TfrmNovoBancoDados;
    // With the timer stopped the write cannot start by itself, which leaves the window in its
    // waiting state while close and reject are tried.
    form->Timer1()->stop();
    form->show();
    form->close();
    form->reject();
    EXPECT_TRUE(form->isVisible());
    form->FDatabaseName = QDir(QDir::tempPath()).filePath(QStringLiteral("nao/existe/x.fdb"));
    // Runs the timer's work by hand. The path cannot be created, yet the window closes: a failed
    // write also lifts the block on closing.
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
}

} // namespace

#include "KV.View.Router.h"

namespace {

TEST(NovoBancoDadosRegistry, IsRegisteredByName)
{
    EXPECT_TRUE(TKVClassRegistry::IsRegistered(QStringLiteral("TfrmNovoBancoDados")));
}

} // namespace
