/*
 * Puts four ways of writing a file (a copy, a resource, a download and an unzipped entry) through
 * one table and one loop, then tries a save file on its own. Each table entry wraps its writer in
 * a callable that returns success as a bool, so the loop can treat them alike. The loop first
 * expects a good write that sweeps a dead run's partial file, then locks the written target and
 * expects the same writer to refuse it.
 */
#include <gtest/gtest.h>

#include "KVTestHttpServer.h"
#include "KVTestPrint.h"
#include "KVTestSupport.h"

#include "KV.IO.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"
#include "KV.Web.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

mode_t modo(const QString& file)
{
    struct stat st {};
    // The mask keeps the permission bits, with setuid, setgid and sticky, and drops the file type,
    // so the result compares directly with a value such as 0444. A failed stat gives 0.
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every writer of the program's files writes beside the name under the program's working name: the
// partial file a killed run left in the folder goes with the next write there, and a file the user
// made read-only is refused and left as it is.
TEST(Gravadores, WriteBesideTheNameAndLeaveAReadOnlyFile)
{
    KVTestHttpServer server;
    server.SetHandler([](const KVTestHttpRequest&) {
        KVTestHttpReply r;
        r.Body = "baixado";
        return r;
    });
    const QString zip = QStringLiteral(KV_TEST_DATA_DIR) + "/Archive.zip";
    const struct
    {
        const char* nome;
        const char* alvo; // in the folder
        std::function<bool(const QString& pasta, const QString& alvo)> gravar;
        QByteArray conteudo;
    } gravadores[] = {
        {"a copy", "copia.txt",
            [](const QString& pasta, const QString& alvo) {
                // The source lies one level above the output folder, so it stays out of the
                // listings the loop checks.
                kvtest::writeFile(pasta + "/../origem.txt", "copiado");
                return TKVFile::Copy(pasta + "/../origem.txt", alvo);
            },
            "copiado"},
        {"a resource", "recurso.bin",
            [](const QString&, const QString& alvo) {
                try {
                    KVResource::WriteFile(alvo, "recurso");
                    return true;
                } catch (const EKVException&) {
                    return false;
                }
            },
            "recurso"},
        {"a download", "baixado.bin",
            [&](const QString&, const QString& alvo) {
                try {
                    return TKVWeb::Download(server.BaseUrl() + "/f", alvo, TKVProxyServerStruct());
                } catch (const EKVException&) {
                    return false;
                }
            },
            "baixado"},
        {"an archive's entry", "leia-me.txt",
            [&](const QString& pasta, const QString&) {
                try {
                    // The archive decides the entry's name, so the target path is not passed on;
                    // the table's file name has to match the entry.
                    return TKVFile::FileUnZipFolder(zip, pasta);
                } catch (const EKVException&) {
                    return false;
                }
            },
            "texto simples\n"},
    };
    for (const auto& g : gravadores) {
        SCOPED_TRACE(g.nome);
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath("saida");
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString alvo = pasta + "/" + g.alvo;
        const QString morta = pasta + "/" + kvtest::nomeDeTrabalho(g.alvo, "gravando", kvtest::deadPid());
        ASSERT_TRUE(kvtest::writeFile(morta, "metade"));
        ASSERT_TRUE(g.gravar(pasta, alvo));
        EXPECT_EQ(kvtest::readFile(alvo), g.conteudo);
        EXPECT_FALSE(QFileInfo::exists(morta)) << "the killed run's partial file goes";
        // Working names start with a dot: without QDir::Hidden the listing would leave them out
        // and this check could not fail.
        for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(nome.startsWith('.')) << nome.toStdString();

        ASSERT_TRUE(kvtest::writeFile(alvo, "guardado"));
        ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0444), 0);
        // On Linux, renaming over a file asks for write permission on the folder, not on the file,
        // so the refusal has to come from the writer itself.
        EXPECT_FALSE(g.gravar(pasta, alvo));
        EXPECT_EQ(kvtest::readFile(alvo), "guardado");
        EXPECT_EQ(modo(alvo), 0444u);
        for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(nome.startsWith('.')) << nome.toStdString();
    }
}

// The reason a save file gives for a read-only name.
TEST(Gravadores, AReadOnlyNameIsSaidInPortuguese)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("relatorio.pdf");
    ASSERT_TRUE(kvtest::writeFile(alvo, "guardado"));
    ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0444), 0);
    TKVSaveFile out(alvo);
    EXPECT_FALSE(out.Abrir());
    EXPECT_EQ(out.Motivo(), "O arquivo \"" + alvo + "\" é somente leitura.");
    // A save file that never opened must not commit either.
    EXPECT_FALSE(out.Concluir());
    EXPECT_EQ(kvtest::readFile(alvo), "guardado");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"relatorio.pdf"});
}

} // namespace
