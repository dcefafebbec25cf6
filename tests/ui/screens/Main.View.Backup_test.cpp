// The main window's Backup submenu, its exit question and its start page.
#include "MainViewTestSupport.h"

#include "KV.IO.Seguro.h"
#include "KVTestSupport.h"
#include "LW.FrmBackupConfig.h"
#include "LW.FrmBackupConfirma.h"
#include "LW.FrmBackupFazer.h"
#include "LW.FrmBackupMensagem.h"
#include "LW.FrmBackupRestaurar.h"
#include "LW.BackupLib.h"
#include "LW.FrmPaginaInicial.h"
#include "LW.Main.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using namespace mainviewtest;

// Starts each test with the main window past its first run, the database connected and no message
// box recorded. The tests answer windows through quandoAparecer, which takes what to do when a
// window of the given class appears. It has to be called before the action that opens the window,
// and when one window opens another, the inner call is made inside the outer one, before the click
// that leads on.
class MainViewBackupTest : public MainViewTest
{
protected:
    void SetUp() override
    {
        MainViewTest::SetUp();
        view = std::make_unique<TMainView>();
        primeiraExecucao(*view);
        ASSERT_TRUE(KVData::DefaultConnection()->Connected());
        // Boxes from the start-up are dropped, so the tests count only those of their own
        // commands.
        m_boxes.clear();
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what SetUp prepared under it.
        view.reset();
        MainViewTest::TearDown();
    }

    // The working database is open as it was before the command, the pair and the page in place.
    void expectReaberto()
    {
        EXPECT_TRUE(KVData::DefaultConnection()->Connected());
        // The next line dereferences dmdb. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_NE(dmdb, nullptr);
        EXPECT_TRUE(dmdb->ConnScript()->Connected()) << "batch scripts need the script connection again";
        EXPECT_EQ(view->cxOperadora()->text(), "12345-5");
        expectMatrix(*view, true, true);
        EXPECT_NE(view->PaginaAtual(), nullptr);
    }
    static int operadoras()
    {
        // Runs on the default connection, so it can be called only while the database is open.
        return KVData::CreateQuery("select count(*) as n from operadora", true)->FieldAsInteger("n");
    }
    // Makes a backup through the menu into file.
    void fazerBackup(const QString& file)
    {
        quandoAparecer<TLWFrmBackupFazer>([file](TLWFrmBackupFazer* w) {
            w->edtPasta()->setText(file);
            w->btnProximo()->click();
            // The message appears during the click on btnConcluir, so its answer has to be in
            // place before that click.
            quandoAparecer<TLWFrmBackupMensagem>([](TLWFrmBackupMensagem* m) { m->btnOK()->click(); });
            w->btnConcluir()->click();
        });
        view->Acao(TMainComando::BackupFazer)->trigger();
    }

    std::unique_ptr<TMainView> view;
};

TEST_F(MainViewBackupTest, TheBackupSubmenuIsThere)
{
    using C = TMainComando;
    for (const C comando : {C::Backup, C::BackupFazer, C::BackupRestaurar, C::BackupConfigurar}) {
        SCOPED_TRACE(int(comando));
        EXPECT_TRUE(view->Acao(comando)->isEnabled());
    }
    // Closing the database takes the four commands away again, as they work on an open one.
    view->Acao(TMainComando::Fechar)->trigger();
    for (const C comando : {C::Backup, C::BackupFazer, C::BackupRestaurar, C::BackupConfigurar}) {
        SCOPED_TRACE(int(comando));
        EXPECT_FALSE(view->Acao(comando)->isEnabled());
    }
}

