/*
 * Exercises the backup library: naming a backup file, deciding when an automatic backup is due,
 * moving the schedule on, and checking target and restore files. The static functions work on
 * plain dates and a TLWBackupConfig, so their tests pass a fixed day. The BackupLibTest cases go
 * through the BackupConfig table, where one row per operator holds both the schedule and the
 * record of the last backup. Tests write that row, call the library, then read the columns back to
 * see which half changed. An empty application key makes the library depend on the product key of
 * TKVApplication, so that is set beforehand.
 */
#include "LW.BackupLib.h"

#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Several library calls take no date and use the current day themselves, so rows are written
// relative to the day of the run.
QDate hoje() { return QDate::currentDate(); }

// The library on the working database of operator 005711.
class BackupLibTest : public KVWorkingDatabaseTest
{
protected:
    // The base class has to prepare the database before Exec can run. Clearing the table gives
    // each test a start without a row, which several tests rely on.
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        TKVApplication::GetInstance()->SetProductKey(QStringLiteral("dovrin"));
        Exec("delete from BackupConfig");
    }

    // The operator's row with these schedule columns; a null QVariant is NULL.
    void linha(const QVariant& automatico, const QVariant& dias, const QVariant& start, const QVariant& prevista,
               const QVariant& pasta = QVariant(), const QVariant& ultimo = QVariant())
    {
        // The values are bound by position and must keep the order of the column list.
        // HoraUltimoBackup is left out of it.
        Exec("insert into BackupConfig (OperadoraID, BackupAutomatico, DiasBackup, DataStart, DataPrevista, Pasta, "
             "DataUltimoBackup) values (?, ?, ?, ?, ?, ?, ?)",
             {kOperadora, automatico, dias, start, prevista, pasta, ultimo});
    }
    QVariant campo(const char* coluna)
    {
        // A column name cannot be a bound parameter, so it is put into the text, while the
        // operator is bound.
        return Scalar(QStringLiteral("select %1 from BackupConfig where OperadoraID = ?").arg(coluna), {kOperadora});
    }

    TLWBackupLib lib{QString(), kOperadora};
};

TEST(BackupLibNome, OperatorDateAndTimeWithTheBackupExtension)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetProductKey(QStringLiteral("dovrin"));
    const TLWBackupLib lib(QString(), QStringLiteral("000019"));
    // 09:07:59 becomes 0907: the seconds are cut off, not rounded. The date is written day, month,
    // year.
    EXPECT_EQ(lib.GetNomeArquivoBackup(QDateTime(QDate(2024, 3, 1), QTime(9, 7, 59))), "000019_01032024_0907.dovk");
    const TLWBackupLib outra(QString(), QStringLiteral("123455"));
    EXPECT_EQ(outra.GetNomeArquivoBackup(QDateTime(QDate(2023, 5, 9), QTime(14, 5))), "123455_09052023_1405.dovk");
    EXPECT_EQ(lib.GetFilterBKDefault(), "SIB (*.dovk)|*.dovk");
}

TEST(BackupLibNome, AKeyOfNoApplicationIsRefused)
{
    // The constructor accepts the unknown key. The refusal comes from the first call that needs
    // the application, here GetOperadoraID and below the due check.
    const TLWBackupLib lib(QStringLiteral("outroapp"), QStringLiteral("005711"));
    try {
        lib.GetOperadoraID();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O AppKey não foi definido");
    }
    EXPECT_THROW(lib.VerificarDTBackupAutomatico(), EKVException);
}

