/*
 * Checks that Qt's texts and formats come out in Brazilian Portuguese under any of the tried
 * locales. The first test examines the system locale and a file system model in the current
 * process. The second starts this same program again under several environments, with a filter
 * naming the first test, so renaming that test means changing the filter too. The last one looks
 * up single translations and counts the installed translators.
 */
#include <gtest/gtest.h>

#include "KV.Idioma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

// The test programs start as the program does (KVIdioma in their main), so this holds here
// whatever locale the machine running them has; the next test runs it under several.
TEST(KVIdioma, TheFileDialogsModelGivesPortugueseDatesAndTypes)
{
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("pt_BR"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Retornos")));
    QFile arquivo(QDir(dir.path()).filePath(QStringLiteral("movimentos.csv")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("1;2\n");
    arquivo.close();
    // setFileTime needs an open file. The written data is flushed by the close above, because a
    // later write would replace the chosen time with the current one.
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2023, 12, 16), QTime(10, 30)), QFileDevice::FileModificationTime));
    arquivo.close();

    // The model as the file dialog uses it: name, size, type and date columns.
    QFileSystemModel model;
    const QModelIndex pasta = model.index(QDir(dir.path()).filePath(QStringLiteral("Retornos")));
    const QModelIndex csv = model.index(arquivo.fileName());
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(csv.isValid());
    EXPECT_EQ(model.data(pasta.siblingAtColumn(2)).toString(), QStringLiteral("Pasta"));
    // Day 16 cannot be read as a month, so an American order such as 12/16 would show at once.
    EXPECT_EQ(model.data(csv.siblingAtColumn(3)).toString(), QStringLiteral("16/12/2023 10:30"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
}

TEST(KVIdioma, ThePortugueseHoldsWhateverTheMachinesLocaleSays)
{
    struct Caso
    {
        const char* nome;
        QList<QPair<QString, QString>> variaveis; // an empty value unsets the variable
    };
    // LC_ALL outranks LANG and the other LC_ variables, so it is unset wherever those are meant to
    // take effect. The third case also mixes two kinds of English.
    const Caso casos[] = {
        {"LangC", {{"LANG", "C"}, {"LC_ALL", ""}, {"LANGUAGE", ""}}},
        {"LcAllC", {{"LANG", "C"}, {"LC_ALL", "C"}, {"LANGUAGE", ""}}},
        {"English", {{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}, {"LC_TIME", "en_GB.UTF-8"}, {"LANGUAGE", "en_US:en"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starting from the inherited environment keeps whatever else the program needs in order
        // to run, such as library paths.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // The child runs the one test, not the part of the list a shard would give it.
        for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "GTEST_FILTER"})
            ambiente.remove(QString::fromLatin1(v));
        for (const auto& [nome, valor] : c.variaveis) {
            if (valor.isEmpty())
                ambiente.remove(nome);
            else
                ambiente.insert(nome, valor);
        }
        QProcess filho;
        filho.setProcessEnvironment(ambiente);
        // Both output channels are joined so that a failure below prints everything the child
        // said.
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KVIdioma.TheFileDialogsModelGivesPortugueseDatesAndTypes")});
        // This is also false when the child could not be started, so the checks below see a
        // process that really ran.
        ASSERT_TRUE(filho.waitForFinished(120000));
        const QString saida = QString::fromUtf8(filho.readAll());
        EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        // The exit code alone is not enough: a filter that matches nothing can also end with 0.
        // The count proves that the one test ran.
        EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test."))) << saida.toStdString();
    }
}

TEST(KVIdioma, TheProgramsOwnTextsComeFirstAndQtsTranslationServesTheRest)
{
    struct Caso
    {
        const char* contexto;
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
        // Qt's own translation.
        {"QFileDialog", "&Open", "&Abrir"},
        {"QFileSystemModel", "Date Modified", "Data de modificação"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(QCoreApplication::translate(c.contexto, c.texto), QString::fromUtf8(c.esperado));
    }
    // The program's own table has no entry for this text and gives an empty string, so the
    // "&Abrir" above must come from Qt's translation.
    EXPECT_EQ(KVIdioma::TraducaoPropria("QFileDialog", "&Open"), QString());
    // A second call installs nothing twice.
    KVIdioma::InstalarTraducoes();
    // The translators are children of the application object, so a repeated installation would
    // raise the count above two.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>().size(), 2);
}