TEST_F(MainViewBackupTest, ACancelledWizardLeavesTheDatabaseOpenAgain)
{
    // The flags prove that each window really opened: a command that did nothing would also leave
    // the database open and pass the other checks.
    bool fazer = false, restaurar = false, configurar = false;
    quandoAparecer<TLWFrmBackupFazer>([&](TLWFrmBackupFazer* w) {
        fazer = true;
        // Moves one step on first, so the wizard is cancelled from its second step and not from
        // the first.
        w->btnProximo()->click();
        w->btnCancelar()->click();
    });
    view->Acao(TMainComando::BackupFazer)->trigger();
    EXPECT_TRUE(fazer);
    expectReaberto();

    quandoAparecer<TLWFrmBackupRestaurar>([&](TLWFrmBackupRestaurar* w) {
        restaurar = true;
        w->btnCancelar()->click();
    });
    view->Acao(TMainComando::BackupRestaurar)->trigger();
    EXPECT_TRUE(restaurar);
    expectReaberto();

    quandoAparecer<TLWFrmBackupConfig>([&](TLWFrmBackupConfig* d) {
        configurar = true;
        d->btnCancel()->click();
    });
    view->Acao(TMainComando::BackupConfigurar)->trigger();
    EXPECT_TRUE(configurar);
    EXPECT_TRUE(m_boxes.isEmpty()) << captions().join(" | ").toStdString();
}

TEST_F(MainViewBackupTest, ABackupThenARestoreBringBackTheDatabaseAndItsWorkingPair)
{
    // Kept from before the restore, to check afterwards that the database came back under the same
    // path.
    const QString banco = KVData::DefaultConnection()->DatabaseName;
    const QString copia = QFileInfo(banco).absolutePath() + "/copia.dovk";
    fazerBackup(copia);
    ASSERT_TRUE(QFileInfo::exists(copia));
    expectReaberto();
    EXPECT_TRUE(m_boxes.isEmpty()) << captions().join(" | ").toStdString();
    ASSERT_EQ(operadoras(), 1);

    // This row is newer than the backup. The count goes from 1 to 2 here and must be 1 again after
    // the restore, which shows that the data was replaced and not merged.
    KVData::CreateQuery("insert into operadora (id_operadora, id_trimestre, nome, cnpj, inexistencia_beneficiario, "
                        "inexistencia_atualizacao) values ('999993', '202001', 'Depois do Backup', '11222333000181', "
                        "'N', 'N')",
                        false)
        ->ExecSQL();
    ASSERT_EQ(operadoras(), 2);

    quandoAparecer<TLWFrmBackupRestaurar>([copia](TLWFrmBackupRestaurar* w) {
        w->edtRestore()->setText(copia);
        w->btnProximo()->click();
        w->btnConcluir()->click();
    });
    view->Acao(TMainComando::BackupRestaurar)->trigger();
    // The question first (answered Yes), naming the backup.
    ASSERT_EQ(captions(), QStringList({"Restaurar Backup", "Backup Restaurado"}));
    EXPECT_TRUE(m_boxes.first().text.contains(copia));
    expectReaberto();
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, banco);
    EXPECT_EQ(operadoras(), 1);
    // The database the restore replaced stays beside it, the second safety.
    EXPECT_TRUE(QFileInfo::exists(TKVArquivoSeguro::NomeAnterior(banco)));
    // The replaced database is kept under the name NomeAnterior gives, not under the plain
    // ".anterior" suffix.
    EXPECT_FALSE(QFileInfo::exists(banco + ".anterior"));
}

