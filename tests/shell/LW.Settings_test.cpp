/*
 * Checks that the settings reader turns the keys of the INI section OPTIONS into application
 * variables, with defaults for what is absent, and that the save calls reach both the variable and
 * the file. Most of it works as a round trip: save, clear the variable, read the file again and
 * compare. The application object is one for the whole process, so variables set in one test are
 * still there in the next and each test sets or clears those it relies on. The variable
 * nome_arquivo_ini has to name the file before anything is saved.
 */
#include "LW.Settings.h"

#include "KV.Report.Pasta.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"
#include "LW.IniFile.h"
#include "LW.Main.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {
QString var(const char* name) { return TKVApplication::GetInstance()->GetVar(QString::fromLatin1(name)).toString(); }

// The program's INI file in dir, the one the settings write to; empty when it could not be made.
QString iniDoPrograma(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("dovrin.ini"));
    // A failure comes back as an empty path because the fatal gtest checks cannot be used in a
    // function that returns a value; the callers assert on it.
    if (!kvtest::writeFile(path, "[Database]\nDatabase=/x.dovd\n"))
        return QString();
    TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_arquivo_ini"), path);
    return path;
}
} // namespace

TEST(LWSettings, DefaultsWhenTheIniSaysNothing)
{
    QTemporaryDir dir;
    // The file is never created, so a missing INI file has to behave like one without keys.
    TLWIniFile ini(dir.filePath(QStringLiteral("vazio.ini")));
    TLWSettings::Ler(ini, *TKVApplication::GetInstance());
    EXPECT_EQ(var("AutoUpdate"), QStringLiteral("TRUE"));
    EXPECT_EQ(var("APIHost"), TLWMain::GetAPIHostPadrao());
    EXPECT_EQ(var("APIUser"), QStringLiteral("admin"));
    EXPECT_EQ(var("APIPassword"), TLWSettings::APIPasswordPadrao());
    // The comparison above would also hold if both sides were empty, so the default is checked for
    // content too.
    EXPECT_FALSE(TLWSettings::APIPasswordPadrao().isEmpty());
    EXPECT_TRUE(var("DownloadPage").startsWith(QStringLiteral("https://")));
    EXPECT_EQ(var("StartPage"), TLWSettings::StartPagePadrao());
    EXPECT_TRUE(var("StartPage").startsWith(QStringLiteral("https://")));
    EXPECT_EQ(var("SuporteRemoto"), QString());
}

TEST(LWSettings, KeysOfTheIniWinAndABlankHostIsTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dovrin.ini"));
    // APIHOST is there but blank, which has to count the same as absent. The other values must
    // arrive exactly as written, such as the lower-case false beside the default TRUE.
    ASSERT_TRUE(kvtest::writeFile(path, "[OPTIONS]\nAUTOUPDATE=false\nAPIHOST=\nAPIUSER=ana\nAPIPASSWORD=s3nh@\n"
                                        "DOWNLOADPAGE=https://intra/sib\nSTARTPAGE=https://intra/inicio/\n"
                                        "SUPORTEREMOTO=/usr/bin/remoto\n"));
    TLWIniFile ini(path);
    TLWSettings::Ler(ini, *TKVApplication::GetInstance());
    EXPECT_EQ(var("AutoUpdate"), QStringLiteral("false"));
    EXPECT_EQ(var("APIHost"), TLWMain::GetAPIHostPadrao());
    EXPECT_EQ(var("APIUser"), QStringLiteral("ana"));
    EXPECT_EQ(var("APIPassword"), QStringLiteral("s3nh@"));
    EXPECT_EQ(var("DownloadPage"), QStringLiteral("https://intra/sib"));
    EXPECT_EQ(var("StartPage"), QStringLiteral("https://intra/inicio/"));
    EXPECT_EQ(var("SuporteRemoto"), QStringLiteral("/usr/bin/remoto"));
}