// AvancarPeriodo adds whole periods to the due date, at least one, until the result lies after
// today; the new base is one period earlier. Due 40 days ago with a period of 7: six steps give
// -40 + 42 = 2 days ahead, and the base is 2 - 7 = -5. Due 14 days ago, two steps land on today,
// which is not yet after it, so a third gives 7.
TEST(BackupLibPeriodo, WholePeriodsUntilTheDueDateIsAfterToday)
{
    const QDate d = QDate(2024, 6, 10);
    const struct
    {
        const char* name;
        QDate prevista;
        int dias;
        int start;   // days from d
        int proxima; // days from d
    } cases[] = {
        {"dueToday", d, 7, 0, 7},
        {"dueYesterday", d.addDays(-1), 7, -1, 6},
        {"fortyDaysPastSevenDays", d.addDays(-40), 7, -5, 2},
        {"exactlyTwoPeriodsPast", d.addDays(-14), 7, 0, 7},
        {"dueLaterStillOnePeriod", d.addDays(3), 7, 3, 10},
        {"noPeriodGivesTomorrow", d.addDays(-30), 0, 0, 1},
        {"negativePeriodGivesTomorrow", d, -5, 0, 1},
        {"noDueDateCountsFromToday", QDate(), 5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLWPeriodoBackup p = TLWBackupLib::AvancarPeriodo(c.prevista, c.dias, d);
        EXPECT_EQ(p.DataStart, d.addDays(c.start));
        EXPECT_EQ(p.DataPrevista, d.addDays(c.proxima));
        // The new due date must lie strictly after today, otherwise the user would be asked again
        // at once.
        EXPECT_GT(p.DataPrevista, d);
    }
}

// Zero and one take the singular "dia". A date in the future counts as 0 days instead of a
// negative number, and an invalid date selects the sentence about no earlier backup.
TEST(BackupLibTexto, DaysSinceTheLastBackup)
{
    const QDate d = QDate(2024, 6, 10);
    const struct
    {
        QDate data;
        const char* texto;
    } cases[] = {
        {d.addDays(-1), "O último Backup foi feito em 09/06/2024 (1 dia atrás)."},
        {d.addDays(-3), "O último Backup foi feito em 07/06/2024 (3 dias atrás)."},
        {d, "O último Backup foi feito em 10/06/2024 (0 dia atrás)."},
        {d.addDays(2), "O último Backup foi feito em 12/06/2024 (0 dia atrás)."},
        {QDate(), "Não há registro de um Backup anterior."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TLWBackupLib::TextoUltimoBackup(c.data, d), QString::fromUtf8(c.texto));
    }
}

// The flag must be on, in either letter case, and the due date must be today or earlier. A null
// date with the flag on counts as due, while a null flag counts as off.
TEST_F(BackupLibTest, DueOnlyWithTheScheduleOnAndTheDueDateReached)
{
    const QDateTime agora = QDateTime::currentDateTime();
    const struct
    {
        const char* name;
        QVariant automatico;
        QVariant prevista;
        bool due;
    } cases[] = {
        {"onDueToday", "S", hoje(), true},
        {"onDueYesterday", "S", hoje().addDays(-1), true},
        {"onDueTomorrow", "S", hoje().addDays(1), false},
        {"offDueToday", "N", hoje(), false},
        {"offWithoutDate", "N", QVariant(), false},
        {"onWrittenLowerCase", "s", hoje(), true},
        {"onWithoutDate", "S", QVariant(), true},
        {"flagNull", QVariant(), hoje(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is replaced for each case, so the result depends on this case's values alone.
        Exec("delete from BackupConfig");
        linha(c.automatico, 7, QVariant(), c.prevista);
        EXPECT_EQ(lib.VerificarDTBackupAutomatico(agora), c.due);
    }
    Exec("delete from BackupConfig");
    EXPECT_FALSE(lib.VerificarDTBackupAutomatico(agora)) << "an operator without a row is never asked";
    // Another operator's due row does not concern the working one.
    Exec("insert into BackupConfig (OperadoraID, BackupAutomatico, DataPrevista) values ('999999', 'S', ?)",
         {hoje()});
    EXPECT_FALSE(lib.VerificarDTBackupAutomatico(agora));
}

TEST_F(BackupLibTest, AReadErrorIsSaidWithTheTable)
{
    // Closing the connection under the library forces the read to fail without touching the table.
    KVData::DefaultConnection()->Disconnect();
    try {
        lib.VerificarDTBackupAutomatico();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("Ocorreu um erro ao tentar acessar a tabela BackupConfig.\r\n\r\n"))
            << e.message().toStdString();
        // A longer message than the prefix proves that the underlying cause is appended after it.
        EXPECT_GT(e.message().size(), QString("Ocorreu um erro ao tentar acessar a tabela BackupConfig.\r\n\r\n").size());
    }
}

TEST_F(BackupLibTest, SavingABackupCreatesAMissingRowAndLeavesTheSchedule)
{
    const QDateTime quando(hoje(), QTime(9, 7, 5));
    ASSERT_TRUE(lib.SalvarDadosBackup(dir.path(), quando));
    // The folder is stored with a closing slash whether or not the caller gave one; the second
    // save below passes it with the slash and gets no double.
    EXPECT_EQ(campo("Pasta").toString(), dir.path() + "/");
    EXPECT_EQ(campo("DataUltimoBackup").toDate(), hoje());
    // The time is stored as six digits of text, so 9:07:05 keeps its leading zeros.
    EXPECT_EQ(campo("HoraUltimoBackup").toString(), "090705");
    // A row created by a backup carries no schedule: the flag stays null, which the due check
    // reads as off.
    EXPECT_TRUE(campo("BackupAutomatico").isNull());

    Exec("delete from BackupConfig");
    // Base two days ago and due in five are values the save could not produce by itself, so
    // finding them unchanged shows that recording a backup does not move the schedule.
    linha("S", 7, hoje().addDays(-2), hoje().addDays(5), "/antiga/");
    ASSERT_TRUE(lib.SalvarDadosBackup(dir.path() + "/", quando));
    EXPECT_EQ(campo("Pasta").toString(), dir.path() + "/");
    EXPECT_EQ(campo("BackupAutomatico").toString(), "S");
    EXPECT_EQ(campo("DiasBackup").toInt(), 7);
    EXPECT_EQ(campo("DataStart").toDate(), hoje().addDays(-2));
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(5));
    // A folder wider than its column keeps the stored one; the backup is still recorded.
    Exec("update BackupConfig set DataUltimoBackup = null");
    ASSERT_TRUE(lib.SalvarDadosBackup("/" + QString(300, 'x'), quando));
    EXPECT_EQ(campo("Pasta").toString(), dir.path() + "/");
    EXPECT_EQ(campo("DataUltimoBackup").toDate(), hoje());
}

TEST_F(BackupLibTest, TheProposedFolderIsAProperFolderOfThisMachine)
{
    QTemporaryDir outra;
    // The data directory is the fallback whenever the stored folder is blank, null or does not
    // exist on this machine.
    const QString dados = TKVApplication::DataDirectory() + "/";
    const struct
    {
        const char* name;
        QVariant pasta;
        QString proposta;
    } cases[] = {
        {"withTrailingSlash", outra.path() + "/", outra.path() + "/"},
        {"withoutTrailingSlash", outra.path(), outra.path() + "/"},
        {"windowsSeparators", QString(outra.path()).replace('/', '\\'), outra.path() + "/"},
        {"missingFolder", outra.path() + "/nao-existe/", dados},
        {"windowsDrive", "C:\\Dados\\Backup\\", dados},
        {"blank", "", dados},
        {"null", QVariant(), dados},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from BackupConfig");
        linha("S", 7, hoje(), hoje().addDays(7), c.pasta);
        EXPECT_EQ(lib.GetPastaProposta(), c.proposta);
        // Folder and name are simply joined, so the proposal must end in exactly one slash. The
        // joined path must also pass the library's own target check.
        const QString completo = lib.GetPastaProposta() + lib.GetNomeArquivoBackup();
        EXPECT_FALSE(completo.contains("//"));
        EXPECT_TRUE(lib.ValidarArquivoBackup(completo).Vazio()) << completo.toStdString();
    }
    Exec("delete from BackupConfig");
    EXPECT_EQ(lib.GetPastaProposta(), dados) << "no row";
}

TEST_F(BackupLibTest, TheLastBackupIsTheBackupDateElseTheBaseDate)
{
    EXPECT_FALSE(lib.GetDataUltimoBackup().isValid());
    linha("S", 7, hoje().addDays(-3), hoje().addDays(4));
    // With no backup recorded, the base date of the schedule stands in for the last backup.
    EXPECT_EQ(lib.GetDataUltimoBackup(), hoje().addDays(-3));
    // A backup made from the menu is the last one, whatever the period's base.
    ASSERT_TRUE(lib.SalvarDadosBackup(dir.path(), QDateTime(hoje().addDays(-1), QTime(10, 0))));
    EXPECT_EQ(lib.GetDataUltimoBackup(), hoje().addDays(-1));
    // The due date counts from the base date, not from the last backup: -3 + 10 = 7 days ahead,
    // where counting from yesterday's backup would give 9. Zero days returns the base itself.
    EXPECT_EQ(lib.GetDataPrevista(10), hoje().addDays(7));
    EXPECT_EQ(lib.GetDataPrevista(0), hoje().addDays(-3));
    EXPECT_EQ(lib.GetQtdDiasBackup(), 7);
}

TEST_F(BackupLibTest, LaterRestartsThePeriodAndNeverSwitchesOff)
{
    linha("S", 7, hoje().addDays(-7), hoje());
    // Setting the number of days restarts the period today: the row was due today, and afterwards
    // it is due in 5 days and no longer asked for.
    lib.SetQtdDiasBackup(5);
    EXPECT_EQ(campo("DiasBackup").toInt(), 5);
    EXPECT_EQ(campo("DataStart").toDate(), hoje());
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(5));
    EXPECT_FALSE(lib.VerificarDTBackupAutomatico());

    // Switching off also wipes the period: the days go to 0 and both dates to NULL.
    lib.SetBackupAutomatico(false);
    EXPECT_EQ(campo("BackupAutomatico").toString(), "N");
    EXPECT_EQ(campo("DiasBackup").toInt(), 0);
    EXPECT_TRUE(campo("DataStart").isNull());
    EXPECT_TRUE(campo("DataPrevista").isNull());
    lib.SetBackupAutomatico(true);
    EXPECT_EQ(campo("BackupAutomatico").toString(), "S");
}

