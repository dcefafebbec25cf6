/*
 * Checks how engine errors become Portuguese messages. KVMotivoMotor is first given hand-built
 * status vectors and the same errors as plain text: a recognised cause is put in front of the
 * engine's words, separated by a blank line, and an unrecognised one leaves those words alone.
 * Real failures follow on a Firebird file, a read-only database opened by the shared connection
 * and by a job, and a full disk met by the batch writer. These show that the same wording arrives
 * through exceptions and through a job's result.
 */
#include <gtest/gtest.h>

#include "KV.Data.Batch.h"
#include "KV.Data.Motivo.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.Unidac.h"
#include "KVTestDatabase.h"
#include "KVTestDisco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

using TStatus = std::vector<ISC_STATUS>;

// A status vector keeps a string as a pointer in an integer slot. The characters are not copied
// here, so they must outlive the vector, as literals do.
ISC_STATUS Texto(const char* texto) { return reinterpret_cast<ISC_STATUS>(texto); }

// The engine words a system error as the C library does, in the machine's language.
QString Sistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// Expected where the reason is drawn from the engine's words. The live test takes its text from
// BancoSomenteLeitura, which ends with the same second sentence.
const QString kSemEscrita = QStringLiteral("O arquivo do banco de dados é somente leitura. O sistema precisa gravar no "
                                           "banco de dados para abri-lo.");

struct StatusCase
{
    const char* name;
    TStatus status;
    // Holds the text up to the system's own words, which vary with the machine's language and are
    // added by the test when sistema is not 0.
    QString mensagem;
    int sistema = 0;   // the system error whose words (in the machine's language) end the text
};

// The slots are mostly pairs of a tag and a value, closed by isc_arg_end. isc_arg_cstring takes
// three: tag, length and pointer. Its case passes length 8 with "/x/a.fdbXYZ", so XYZ must not
// appear in the message. isc_no_priv occurs twice: for read-write access to the database it has a
// Portuguese reason, for SELECT on a table it has none.
const StatusCase kStatus[] = {
    {"FullDisk",
     {isc_arg_gds, isc_io_error, isc_arg_string, Texto("write"), isc_arg_string, Texto("/x/a.fdb"), isc_arg_gds,
      isc_io_write_err, isc_arg_unix, ENOSPC, isc_arg_end},
     "Não há espaço suficiente no disco.\r\n\r\nI/O error during \"write\" operation for file \"/x/a.fdb\"\nError while "
     "trying to write to file\n", ENOSPC},
    {"ReadOnlyDisk",
     {isc_arg_gds, isc_io_error, isc_arg_string, Texto("write"), isc_arg_string, Texto("/x/a.fdb"), isc_arg_gds,
      isc_io_write_err, isc_arg_unix, EROFS, isc_arg_end},
     "O disco é somente leitura.\r\n\r\nI/O error during \"write\" operation for file \"/x/a.fdb\"\nError while trying "
     "to write to file\n", EROFS},
    {"PermissionDeniedOnOpen",
     {isc_arg_gds, isc_io_error, isc_arg_string, Texto("open"), isc_arg_cstring, 8, Texto("/x/a.fdbXYZ"), isc_arg_gds,
      isc_io_open_err, isc_arg_unix, EACCES, isc_arg_end},
     "Permissão negada.\r\n\r\nI/O error during \"open\" operation for file \"/x/a.fdb\"\nError while trying to open "
     "file\n", EACCES},
    {"QuotaExceeded",
     {isc_arg_gds, isc_io_error, isc_arg_string, Texto("write"), isc_arg_string, Texto("/x/a.fdb"), isc_arg_gds,
      isc_io_write_err, isc_arg_unix, EDQUOT, isc_arg_end},
     "A cota de disco do usuário foi excedida.\r\n\r\nI/O error during \"write\" operation for file \"/x/a.fdb\"\nError "
     "while trying to write to file\n", EDQUOT},
    {"ReadOnlyDatabaseFile",
     {isc_arg_gds, isc_no_priv, isc_arg_string, Texto("read-write"), isc_arg_string, Texto("database"), isc_arg_string,
      Texto("/x/a.fdb"), isc_arg_end},
     kSemEscrita + "\r\n\r\nno permission for read-write access to database /x/a.fdb"},
    {"DatabaseMarkedReadOnly", {isc_arg_gds, isc_read_only_database, isc_arg_end},
     "O banco de dados é somente leitura.\r\n\r\nattempted update on read-only database"},
    // Without a system error the engine's words are all there is.
    {"LockConflict",
     {isc_arg_gds, isc_lock_conflict, isc_arg_gds, isc_concurrent_transaction, isc_arg_number, 42, isc_arg_end},
     "lock conflict on no wait transaction\nconcurrent transaction number is 42"},
    {"NoPrivilegeOnATable",
     {isc_arg_gds, isc_no_priv, isc_arg_string, Texto("SELECT"), isc_arg_string, Texto("TABLE"), isc_arg_string,
      Texto("T"), isc_arg_end},
     "no permission for SELECT access to TABLE T"},
};

class StatusTest : public ::testing::TestWithParam<StatusCase>
{
};

} // namespace