TEST(LWSettings, PathsAreStoredInTheIniAndReadBack)
{
    // One row for each saved path: the static save function, its key in the INI file and the
    // application variable it fills.
    struct TCaso
    {
        bool (*salvar)(const QString&);
        const char* chave;
        const char* variavel;
    };
    const TCaso casos[] = {{&TLWSettings::SalvarSuporteRemoto, "SUPORTEREMOTO", "SuporteRemoto"},
                           {&TLWSettings::SalvarPastaImportacao, "PASTAIMPORTACAO", "PastaImportacao"},
                           {&TLWSettings::SalvarPastaRelatorios, "PASTARELATORIOS", "PastaRelatorios"}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.chave);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dovrin.ini"));
        // Each case starts from a file without an OPTIONS section, so the save has to add it.
        ASSERT_TRUE(kvtest::writeFile(path, "[Database]\nDatabase=/x.dovd\n"));
        TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_arquivo_ini"), path);
        ASSERT_TRUE(c.salvar(QStringLiteral("/opt/r/caminho")));
        EXPECT_EQ(var(c.variavel), QStringLiteral("/opt/r/caminho"));
        // Cleared so that the value found after Ler can only have come from the file.
        TKVApplication::GetInstance()->SetVar(QString::fromLatin1(c.variavel), QString());
        const TLWIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("OPTIONS"), QString::fromLatin1(c.chave), QString()),
                  QStringLiteral("/opt/r/caminho"));
        // Saving a path must leave the other sections of the file as they were.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("Database"), QString()),
                  QStringLiteral("/x.dovd"));
        TLWSettings::Ler(ini, *TKVApplication::GetInstance());
        EXPECT_EQ(var(c.variavel), QStringLiteral("/opt/r/caminho"));
    }
}

// The folder the reports' save dialog starts in goes to the INI file, and the next start reads
// it back from there.
TEST(LWSettings, TheReportsSaveFolderOutlivesTheRun)
{
    QTemporaryDir dir;
    const QString path = iniDoPrograma(dir);
    ASSERT_FALSE(path.isEmpty());
    TKVApplication* app = TKVApplication::GetInstance();
    // Takes the store away again when the test ends, also when a fatal check returns early, so
    // that later tests do not save through it.
    struct TRetira
    {
        ~TRetira() { KVReportPasta::SetArmazem({}); }
    } retira;
    // Has to come before Guardar, which reaches the INI file through the store registered here.
    TLWSettings::RegistrarPastaRelatorios();
    KVReportPasta::Guardar(QStringLiteral("/srv/relatorios"));
    EXPECT_EQ(TLWIniFile(path).ReadString(QStringLiteral("OPTIONS"), QStringLiteral("PASTARELATORIOS"), QString()),
              QStringLiteral("/srv/relatorios"));
    // The next start: nothing in memory, the INI file read.
    app->SetVar(QStringLiteral("PastaRelatorios"), QString());
    // Ultima follows the application variable: once that is cleared it gives nothing until Ler
    // fills it again.
    EXPECT_EQ(KVReportPasta::Ultima(), QString());
    TLWSettings::Ler(TLWIniFile(path), *app);
    EXPECT_EQ(KVReportPasta::Ultima(), QStringLiteral("/srv/relatorios"));
}

// The size of the alert window goes to the INI file and comes back at the next start; a value
// that is no size gives none.
TEST(LWSettings, TheAlertWindowsSizeOutlivesTheRun)
{
    QTemporaryDir dir;
    const QString path = iniDoPrograma(dir);
    ASSERT_FALSE(path.isEmpty());
    TKVApplication* app = TKVApplication::GetInstance();
    ASSERT_TRUE(TLWSettings::SalvarTamanhoErrosAvisos(QSize(900, 600)));
    EXPECT_EQ(TLWIniFile(path).ReadString(QStringLiteral("OPTIONS"), QStringLiteral("TAMANHOERROSAVISOS"), QString()),
              QStringLiteral("900x600"));
    app->SetVar(QStringLiteral("TamanhoErrosAvisos"), QString());
    // QSize() is the invalid size of -1 by -1, not 0 by 0, so a caller can tell that no size was
    // stored.
    EXPECT_EQ(TLWSettings::TamanhoErrosAvisos(), QSize());
    TLWSettings::Ler(TLWIniFile(path), *app);
    EXPECT_EQ(TLWSettings::TamanhoErrosAvisos(), QSize(900, 600));
    // Only two positive numbers around one x make a size. The rows cover no value, a missing part,
    // letters, a third part, a zero and a negative width.
    for (const char* valor : {"", "900", "900x", "axb", "900x600x2", "0x600", "-5x600"}) {
        SCOPED_TRACE(valor);
        app->SetVar(QStringLiteral("TamanhoErrosAvisos"), QString::fromLatin1(valor));
        EXPECT_EQ(TLWSettings::TamanhoErrosAvisos(), QSize());
    }
}