TEST_F(BackupLibTest, ABackupAfterALongAbsenceIsAskedForOnceOnly)
{
    // The last due date passed 40 days ago, so several periods were missed. One AtualizarDataBase
    // call skips them together, leaving a due date 2 days ahead instead of one still in the past.
    linha("S", 7, hoje().addDays(-47), hoje().addDays(-40));
    ASSERT_TRUE(lib.VerificarDTBackupAutomatico());
    lib.AtualizarDataBase();
    EXPECT_EQ(campo("DataStart").toDate(), hoje().addDays(-5));
    EXPECT_EQ(campo("DataPrevista").toDate(), hoje().addDays(2));
    EXPECT_FALSE(lib.VerificarDTBackupAutomatico());
}

TEST_F(BackupLibTest, TheSettingsRowIsReadAndWritten)
{
    TLWBackupConfig config = lib.Carregar();
    // Without a row Carregar returns a config with Existe false instead of failing, and Salvar
    // then creates the row.
    EXPECT_FALSE(config.Existe);
    config.BackupAutomatico = true;
    config.DiasBackup = 10;
    config.DataStart = hoje();
    config.DataPrevista = hoje().addDays(10);
    config.Pasta = dir.path();
    lib.Salvar(config);
    TLWBackupConfig lido = lib.Carregar();
    EXPECT_TRUE(lido.Existe);
    EXPECT_TRUE(lido.BackupAutomatico);
    EXPECT_EQ(lido.DiasBackup, 10);
    EXPECT_EQ(lido.DataStart, hoje());
    EXPECT_EQ(lido.DataPrevista, hoje().addDays(10));
    // Salvar closes the folder with a slash too, as SalvarDadosBackup does.
    EXPECT_EQ(lido.Pasta, dir.path() + "/");

    ASSERT_TRUE(lib.SalvarDadosBackup(dir.path(), QDateTime(hoje(), QTime(8, 30, 1))));
    // AlterarAutomatico changes the struct in memory; the table follows with Salvar. This copy was
    // loaded before the backup above was recorded, so Salvar must not write its older last-backup
    // fields over the stored ones.
    TLWBackupLib::AlterarAutomatico(lido, false, hoje());
    lib.Salvar(lido);
    lido = lib.Carregar();
    EXPECT_FALSE(lido.BackupAutomatico);
    EXPECT_EQ(lido.DiasBackup, 0);
    EXPECT_FALSE(lido.DataStart.isValid());
    EXPECT_FALSE(lido.DataPrevista.isValid());
    EXPECT_EQ(lido.DataUltimoBackup, hoje()) << "the settings leave the last backup alone";
    EXPECT_EQ(lido.HoraUltimoBackup, "083001");
    // The repeated saves updated the operator's row instead of adding further ones.
    EXPECT_EQ(Scalar("select count(*) from BackupConfig").toInt(), 1);
}

