#include "LW.RecuperacaoBanco.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecuperacaoBancoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        banco = path("dovrin.dovd");
    }
    void TearDown() override { KVData::DefaultConnection()->Disconnect(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList arquivos() const
    {
        QStringList out = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        out.sort();
        return out;
    }
    static void idade(const QString& file, int segundos)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-segundos), QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    QString banco;
};

// What a killed "Novo", restore, compaction, repair or write left goes; the database, its
// kept copies (of now and of before), a file held open, a database the engine has attached
// and every other file stay.
TEST_F(RecuperacaoBancoTest, OnlyTheProgramsOwnUnusedLeftoversAreRemoved)
{
    const QStringList sobras = {
        ".dovrin-novo-999999999-0badcafe.dovd",          // "Novo": the new database being proven
        ".dovrin-novo-999999999-0badcafe.dovd.tmp",      // ... its template being written, before
        ".dovrin-novo-1a2b3c4d.dovd",                    // "Novo" of before
        ".dovrin-novo-1a2b3c4d.dovd.tmp",
        ".dovrin-restaurando-999999999-12345678.dovd",   // a restore's expanded file
        "..dovrin-restaurando-999999999-12345678-gravando-999999999-87654321.dovd",
        "restaurando-resA1B2.tmp",                       // a restore of before
        "restaurando-resA1B2.tmp.Xy12Zq",
        ".dovrin-anterior-999999999-0badcafe.dovd",      // the link of a kept copy, not yet in place
        ".dovrin-recuperando-999999999-0badcafe.dovd",   // a kept copy being brought back
        "16122024103000.bk",                             // a compaction's backup
        "16122024103000_1.bk",
        "dovrin.dovd.restore.tmp",                       // a compaction's restored file
        "dovrin.dovd.repair.tmp",                        // a repair's copy
        "dovrin.dovd.tmp",                               // a first start's template, before
    };
    const QStringList ficam = {
        "dovrin.dovd", "dovrin.anterior.dovd", "dovrin.dovd.anterior", "dovrin.dovd.anterior2",
        ".dovrin-anterior-1a2b3c4d.dovd", // the kept copy of a "Novo" of before: it may be all there is
        "notas.txt", "outro.dovd", "1612.bk", "relatorio.tmp", "restaurar.txt", "copia.dovk", "outro.dovd.restore.tmp",
        ".dovrin-novo-999999999-00000001.dovd", // held open
        ".dovrin-novo-999999999-00000002.dovd", // attached by the engine
    };
    for (const QString& nome : sobras + ficam)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x")) << nome.toStdString();
    QFile aberto(path(".dovrin-novo-999999999-00000001.dovd"));
    ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
    const QString anexado = path(".dovrin-novo-999999999-00000002.dovd");
    ASSERT_TRUE(QFile::remove(anexado));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(anexado));
    KVConnectDefaultTo(anexado);

    QStringList removidos = TLWRecuperacaoBanco::RemoverSobras(banco);
    removidos.sort();
    QStringList esperado = sobras;
    esperado.sort();
    EXPECT_EQ(removidos, esperado);
    QStringList restantes = ficam;
    restantes.sort();
    EXPECT_EQ(arquivos(), restantes);
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
}

TEST_F(RecuperacaoBancoTest, TheNewestKeptCopyIsOffered)
{
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), QString());
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.dovd.anterior2"), "restauracao de antes"));
    idade(path("dovrin.dovd.anterior2"), 3600);
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.dovd.anterior2"));
    ASSERT_TRUE(kvtest::writeFile(path(".dovrin-anterior-1a2b3c4d.dovd"), "novo de antes"));
    idade(path(".dovrin-anterior-1a2b3c4d.dovd"), 60);
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path(".dovrin-anterior-1a2b3c4d.dovd"));
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.anterior.dovd"), "guardado"));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.anterior.dovd"));
    // Empty files and copies of other databases are not offered.
    ASSERT_TRUE(kvtest::writeFile(path("outro.anterior.dovd"), "outro"));
    ASSERT_TRUE(kvtest::writeFile(path("dovrin.dovd.anterior3"), ""));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(banco), path("dovrin.anterior.dovd"));
    EXPECT_EQ(TLWRecuperacaoBanco::CopiaAnterior(path("outro.dovd")), path("outro.anterior.dovd"));

    const QDateTime quando = QFileInfo(path("dovrin.anterior.dovd")).lastModified();
    EXPECT_EQ(TLWRecuperacaoBanco::Pergunta(banco, path("dovrin.anterior.dovd")),
              "O banco de dados \"" + banco + "\" não foi encontrado.\r\n\r\nExiste uma cópia anterior dele, guardada "
                  "pelo sistema antes da última substituição do banco de dados (gravada em "
                  + quando.toString("dd/MM/yyyy HH:mm") + "):\r\n" + path("dovrin.anterior.dovd")
                  + "\r\n\r\nDeseja restabelecer o banco de dados a partir dessa cópia? A cópia continua guardada.");
    EXPECT_EQ(TLWRecuperacaoBanco::Titulo(), "Banco de dados não encontrado");
}

TEST_F(RecuperacaoBancoTest, TheKeptCopyComesBackAndStays)
{
    const QString copia = path("dovrin.anterior.dovd");
    ASSERT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    KVConnectDefaultTo(copia);
    ASSERT_TRUE(QSqlQuery(KVData::DefaultConnection()->Database())
                    .exec("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'GUARDADA')"));
    KVData::DefaultConnection()->Disconnect();
    const QByteArray guardada = kvtest::fileMd5(copia);

    TLWRecuperacaoBanco::Recuperar(banco, copia);
    KVConnectDefaultTo(banco);
    auto q = KVData::CreateQuery("select NOME from Operadora", true);
    EXPECT_EQ(q->FieldAsString("NOME"), "GUARDADA");
    q.reset();
    ASSERT_TRUE(QSqlQuery(KVData::DefaultConnection()->Database()).exec("delete from Operadora"));
    KVData::DefaultConnection()->Disconnect();
    EXPECT_EQ(kvtest::fileMd5(copia), guardada) << "working in the database leaves its kept copy as it was";
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));
    EXPECT_THROW(TLWRecuperacaoBanco::Recuperar(banco, copia), EKVFileError);
}

} // namespace
