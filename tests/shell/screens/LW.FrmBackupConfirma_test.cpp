/*
 * Drives the scheduled-backup dialogs through their widgets and then reads the BackupConfig row
 * back, so a test sees both what the user is shown and what is stored. SetUp empties that table
 * and a test adds its own row with linha. Message boxes do not open: a handler records each
 * request in caixas and takes the answer from respostas. A dialog opened by the code under test is
 * handled by a callback given to quandoAparecer, which has to be registered before the click or
 * call that opens it. Dates are offsets from today, so "due" and "past" hold on whatever day the
 * tests run.
 */
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVScreenTestSupport.h"
#include "KVTestJanelas.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.FrmBackupConfig.h"
#include "LW.FrmBackupConfirma.h"
#include "LW.FrmBackupFazer.h"
#include "LW.Main.h"
#include "LW.MainUI.h"
#include "LW.UI.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

QDate hoje() { return QDate::currentDate(); }

// The schedule's dialogs on the working database; every box is answered and recorded.
class FrmBackupConfirmaTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base goes first: path, which is handed to the application below, and the connection
        // behind Exec belong to it.
        KVWorkingDatabaseTest::SetUp();
        TKVApplication* app = TKVApplication::GetInstance();
        app->SetProductKey("dovrin");
        app->SetVar("nome_banco_dados", path);
        Exec("delete from BackupConfig");
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            caixas << r;
            // An answer serves one box. With the queue empty the box gets IDOK, so a test queues
            // answers just for the questions where the choice matters.
            return respostas.isEmpty() ? KVMB::IDOK : respostas.takeFirst();
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's address, so it is taken out before the fixture goes
        // away.
        KVWindows::SetMessageBoxHandler(nullptr);
        KVWorkingDatabaseTest::TearDown();
    }
    // The due date is stored as given and not worked out from start and dias, so a test can store
    // a row whose dates do not add up, or a schedule that is already overdue.
    void linha(const QVariant& automatico, int dias, const QDate& start, const QDate& prevista)
    {
        Insert("BackupConfig", {{"OPERADORAID", kOperadora}, {"BACKUPAUTOMATICO", automatico}, {"DIASBACKUP", dias},
                                {"DATASTART", start}, {"DATAPREVISTA", prevista}, {"PASTA", dir.path()}});
    }
    // A column name cannot be a bound parameter, so it is spliced into the text; callers pass
    // literals. There is no where clause: the value is meaningful while the table holds a single
    // row.
    QVariant campo(const char* coluna) { return Scalar(QStringLiteral("select %1 from BackupConfig").arg(coluna)); }

    QList<TKVMessageRequest> caixas;
    QList<int> respostas;
};

TEST_F(FrmBackupConfirmaTest, TheSentenceCountsTheDaysSinceTheLastBackup)
{
    // dias is the offset from today stored as DATASTART, and fim is how the sentence must end: -1
    // gives "1 dia", -3 gives "3 dias", and 0 takes the singular too.
    const struct
    {
        int dias;
        const char* fim;
    } cases[] = {{-1, "(1 dia atrás)."}, {-3, "(3 dias atrás)."}, {0, "(0 dia atrás)."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fim);
        // Each case inserts a row, so the previous one has to go or the dialog would find two.
        Exec("delete from BackupConfig");
        linha("S", 7, hoje().addDays(c.dias), hoje());
        TLWFrmBackupConfirma d(kOperadora);
        // The dialog is a local variable; with deletion on close left on, Qt would delete an
        // object that is not on the heap.
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(d.windowTitle(), "Backup Automático");
        // The row carries no DataUltimoBackup, so the date in the sentence can come from DATASTART
        // alone.
        EXPECT_EQ(d.lblDescricao()->text(), "O último Backup foi feito em " + hoje().addDays(c.dias).toString("dd/MM/yyyy")
                                                + " " + c.fim);
        EXPECT_TRUE(d.rbnFazerAgora()->isChecked());
        EXPECT_FALSE(d.edtQTDDias()->isEnabled());
    }
}

TEST_F(FrmBackupConfirmaTest, LaterNeedsDaysAndRestartsThePeriod)
{
    linha("S", 7, hoje().addDays(-7), hoje());
    TLWFrmBackupConfirma d(kOperadora);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.show();
    d.rbnFazerDepois()->setChecked(true);
    EXPECT_TRUE(d.edtQTDDias()->isEnabled());
    EXPECT_EQ(d.edtQTDDias()->value(), 7) << "filled with the stored period";
    // A typed value does not survive a change of choice: 12 becomes 0 under "do not make", and
    // coming back brings the stored 7, not the 12.
    d.edtQTDDias()->setValue(12);
    d.rbnNaoFazer()->setChecked(true);
    EXPECT_EQ(d.edtQTDDias()->value(), 0) << "every change of choice clears it";
    EXPECT_FALSE(d.edtQTDDias()->isEnabled());
    d.rbnFazerDepois()->setChecked(true);
    EXPECT_EQ(d.edtQTDDias()->value(), 7);

    // Zero days is refused with one box; the dialog stays open and the stored due date is still
    // today.
    d.edtQTDDias()->setValue(0);
    d.btnOK()->click();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().caption, "Quantidade de Dias Inválido");
    EXPECT_EQ(caixas.first().text, "A quantidade de Dias deve ser maior que zero");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje());

    // The new period counts from today and not from the old start: 5 days give DataStart today and
    // DataPrevista today + 5, and 5 replaces the stored 7.
    d.edtQTDDias()->setValue(5);
    d.btnOK()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(campo("DiasBackup").toInt(), 5);
    EXPECT_EQ(campo("DataStart").toDate(), hoje());
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(5));
}