TEST_P(StatusTest, TheReasonInPortugueseAndTheEnginesTextAfterIt)
{
    const StatusCase& c = GetParam();
    const QString mensagem = c.mensagem + (c.sistema ? Sistema(c.sistema) : QString());
    EXPECT_EQ(KVMotivoMotor::Mensagem(c.status.data()), mensagem);
    // The same reason from the text the toolkit's driver keeps (its messages joined by " - ").
    const QString texto = KVMotivoMotor::Texto(c.status.data());
    // The replacement works on a copy, because replace changes its string in place and texto is
    // needed with its line breaks below.
    EXPECT_EQ(KVMotivoMotor::Motivo(QString(texto).replace(QLatin1Char('\n'), QStringLiteral(" - "))),
              KVMotivoMotor::Motivo(c.status.data()));
    EXPECT_EQ(KVMotivoMotor::Mensagem(texto), mensagem);
}

INSTANTIATE_TEST_SUITE_P(KVMotivoMotor, StatusTest, ::testing::ValuesIn(kStatus),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KVMotivoMotor, EngineTextsWithoutAReasonStayAsTheyAre)
{
    // Without a known reason the text comes back unchanged, and an empty one stays empty.
    for (const char* texto : {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"",
                              "Dynamic SQL Error - SQL error code = -204 - Table unknown - NADA",
                              "unavailable database", ""}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(KVMotivoMotor::Motivo(QString::fromUtf8(texto)), QString());
        EXPECT_EQ(KVMotivoMotor::Mensagem(QString::fromUtf8(texto)), QString::fromUtf8(texto));
    }
    // A vector holding just its terminator differs from an empty text: it yields a general
    // sentence.
    EXPECT_EQ(KVMotivoMotor::Mensagem(TStatus{isc_arg_end}.data()), QStringLiteral("Falha no banco de dados."));
}

namespace {

class MotivoBancoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        // Wide enough for the 7,000 characters per row that the batch test writes.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE T (A VARCHAR(8000))"))) << db.ErrorText().toStdString();
    }
    // The default connection is closed before the db member it may be using is destroyed.
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

} // namespace

// A database the engine cannot write is said as the opening window says it, for the window's
// connection and for a job's own attachment alike.
TEST_F(MotivoBancoTest, AReadOnlyDatabaseIsSaidInPortugueseWhereverItIsOpened)
{
    ASSERT_TRUE(QFile::setPermissions(db.Path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString esperado =
        KVMotivoMotor::BancoSomenteLeitura(db.Path()) + "\r\n\r\nno permission for read-write access to database " + db.Path();
    EXPECT_TRUE(KVMotivoMotor::BancoSomenteLeitura(db.Path()).endsWith(
        QStringLiteral(" O sistema precisa gravar no banco de dados para abri-lo.")));
    try {
        KVTestDatabase::ConnectDefaultTo(db.Path());
        ADD_FAILURE() << "a read-only database opened";
    } catch (const EKVDatabaseError& e) {
        EXPECT_EQ(e.message(), esperado);
    }

    TKVConnection modelo;
    modelo.ProviderName = QStringLiteral("InterBase");
    modelo.DatabaseName = db.Path();
    modelo.Username = QStringLiteral("SYSDBA");
    // Stays false because a failed attachment keeps the job's body from running. The error is then
    // found in Fim().Erro instead of being thrown, and both are read after Esperar has returned.
    bool rodou = false;
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo([&](TKVConnection&, TKVTarefa::TExecucao&) { rodou = true; }, &modelo));
    tarefa.Iniciar();
    tarefa.Esperar();
    EXPECT_FALSE(rodou);
    EXPECT_EQ(tarefa.Fim().Erro, esperado);
}

// The batch writer's engine reports the full disk through its status vector.
TEST_F(MotivoBancoTest, AFullDiskStopsTheBatchWriterInPortuguese)
{
    // Leaves about 256 KiB beyond the copied database. The loop offers 10,000 rows of 7,000
    // letters, some 70 MB, so the disk fills long before it ends.
    kvtest::TDiscoPequeno disco(static_cast<int>(QFileInfo(db.Path()).size() / 1024) + 256);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString arquivo = disco.Arquivo(QStringLiteral("cheio.fdb"));
    ASSERT_TRUE(QFile::copy(db.Path(), arquivo));
    KVTestDatabase::ConnectDefaultTo(arquivo);
    // Declared outside the try block: if nothing is thrown it stays empty and the checks below
    // fail.
    QString mensagem;
    try {
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QStringLiteral("insert into T (A) values (?)"));
        // Letters that do not repeat: the engine compresses runs of one character.
        quint32 semente = 12345;
        QString valor(7000, QLatin1Char(' '));
        for (int i = 0; i < 10000; ++i) {
            for (QChar& c : valor) {
                // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same letters
                // on each run. The first step turns 12345 into 3554416254; shifted right by 16
                // that is 54236, a multiple of 26, so the first letter is a.
                semente = semente * 1103515245u + 12345u;
                c = QLatin1Char(char('a' + (semente >> 16) % 26));
            }
            w.SetString(0, valor);
            w.Execute();
        }
        // Inside the try block as well, since a write error may surface as late as the commit.
        tr.Commit();
    } catch (const EKVDatabaseError& e) {
        mensagem = e.message();
    }
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não há espaço suficiente no disco.\r\n\r\nI/O error during \"write\" "
                                                   "operation for file \"")
                                    + arquivo + QLatin1Char('"')))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.endsWith(Sistema(ENOSPC))) << mensagem.toStdString();
    // The open file lies on disco, which is destroyed when this function ends, before TearDown
    // runs, so the connection must be closed here.
    KVTestDatabase::DisconnectDefault();
}