TEST(BackupLibConfig, SwitchingAndCheckingTheSchedule)
{
    QTemporaryDir dir;
    const QDate d(2024, 6, 10);
    TLWBackupConfig c;
    c.Pasta = dir.path();
    c.BackupAutomatico = true;
    c.DiasBackup = 7;
    c.DataStart = d.addDays(-3);
    // The due date is base plus days: -3 + 7 = 4. It has to be recalculated after a change to
    // either value, as the struct does not do so itself.
    TLWBackupLib::RecalcularPrevista(c);
    EXPECT_EQ(c.DataPrevista, d.addDays(4));

    TLWBackupLib::AlterarAutomatico(c, false, d);
    EXPECT_EQ(c.DiasBackup, 0);
    EXPECT_FALSE(c.DataStart.isValid());
    EXPECT_FALSE(c.DataPrevista.isValid());
    EXPECT_TRUE(TLWBackupLib::ValidarConfig(c, d).Vazio()) << "off saves without the date check";

    // Switching on sets the base to the given day but leaves the days at 0, so the config is
    // refused until a number of days is chosen.
    TLWBackupLib::AlterarAutomatico(c, true, d);
    EXPECT_EQ(c.DataStart, d);
    EXPECT_EQ(TLWBackupLib::ValidarConfig(c, d).Titulo, "Quantidade de Dias Inválido");
    c.DiasBackup = 5;
    TLWBackupLib::RecalcularPrevista(c);
    EXPECT_EQ(c.DataPrevista, d.addDays(5));
    EXPECT_TRUE(TLWBackupLib::ValidarConfig(c, d).Vazio());

    // Ten days back plus 5 days gives 05/06/2024, before the reference day 10/06/2024, and both
    // dates appear in the message.
    c.DataStart = d.addDays(-10);
    TLWBackupLib::RecalcularPrevista(c);
    const TLWAviso passado = TLWBackupLib::ValidarConfig(c, d);
    EXPECT_EQ(passado.Titulo, "A Data Prevista inferior a data atual");
    EXPECT_EQ(passado.Texto, "A Data Prevista (05/06/2024) é menor que a data atual (10/06/2024).\r\n"
                             "Altere a Data Base ou a quantidade de dias.");

    // The dates are made valid again first, so that the missing folder is the one thing left to
    // report.
    c.DataStart = d;
    TLWBackupLib::RecalcularPrevista(c);
    c.Pasta = dir.path() + "/nao-existe";
    const TLWAviso pasta = TLWBackupLib::ValidarConfig(c, d);
    EXPECT_EQ(pasta.Titulo, "Pasta Inválida");
    EXPECT_EQ(pasta.Texto, "O Local da pasta indicada não existe.\r\n\r\nPasta: " + dir.path() + "/nao-existe");
}

