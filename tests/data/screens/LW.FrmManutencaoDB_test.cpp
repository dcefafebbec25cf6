/*
 * Drives the maintenance dialog on a real database: SetUp creates it from the template, opens it
 * through the shared connection and only then builds the form, which shows its path. The OK button
 * checks the name, asks for confirmation, runs the tool and reports the outcome. Messages are
 * recorded in that order, so after a full run boxes[0] is the question and boxes[1] the result.
 * Failures are forced by pointing the form's FBE object at a missing program or at a small shell
 * script.
 */
#include <gtest/gtest.h>

#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.GuardedApplication.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestSupport.h"
#include "LW.FrmManutencaoDB.h"

#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

class ManutencaoDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("banco.fdb"));
        ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path));
        TKVDatabaseServerStruct profile;
        profile.DatabaseProvider = TKVDataDriver::ddFirebird;
        profile.DatabaseName = path;
        profile.Username = QStringLiteral("SYSDBA");
        // The shared connection may still be open on another database, so it is closed before the
        // new profile is added.
        conn()->Disconnect();
        TKVDBConnection::GetInstance()->AddConnection(profile);
        conn()->Connect();
        TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), path);
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            boxes.push_back(r);
            // Read when the box appears, not when the handler is set, so a test can change answer
            // after SetUp has run.
            return answer;
        });
        form = new TLWFrmManutencaoDB;
        form->show();
    }
    void TearDown() override
    {
        // Order matters: the handler uses this fixture and the form uses the connection, so the
        // handler goes first, then the form, and the connection is closed last, before dir removes
        // the database.
        KVWindows::SetMessageBoxHandler({});
        delete form.data();
        TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), QString());
        conn()->Disconnect();
    }
    static TKVConnection* conn() { return TKVDBConnection::GetInstance()->GetConnection(); }
    // Writes body as a shell script that stands in for gbak or gfix and returns its path. The
    // owner's execute permission is needed to start it. The name is fixed, so a second call in one
    // test would replace the first script.
    QString Tool(const QByteArray& body)
    {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("tool.sh"));
        EXPECT_TRUE(kvtest::writeFile(file, "#!/bin/sh\n" + body + "\n"));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    QTemporaryDir dir;
    QString path;
    QPointer<TLWFrmManutencaoDB> form;
    std::vector<TKVMessageRequest> boxes;
    int answer = KVMB::IDYES;
};

TEST_F(ManutencaoDBTest, ShowsTheOpenDatabaseAndTheControls)
{
    EXPECT_EQ(form->edtNomeArquivo()->text(), path);
    EXPECT_TRUE(form->rdbCompactar()->isChecked());
    EXPECT_TRUE(form->Memo()->isReadOnly());
    // The placeholder must have been replaced by the application's name.
    EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("%appname%")));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Manutenção de Banco de Dados do ")));
}

TEST_F(ManutencaoDBTest, NameChecks)
{
    const struct
    {
        QString name;
        QString text;
    } cases[] = {
        {"  ", "Deve ser informado o nome do banco de dados"},
        {"/nao/existe.fdb", "O banco de dados informado é inválido. Informado:\r\n/nao/existe.fdb"},
    };
    for (const auto& c : cases) {
        // The fixture's list keeps growing, so it is emptied for each case. A single box then also
        // proves that the confirmation was not reached.
        boxes.clear();
        form->edtNomeArquivo()->setText(c.name);
        form->btnOKClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Atenção"));
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(ManutencaoDBTest, AnsweringNoLeavesTheDialogOpen)
{
    // Only the question appears. Refusing it must leave everything as it was: dialog open, button
    // usable and database still connected.
    answer = KVMB::IDNO;
    form->btnOKClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Para compactar o banco atual é necessário fechar o banco de dados\r\n\r\n"
                                            "Confirma?"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Compactar Banco"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btnOK()->isEnabled());
    EXPECT_TRUE(conn()->Connected());
}

TEST_F(ManutencaoDBTest, CompactionOfTheOpenDatabaseEndsWithSuccess)
{
    // Compaction is the option checked at the start and answer is IDYES, so one click goes through
    // the whole run.
    form->btnOKClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Processo concluído"));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Processo concluído"));
    // The mask keeps only the icon bits, so buttons or other flags do not affect the comparison.
    EXPECT_EQ(boxes[1].flags & 0xF0, KVMB::MB_ICONINFORMATION);
    // The progress is Portuguese; the tools' own (English) lines are behind the details.
    EXPECT_EQ(form->Memo()->toPlainText(), QStringLiteral("Compactando banco de dados...\n\nProcesso concluído..."));
    EXPECT_TRUE(form->MemoDetalhes()->toPlainText().contains(QStringLiteral("gbak")));
    EXPECT_TRUE(form->btnDetalhes()->isEnabled());
    // isVisible would be false here in any case, since the form has closed. isVisibleTo asks
    // whether the details would show if the form did, and so tests their own state.
    EXPECT_FALSE(form->MemoDetalhes()->isVisibleTo(form));
    EXPECT_FALSE(form->isVisible());
    // The database was closed for the compaction and must be open again afterwards.
    EXPECT_TRUE(conn()->Connected());
}

