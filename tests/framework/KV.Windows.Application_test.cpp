/*
 * Checks the application object's named variables, product identity, configuration paths, version
 * arithmetic and command-line parsing. Variables, product name and key are set and read back
 * through the object GetInstance returns, while folders, versions and switches come from static
 * calls that need no such set-up. errorOf turns a failed variable lookup into text, so the cases
 * can compare whole messages.
 */
#include "KV.Windows.Application.h"

#include "KV.System.Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The message of the error an unknown name raises; it belongs to the framework's errors, so
// callers that show EKVException messages show this one too.
std::string errorOf(const TKVApplication& app, const QString& name)
{
    try {
        app.GetVar(name);
    } catch (const EKVException& e) {
        // Only this path returns the bare message; the other two results are made so that they
        // cannot match an expected text.
        return e.message().toStdString();
    } catch (const std::exception& e) {
        // The prefix makes the comparison fail for an error of another type, even one with the
        // right words, and shows what was thrown instead.
        return std::string("not an EKVException: ") + e.what();
    }
    // A lookup that succeeds gives an empty string, which differs from both expected messages, so
    // a missing error fails the test as well.
    return {};
}

} // namespace

TEST(TKVApplication, VariablesAreTrimmedAndCaseInsensitive)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("ID_Operadora"), QStringLiteral("000123"));
    EXPECT_EQ(app->GetVar(QStringLiteral("  id_operadora ")).toString(), QStringLiteral("000123"));
    // Writing under another casing must replace the first value, not add a second entry: the read
    // below has to give 005711. The leading zeros also show that the value stays text.
    app->SetVar(QStringLiteral("id_operadora"), QStringLiteral("005711"));
    EXPECT_EQ(app->GetVar(QStringLiteral("ID_OPERADORA")).toString(), QStringLiteral("005711"));
    app->SetVar(QStringLiteral("AutoUpdate"), true);
    EXPECT_TRUE(app->GetVar(QStringLiteral("autoupdate")).toBool());
    EXPECT_TRUE(app->HasVar(QStringLiteral(" ID_operadora")));
}

TEST(TKVApplication, UnsetVariableRaisesItsMessage)
{
    const TKVApplication* app = TKVApplication::GetInstance();
    EXPECT_EQ(errorOf(*app, QStringLiteral("Competencia")), "A variável de Aplicativo 'Competencia' não existe.");
    // A quote inside the name is doubled within the quoted name, so d'x appears as 'd''x'.
    EXPECT_EQ(errorOf(*app, QStringLiteral("d'x")), "A variável de Aplicativo 'd''x' não existe.");
}

TEST(TKVApplication, ProductNameAndKey)
{
    TKVApplication* app = TKVApplication::GetInstance();
    // A name without the company word gets it in front: SIB becomes VORTALE SIB. The second name
    // already starts with it in lower case and is kept as written, so the test for the prefix
    // ignores case and does not normalise it.
    app->SetProductName(QStringLiteral("SIB"));
    EXPECT_EQ(app->ProductName(), QStringLiteral("VORTALE SIB"));
    app->SetProductName(QStringLiteral("vortale Teste"));
    EXPECT_EQ(app->ProductName(), QStringLiteral("vortale Teste"));
    app->SetProductKey(QStringLiteral("DOVRIN"));
    EXPECT_EQ(app->ProductKey(), QStringLiteral("dovrin"));
    EXPECT_EQ(app->CompanyName(), QStringLiteral("VORTALE"));
    EXPECT_FALSE(app->ProductVersion().isEmpty());
    // Three dots mean four parts, the same a.b.c.d form the version functions produce.
    EXPECT_EQ(app->ProductVersion().count(QLatin1Char('.')), 3);
}

TEST(TKVApplication, ConfigurationLivesInTheXdgFolder)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Stops here when the variable is unset, because every string starts with an empty one and the
    // checks below would then pass without proving anything.
    ASSERT_FALSE(config.isEmpty());
    EXPECT_TRUE(TKVApplication::ConfigDirectory().startsWith(config));
    EXPECT_TRUE(TKVApplication::GetInstance()->ConfigFile().startsWith(config));
    EXPECT_TRUE(TKVApplication::GetInstance()->ConfigFile().endsWith(QStringLiteral(".ini")));
    EXPECT_TRUE(TKVApplication::DataDirectory().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(TKVApplication::StartupPath(true).endsWith(QLatin1Char('/')));
    EXPECT_FALSE(TKVApplication::StartupPath(false).endsWith(QLatin1Char('/')));
}

TEST(TKVApplication, Versions)
{
    struct Case { int a, b, c, d; const char* next; } const cases[] = {
        {1, 3, 28, 7, "1.3.29.0"},
        {0, 0, 0, 5, "1.0.0.0"},
        {0, 0, 1, 0, "0.0.2.0"},
        {2, 0, 0, 0, "2.0.1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        EXPECT_EQ(TKVApplication::ReturnNewVersion(c.a, c.b, c.c, c.d), QString::fromLatin1(c.next));
    }
    EXPECT_EQ(TKVApplication::ReturnCurrentVersion(1, 3, 28, 0), QStringLiteral("1.3.28.0"));
}

TEST(TKVApplication, CommandLineSwitches)
{
    struct Case
    {
        const char* name;
        QStringList args;
        bool hasLogin;
        QString login;
        bool hasPassword;
        QString password;
        QString database;
    };
    const QString exe = QStringLiteral("/opt/app/dovrin");
    // A switch counts only as a whole item, in any casing, and only when a value follows it. So
    // /senha at the end sets nothing, and /usuariox is taken as the database file. The login is
    // trimmed but keeps its casing, a repeated switch overrides the earlier one, and the program's
    // own path in the first item is not a database.
    const Case cases[] = {
        {"none", {exe}, false, {}, false, {}, {}},
        {"pairAtEnd", {exe, "/usuario", "Maria"}, true, "Maria", false, {}, {}},
        {"capitalsKeepValueCase", {exe, "/USUARIO", " JoAo "}, true, "JoAo", false, {}, {}},
        {"password", {exe, "/senha", "s3gr3d0"}, false, {}, true, "s3gr3d0", {}},
        {"passwordLastItem", {exe, "/senha"}, false, {}, false, {}, {}},
        {"loginLastItem", {exe, "base.dovd", "/usuario"}, false, {}, false, {}, "base.dovd"},
        {"databaseThenBoth", {exe, "/home/ana/base.dovd", "/usuario", "ana", "/senha", "x"}, true, "ana", true, "x",
         "/home/ana/base.dovd"},
        {"switchesThenDatabase", {exe, "/usuario", "ana", "b.dovd"}, true, "ana", false, {}, "b.dovd"},
        {"laterOverrides", {exe, "/usuario", "a", "/usuario", "b"}, true, "b", false, {}, {}},
        {"pathContainingSwitch", {exe, "/home/usuarios/x.dovd", "y"}, false, {}, false, {}, "/home/usuarios/x.dovd"},
        {"switchWithSuffix", {exe, "/usuariox", "y"}, false, {}, false, {}, "/usuariox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TKVLineParameters p = TKVApplication::ParseLineParameters(c.args);
        EXPECT_EQ(p.hasLogin, c.hasLogin);
        EXPECT_EQ(p.login, c.login);
        EXPECT_EQ(p.hasPassword, c.hasPassword);
        EXPECT_EQ(p.password, c.password);
        // An empty expected database also stands for "no file given", so the flag needs no column
        // of its own.
        EXPECT_EQ(p.hasDatabaseFile, !c.database.isEmpty());
        EXPECT_EQ(p.databaseFile, c.database);
    }
}