TEST_F(MainViewBackupTest, LeavingWithABackupDueAsksAndCancelKeepsTheWindowOpen)
{
    // Makes a backup due today: automatic backup on, started seven days ago, with the next one
    // planned for the current date.
    KVData::CreateQuery("update backupconfig set backupautomatico = 'S', datastart = current_date - 7, "
                        "dataprevista = current_date",
                        false)
        ->ExecSQL();
    int perguntas = 0;
    quandoAparecer<TLWFrmBackupConfirma>([&](TLWFrmBackupConfirma* d) {
        ++perguntas;
        d->btnCancel()->click();
    });
    // close returns false when the window refuses to close, which is what Cancel in the question
    // must lead to.
    EXPECT_FALSE(view->close());
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(view->isVisible());
    expectReaberto();

    // A backup made from the question moves the period on; the window closes and the next
    // exit does not ask.
    const QString copia = QFileInfo(KVData::DefaultConnection()->DatabaseName).absolutePath() + "/saida.dovk";
    quandoAparecer<TLWFrmBackupConfirma>([&](TLWFrmBackupConfirma* d) {
        ++perguntas;
        // The backup window opens from within the click on btnOK, so its answer is registered
        // inside this one, ahead of that click.
        quandoAparecer<TLWFrmBackupFazer>([copia](TLWFrmBackupFazer* w) {
            w->edtPasta()->setText(copia);
            w->btnProximo()->click();
            w->btnConcluir()->click();
        });
        d->btnOK()->click();
    });
    EXPECT_TRUE(view->close());
    // The counter runs on from the first exit: 1 for the cancelled one and 1 for this one, so a
    // question asked twice would show as 3.
    EXPECT_EQ(perguntas, 2);
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
}

// A logout or a shutdown: the window closes with its database as "Sair" does, and nobody is asked
// about the backup due, which the next "Sair" still offers.
TEST_F(MainViewBackupTest, AnEndTheSystemAsksForClosesWithoutTheBackupQuestion)
{
    KVData::CreateQuery("update backupconfig set backupautomatico = 'S', datastart = current_date - 7, "
                        "dataprevista = current_date",
                        false)
        ->ExecSQL();
    // Only counts the confirmation windows and answers none. It is created before the call so that
    // one opened during it is seen.
    const kvtest::TJanelasVistas<TLWFrmBackupConfirma> perguntas;
    view->EncerrarPeloSistema();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(perguntas.Vistas(), 0);
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
    EXPECT_FALSE(dmdb->ConnScript()->Connected());
    // The end closed the database, and the check below reads the backup settings from it, so it is
    // opened again first.
    ASSERT_TRUE(view->ConectarBancoDados());
    EXPECT_TRUE(TLWBackupLib(QStringLiteral("dovrin"), TParTrabalho::DaSelecao().Operadora).VerificarDTBackupAutomatico())
        << "the backup is still due";
}

TEST_F(MainViewBackupTest, AFailingDueCheckDoesNotKeepTheUserIn)
{
    // Without its table the check for a due backup fails with a database error when the window
    // closes.
    KVData::CreateQuery("drop table backupconfig", false)->ExecSQL();
    EXPECT_TRUE(view->close());
    // Exactly one box, and an ASSERT because first() on an empty list is not allowed.
    ASSERT_EQ(m_boxes.size(), 1);
    // Only the start is compared, as what follows the blank line is the text of the error itself.
    EXPECT_TRUE(m_boxes.first().text.startsWith("Ocorreu um erro ao tentar acessar a tabela BackupConfig.\r\n\r\n"))
        << m_boxes.first().text.toStdString();
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
}

TEST_F(MainViewBackupTest, TheStartPageIsShownForTheHomeEntryAndTheGroups)
{
    QTreeWidget* tree = view->TreeView();
    for (const char* text : {"Página Inicial", "Cadastral", "Movimento", "ANS"}) {
        SCOPED_TRACE(text);
        // value(0) gives null when no entry has this text, where indexing an empty list would be
        // undefined.
        tree->setCurrentItem(tree->findItems(QString::fromUtf8(text), Qt::MatchExactly).value(0));
        // The cast gives null for a page of another class, so the ASSERT below checks the kind of
        // page as well as its presence.
        auto* page = qobject_cast<TLWFrmPaginaInicial*>(view->PaginaAtual());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parentWidget(), view->Pform());
        // The test machine is offline: the built-in page, at once.
        EXPECT_TRUE(page->FcarregouErro);
    }
}

} // namespace