TEST_F(ManutencaoDBTest, WithoutGbakTheMessageNamesIt)
{
    // Nothing was put at this path, so the tool is missing whatever is installed on the machine.
    form->FBE()->SetGBakPath(QDir(dir.path()).filePath(QStringLiteral("gbak")));
    form->btnOKClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Ocorreu um erro ao tentar compactar o banco de dados\r\n\r\nNão é possível "
                                            "efetuar essa operação pois você nao possui o arquivo GBak.exe"));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Erro ao tentar compactar o banco de dados"));
    // Only the opening line is there: the closing one is added on success alone. The form stays
    // open with the button enabled for another try.
    EXPECT_EQ(form->Memo()->toPlainText(), QStringLiteral("Compactando banco de dados..."));
    EXPECT_TRUE(form->btnOK()->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ManutencaoDBTest, FailingRepairNamesTheRepair)
{
    // Closed first, so that the bytes read next are those of a database at rest and can be
    // compared with the ones after the failed repair.
    conn()->Disconnect();
    const QByteArray before = kvtest::readFile(path);
    form->rdbReparar()->setChecked(true);
    // Prints a word to look for and ends with code 1, which has to be taken as a failure.
    form->FBE()->SetGFixPath(Tool("echo error; exit 1"));
    form->btnOKClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Reparar Banco"));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Ocorreu um erro ao tentar reparar o banco de dados\r\n\r\n")));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Erro ao tentar reparar o banco de dados"));
    // The tool's own words are behind the box's details, not in its text.
    EXPECT_FALSE(boxes[1].text.contains(QStringLiteral("error")));
    EXPECT_TRUE(boxes[1].details.contains(QStringLiteral("error")));
    EXPECT_FALSE(boxes[1].text.contains(QStringLiteral("compactar")));
    EXPECT_EQ(kvtest::readFile(path), before);
}

} // namespace

namespace {

// A compaction whose tool fails after a long log: the box's details show its last lines, the
// error log keeps the whole of it.
TEST_F(ManutencaoDBTest, AFailedCompactionShowsTheToolsLastLinesAndLogsTheWhole)
{
    conn()->Disconnect();
    // An older log could already hold these lines and let the checks below pass without this run
    // writing anything.
    QFile::remove(TKVGuardedApplication::LogFile());
    form->rdbCompactar()->setChecked(true);
    // Prints 300 numbered lines and then fails with code 2, so the numbers tell which end of the
    // output was kept.
    form->FBE()->SetGBakPath(Tool("i=1; while [ $i -le 300 ]; do echo \"gbak: linha $i\"; i=$((i+1)); done; exit 2"));
    form->btnOKClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].details.split(QLatin1Char('\n')).size(), TKVFBEFix::kLinhasDaFerramenta);
    EXPECT_TRUE(boxes[1].details.endsWith(QStringLiteral("gbak: linha 300")));
    // The line break is part of the search: without it, "linha 1" would also be found in "linha
    // 150" or "linha 199".
    EXPECT_FALSE(boxes[1].details.contains(QStringLiteral("gbak: linha 1\n")));
    const QByteArray log = kvtest::readFile(TKVGuardedApplication::LogFile());
    EXPECT_TRUE(log.contains("gbak: linha 1\n")) << log.left(300).toStdString();
    // A line from the middle shows that the log was not cut to its two ends.
    EXPECT_TRUE(log.contains("gbak: linha 150\n"));
    EXPECT_TRUE(log.contains("Erro ao tentar compactar o banco de dados"));
}

} // namespace