// One problem is reported at a time, in the order folder given, folder exists, file name,
// extension. An empty path also lacks a name but is reported for its folder; a path ending in a
// slash also lacks an extension but is reported for its name. An empty TLWAviso means the target
// is accepted, and the extension check ignores letter case.
TEST(BackupLibValidacao, TheBackupTargetChecks)
{
    QTemporaryDir dir;
    TKVApplication::GetInstance()->SetProductKey(QStringLiteral("dovrin"));
    const TLWBackupLib lib(QString(), QStringLiteral("005711"));
    const QString p = dir.path();
    const struct
    {
        const char* name;
        QString arquivo;
        QString titulo;
        QString texto;
    } cases[] = {
        {"fine", p + "/a.dovk", "", ""},
        {"fineUpperCase", p + "/A.DOVK", "", ""},
        {"noFolder", "a.dovk", "Pasta Não Informada", "Informe a pasta onde o arquivo de Backup deve ser gerado"},
        {"empty", "", "Pasta Não Informada", "Informe a pasta onde o arquivo de Backup deve ser gerado"},
        {"missingFolder", p + "/x/a.dovk", "Pasta não existe", "O nome da pasta informada não existe.\"" + p + "/x\""},
        {"noName", p + "/", "Arquivo inválido", "O nome do arquivo é inválido.\"\""},
        {"badName", p + "/a?b.dovk", "Arquivo inválido", "O nome do arquivo é inválido.\"a?b.dovk\""},
        {"otherExtension", p + "/a.zip", "Extensão inválida",
         "A extensão informada é inválida(.zip). Extensão válida(.dovk)."},
        {"noExtension", p + "/a", "Extensão inválida", "A extensão informada é inválida(). Extensão válida(.dovk)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLWAviso aviso = lib.ValidarArquivoBackup(c.arquivo);
        EXPECT_EQ(aviso.Titulo, c.titulo);
        EXPECT_EQ(aviso.Texto, c.texto);
    }
}

// Blanks around the path are ignored, and the extension is checked before existence: b.fdb is
// never created, yet its message is about the extension.
TEST(BackupLibValidacao, TheBackupToRestoreChecks)
{
    QTemporaryDir dir;
    TKVApplication::GetInstance()->SetProductKey(QStringLiteral("dovrin"));
    const TLWBackupLib lib(QString(), QStringLiteral("005711"));
    const QString existe = dir.filePath("b.dovk");
    // One character of content is enough to be accepted, so these checks do not look inside the
    // file.
    ASSERT_TRUE(kvtest::writeFile(existe, "x"));
    const QString falta = dir.filePath("falta.dovk");
    const struct
    {
        const char* name;
        QString arquivo;
        QString titulo;
        QString texto;
    } cases[] = {
        {"fine", existe, "", ""},
        {"fineWithBlanks", "  " + existe + " ", "", ""},
        {"empty", "  ", "Arquivo não informado", "O Nome do arquivo de Backup não foi informado."},
        {"otherExtension", dir.filePath("b.fdb"), "Arquivo não encontrado",
         "O arquivo \"" + dir.filePath("b.fdb")
             + "\" não possui uma extensão válida para arquivos de backup. Extensão válida.\".dovk\""},
        {"missing", falta, "Arquivo inexistente", "O Nome do arquivo não existe. \"" + falta + "\""},
        {"aFolder", dir.path() + "/pasta.dovk", "Arquivo inexistente",
         "O Nome do arquivo não existe. \"" + dir.path() + "/pasta.dovk\""},
    };
    // The name exists with the right extension, but as a folder. It must be reported as missing,
    // since a restore needs a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.dovk"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLWAviso aviso = lib.ValidarArquivoRestauracao(c.arquivo);
        EXPECT_EQ(aviso.Titulo, c.titulo);
        EXPECT_EQ(aviso.Texto, c.texto);
    }
}

} // namespace