TEST_F(FrmBackupConfirmaTest, NowWithACancelledWizardStaysAndChangesNothing)
{
    linha("S", 7, hoje().addDays(-7), hoje());
    TLWFrmBackupConfirma d(kOperadora);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.show();
    bool apareceu = false;
    // Registered before the click because the wizard opens and closes inside it: the flag is
    // checked as soon as click() returns.
    kvtest::quandoAparecer<TLWFrmBackupFazer>([&](TLWFrmBackupFazer* w) {
        apareceu = true;
        w->btnCancelar()->click();
    });
    d.btnOK()->click();
    // Without this flag the checks below would also pass if the click had opened nothing.
    EXPECT_TRUE(apareceu);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(campo("DataStart").toDate(), hoje().addDays(-7));
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje());
    EXPECT_TRUE(campo("DataUltimoBackup").isNull());

    // A backup made: the period moves past today and the dialog closes with OK.
    kvtest::quandoAparecer<TLWFrmBackupFazer>([&](TLWFrmBackupFazer* w) {
        // The name is new in the folder, so the wizard has no overwrite question to ask, and the
        // two clicks go from the first page to the finished backup.
        w->edtPasta()->setText(QDir(dir.path()).filePath("agora.dovk"));
        w->btnProximo()->click();
        w->btnConcluir()->click();
    });
    d.btnOK()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted) << (caixas.isEmpty() ? "" : caixas.last().text.toStdString());
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("agora.dovk")));
    EXPECT_EQ(campo("DataStart").toDate(), hoje());
    // The stored period of 7 days is kept and counted from today, the new DataStart.
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(7));
    EXPECT_EQ(campo("DataUltimoBackup").toDate(), hoje());
}

TEST_F(FrmBackupConfirmaTest, NeverAsksAndSwitchesTheScheduleOff)
{
    linha("S", 7, hoje().addDays(-7), hoje());
    TLWFrmBackupConfirma d(kOperadora);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.show();
    d.rbnNaoFazer()->setChecked(true);
    // With No the dialog stays open and the schedule is still on, so the same click can be
    // repeated below with Yes.
    respostas = {KVMB::IDNO};
    d.btnOK()->click();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().caption, "Cancelar Backup Automático");
    EXPECT_EQ(caixas.first().text, "Você solicitou o cancelamento do Backup Automático.\r\n\r\nConfirma?");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(campo("BackupAutomatico").toString(), "S");
    respostas = {KVMB::IDYES};
    d.btnOK()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(campo("BackupAutomatico").toString(), "N");
    // Switching off also clears the due date, so no old date is left behind in the row.
    EXPECT_TRUE(campo("DataPrevista").isNull());
}

