/*
 * Checks the Portuguese reasons given for file errors, and the way back from an English system
 * text to its error number. The table covers both directions for each code, and the remaining
 * tests use a device that is always full and a folder mounted read-only. Callers thus get the same
 * wording whether they hold an errno, a text or a failed QFile.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include "KV.IO.Motivo.h"

namespace {

struct CodigoCase
{
    const char* name;
    int codigo;
    const char* motivo;
};

const CodigoCase kCodigos[] = {
    {"FullDisk", ENOSPC, "Não há espaço suficiente no disco"},
    {"Quota", EDQUOT, "A cota de disco do usuário foi excedida"},
    {"ReadOnlyDisk", EROFS, "O disco é somente leitura"},
    {"NoPermission", EACCES, "Permissão negada"},
    {"Missing", ENOENT, "O arquivo ou a pasta não existe"},
    {"InputOutput", EIO, "Erro de leitura ou gravação no disco"},
    {"TooBig", EFBIG, "O arquivo excede o tamanho máximo permitido"},
    {"Busy", ETXTBSY, "O arquivo está em uso"},
    {"Nothing", 0, "Erro desconhecido"},
};

class MotivoCodigo : public ::testing::TestWithParam<CodigoCase>
{
};

TEST_P(MotivoCodigo, IsWordedInPortugueseAndFoundFromTheSystemsText)
{
    const CodigoCase& c = GetParam();
    EXPECT_EQ(KVMotivo::DoCodigo(c.codigo), QString::fromUtf8(c.motivo));
    // Zero means that no error was recorded, so it has no system text to lead back from.
    if (c.codigo != 0) {
        // The system's own words (strerror, as Qt reports them) lead back to the number.
        EXPECT_EQ(KVMotivo::CodigoDoTexto(QString::fromLocal8Bit(std::strerror(c.codigo))), c.codigo);
        // Set right before the call, since any library call in between could change errno.
        errno = c.codigo;
        EXPECT_EQ(KVMotivo::DoUltimo(), QString::fromUtf8(c.motivo));
    }
}

INSTANTIATE_TEST_SUITE_P(Motivo, MotivoCodigo, ::testing::ValuesIn(kCodigos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Motivo, TextsOfQtAndUnknownTexts)
{
    EXPECT_EQ(KVMotivo::CodigoDoTexto("No space left on device"), ENOSPC);
    // Blanks around the text must not hinder the match.
    EXPECT_EQ(KVMotivo::CodigoDoTexto(" Permission denied "), EACCES);
    EXPECT_EQ(KVMotivo::CodigoDoTexto("Filename refers to a directory"), EISDIR);   // QSaveFile's own
    EXPECT_EQ(KVMotivo::CodigoDoTexto("Unknown error"), 0);
    EXPECT_EQ(KVMotivo::CodigoDoTexto(QString()), 0);
    // An error number without a Portuguese wording keeps the system's text.
    EXPECT_EQ(KVMotivo::DoCodigo(ECHILD), QString::fromLocal8Bit(std::strerror(ECHILD)));
}

// /dev/full fails every write with ENOSPC: Qt's English text becomes the Portuguese reason.
TEST(Motivo, AFullDeviceReadsAsAFullDisk)
{
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    // A hundred bytes fit in QFile's buffer, so nothing reaches the device until the flush, which
    // is where the failure is expected.
    full.write(QByteArray(100, 'x'));
    EXPECT_FALSE(full.flush());
    EXPECT_EQ(KVMotivo::DoArquivo(full), QStringLiteral("Não há espaço suficiente no disco"));
}

TEST(Motivo, ReadOnlyFoldersAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = QDir(dir.path()).filePath("banco.dovd");
    ASSERT_TRUE(kvtest::writeFile(arquivo, "dados"));
    // An empty text means that nothing is read-only. A missing file in a writable folder gives the
    // same answer.
    EXPECT_EQ(KVMotivo::SomenteLeitura(arquivo), QString());
    EXPECT_EQ(KVMotivo::PastaSomenteLeitura(arquivo), QString());
    EXPECT_EQ(KVMotivo::SomenteLeitura(QDir(dir.path()).filePath("falta.dovd")), QString());

    // Shows the same folder through a read-only mount, so banco.dovd is found there too. Mounting
    // needs rights that the test may lack, hence the skip.
    kvtest::TPastaSomenteLeitura leitura(dir.path());
    if (!leitura.Montado())
        GTEST_SKIP() << "no right to mount a read-only folder";
    const QString visto = leitura.Arquivo("banco.dovd");
    EXPECT_EQ(KVMotivo::SomenteLeitura(visto), "O arquivo \"" + visto + "\" é somente leitura.");
    EXPECT_EQ(KVMotivo::PastaSomenteLeitura(visto), "A pasta \"" + leitura.Pasta() + "\" é somente leitura.");
    // A name that does not exist yet is judged by its folder, so the text names the folder and not
    // the file.
    EXPECT_EQ(KVMotivo::SomenteLeitura(leitura.Arquivo("novo.dovd")),
              "A pasta \"" + leitura.Pasta() + "\" é somente leitura.");
}

} // namespace
