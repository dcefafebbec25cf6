/*
 * Covers the parts of the upgrade that need no database: comparing version texts, choosing the
 * steps above a stored version, and clearing an updater's leftover files. The step list is checked
 * for strict order, because choosing what runs after a version depends on it. The file test works
 * in a temporary folder and compares the names returned with what is left on disk.
 */
#include <gtest/gtest.h>

#include "KVTestSupport.h"
#include "uDmDb.Steps.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(DBUpgradeSteps, VersionsCompareNumberByNumber)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"1.0.9", "1.0.9.0", 0},  {"0.0.0", "0.0.0.0", 0},  {"1.0.9", "1.1.0.0", -1},
                 {"1.5.9.6", "1.6.0.0", -1}, {"1.5.9.6", "1.5.9.0", 1}, {"1.10.0.0", "1.9.0.0", 1},
                 {" 1.7.0.1 ", "1.7.0.1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r = CompareDBVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, since just its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(DBUpgradeSteps, StepsAreInOrderAndChosenAboveTheStoredVersion)
{
    const auto& steps = DBUpgradeSteps();
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(CompareDBVersions(steps[i - 1].Version, steps[i].Version), 0) << steps[i].Version.toStdString();
    EXPECT_EQ(steps.front().Version, QStringLiteral("1.0.6.0"));
    const QStringList after109 = DBUpgradeStepsAfter(QStringLiteral("1.0.9"));
    ASSERT_FALSE(after109.isEmpty());
    EXPECT_EQ(after109.first(), QStringLiteral("1.1.0.0"));
    EXPECT_EQ(DBUpgradeStepsAfter(QStringLiteral("1.0.8")).first(), QStringLiteral("1.0.9.0"));
    EXPECT_EQ(DBUpgradeStepsAfter(QStringLiteral("0.0.0")).size(), static_cast<qsizetype>(steps.size()));
    EXPECT_EQ(DBUpgradeStepsAfter(QStringLiteral("1.5.9.6")).first(), QStringLiteral("1.6.0.0"));
    EXPECT_TRUE(DBUpgradeStepsAfter(steps.back().Version).isEmpty());
}

TEST(DBUpgradeSteps, UpdateLeftoversAreRemovedOnlyInThatFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QStringList leftovers = {"wusetup.exe", "ajuda.chm", "dovrin.exe_NEW", "dovrin-startpage.html",
                                   "comando.bat", "log.txt", "Filzip.ini"};
    // Near misses that must stay: a leftover's name inside a subfolder, and one with a further
    // extension.
    const QStringList kept = {"banco.fdb", "config.ini", "sub/log.txt", "AJUDA.CHM.bak"};
    for (const QString& name : leftovers + kept)
        ASSERT_TRUE(kvtest::writeFile(d.filePath(name), "x"));
    // A folder whose name starts like a leftover; it must not appear among the removed names.
    ASSERT_TRUE(d.mkdir(QStringLiteral("comando.bat.d")));

    // Both lists are sorted before comparing, so the order of removal is free.
    QStringList removed = KVExcluirArquivosTemporariosAtualizacao(dir.path());
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(d.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(d.filePath(name))) << name.toStdString();
    // A second call finds nothing to remove, and a folder that does not exist also gives an empty
    // list.
    EXPECT_TRUE(KVExcluirArquivosTemporariosAtualizacao(dir.path()).isEmpty());
    EXPECT_TRUE(KVExcluirArquivosTemporariosAtualizacao(d.filePath(QStringLiteral("missing"))).isEmpty());
}

} // namespace