TEST_F(FrmBackupConfirmaTest, LeavingAsksOnlyWhenABackupIsDue)
{
    TLWMain shell;
    int vistas = 0;
    // Called just for the case that must ask. It closes the dialog with Cancel, which the check
    // hands back to its caller as kCancel.
    const auto contar = [&vistas] {
        kvtest::quandoAparecer<TLWFrmBackupConfirma>([&vistas](TLWFrmBackupConfirma* d) {
            ++vistas;
            d->btnCancel()->click();
        });
    };
    const struct
    {
        const char* name;
        QVariant automatico;
        int prevista; // days from today
        bool pergunta;
    } cases[] = {{"dueToday", "S", 0, true}, {"dueTomorrow", "S", 1, false}, {"off", "N", -3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from BackupConfig");
        // The start is derived so that start + 7 is the due date: due today starts at -7, due
        // tomorrow at -6. The "off" row starts at -10 and is three days overdue, so the "N" is the
        // one reason it is not asked about.
        linha(c.automatico, 7, hoje().addDays(c.prevista - 7), hoje().addDays(c.prevista));
        vistas = 0;
        if (c.pergunta)
            contar();
        EXPECT_EQ(TLWMainUI::VerificarAtualizacaoAutomatica(shell, kOperadora), c.pergunta ? TUI::kCancel : TUI::kOK);
        EXPECT_EQ(vistas, c.pergunta ? 1 : 0);
    }
    Exec("delete from BackupConfig");
    EXPECT_EQ(TLWMainUI::VerificarAtualizacaoAutomatica(shell, kOperadora), TUI::kOK) << "no row: never asked";

    // "Fazer depois" answers the question until the new due date.
    linha("S", 7, hoje().addDays(-7), hoje());
    kvtest::quandoAparecer<TLWFrmBackupConfirma>([](TLWFrmBackupConfirma* d) {
        d->rbnFazerDepois()->setChecked(true);
        d->btnOK()->click();
    });
    // Postponing counts as an answer and gives kOK. It moved the due date 7 days on, so the second
    // call finds nothing due.
    EXPECT_EQ(TLWMainUI::VerificarAtualizacaoAutomatica(shell, kOperadora), TUI::kOK);
    EXPECT_EQ(TLWMainUI::VerificarAtualizacaoAutomatica(shell, kOperadora), TUI::kOK) << "asked once";

    // With the connection closed the check throws instead of returning kOK, so a schedule that
    // cannot be read is not taken for one that is not due.
    KVData::DefaultConnection()->Disconnect();
    EXPECT_THROW(TLWMainUI::VerificarAtualizacaoAutomatica(shell, kOperadora), EKVException);
}

TEST_F(FrmBackupConfirmaTest, TheSettingsSwitchOffWithoutTheDateCheck)
{
    linha("S", 7, hoje().addDays(-3), hoje().addDays(4));
    TLWFrmBackupConfig d(kOperadora);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Carregar();
    d.show();
    EXPECT_EQ(d.windowTitle(), "Configurações do Backup");
    EXPECT_TRUE(d.chkBackupAutomatico()->isChecked());
    EXPECT_EQ(d.edtDiasBackup()->value(), 7);
    EXPECT_EQ(d.edtDataStart()->date(), hoje().addDays(-3));
    EXPECT_EQ(d.edtDataPrevista()->text(), hoje().addDays(4).toString("dd/MM/yyyy"));
    // The folder is stored without a final slash and shown with one.
    EXPECT_EQ(d.edtPasta()->text(), dir.path() + "/");
    // The due date follows the days at once: start at -3 plus 10 days is today + 7.
    d.edtDiasBackup()->setValue(10);
    EXPECT_EQ(d.edtDataPrevista()->text(), hoje().addDays(7).toString("dd/MM/yyyy"));

    d.chkBackupAutomatico()->setChecked(false);
    EXPECT_EQ(d.edtDiasBackup()->value(), 0);
    EXPECT_EQ(d.edtDataPrevista()->text(), "");
    EXPECT_EQ(d.edtDataStart()->text().trimmed(), "");
    EXPECT_FALSE(d.edtDiasBackup()->isEnabled());
    EXPECT_FALSE(d.edtDataStart()->isEnabled());
    // With the schedule off there is no due date to compare with today, so the blank dates raise
    // no box and are stored as null, with 0 days.
    d.btnOK()->click();
    EXPECT_TRUE(caixas.isEmpty()) << caixas.first().text.toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(campo("BackupAutomatico").toString(), "N");
    EXPECT_EQ(campo("DiasBackup").toInt(), 0);
    EXPECT_TRUE(campo("DataStart").isNull());
    EXPECT_TRUE(campo("DataPrevista").isNull());
}

TEST_F(FrmBackupConfirmaTest, TheSettingsRefuseAPastDueDateAndAMissingFolder)
{
    // The start at -10 plus 5 days is five days ago, so OK is refused before anything is saved.
    linha("S", 5, hoje().addDays(-10), hoje().addDays(-5));
    TLWFrmBackupConfig d(kOperadora);
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Carregar();
    d.show();
    d.btnOK()->click();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().caption, "A Data Prevista inferior a data atual");
    EXPECT_TRUE(d.isVisible());

    caixas.clear();
    // Starting today moves the due date to today + 5, which passes the date check and lets the
    // folder check be reached.
    d.edtDataStart()->setDate(hoje());
    d.edtPasta()->setText(dir.path() + "/falta");
    d.btnOK()->click();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().caption, "Pasta Inválida");
    EXPECT_EQ(campo("DataStart").toDate(), hoje().addDays(-10)) << "nothing written";

    caixas.clear();
    // With both values acceptable the same dialog saves: the refusals before did not spoil its
    // state.
    d.edtPasta()->setText(dir.path());
    d.btnOK()->click();
    EXPECT_TRUE(caixas.isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(campo("DataStart").toDate(), hoje());
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(5));
    EXPECT_EQ(campo("BackupAutomatico").toString(), "S");
}

// The settings are read before the dialog shows: when they cannot be, the reason is said and the
// dialog never opens, so blank settings cannot be saved over the stored ones.
TEST_F(FrmBackupConfirmaTest, SettingsThatCannotBeReadAreNeverShown)
{
    // With its table gone the settings cannot be read, and the message has to name that table.
    ApagarTabela("BackupConfig");
    // Created before the call, so that a dialog opened during it would be counted.
    kvtest::TJanelasVistas<TLWFrmBackupConfig> abertos;
    EXPECT_EQ(TUI::MostrarBackupConfig(nullptr, kOperadora), TUI::kCancel);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas.first().caption, "Configurações do Backup");
    EXPECT_TRUE(caixas.first().text.contains("BACKUPCONFIG", Qt::CaseInsensitive)) << caixas.first().text.toStdString();
    kvtest::FlushDeletes();
    EXPECT_EQ(abertos.Vistas(), 0);
}

} // namespace
