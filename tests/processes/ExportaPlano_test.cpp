/*
 * Checks the semicolon-separated plan list TExportaPlano writes: plan type, plan code and contract
 * type, without titles, in Latin-1. Plano stores rows, Executar writes them and the tests compare
 * the bytes or pass the lines through the import layout of TPlanoBLL to see that they give the
 * stored values again. The others look at what surrounds the data: the error message, the
 * permissions taken from the open database, a full disk and a cancelled run.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExportaPlano.h"
#include "KV.Entity.Pattern.h"
#include "KV.Windows.Application.h"
#include "KVScreenTestSupport.h"
#include "KVTestDisco.h"
#include "ObservadorTeste.h"
#include "Plano.Entity.h"
#include "RetornoTestDatabase.h"

namespace {

class ExportaPlanoTest : public RetornoDatabaseTest
{
protected:
    // The contract type is a QVariant so that a test can store null with an empty one.
    void Plano(const QString& operadora, const QString& tipo, const QString& id, const QVariant& contratacao)
    {
        Exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values (?, ?, ?, ?)"),
             {operadora, tipo, id, contratacao});
    }
    QByteArray Ler(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ExportaPlanoTest, WritesTheOperatorsPlansInTheImportLayout)
{
    // Stored out of order on purpose: the file is sorted by type and then by code, so this plan
    // comes last.
    Plano(QStringLiteral("005711"), QStringLiteral("2"), QStringLiteral("PLANO;ÚNICO"), 3);
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("123456789"), 1);
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("SCPA-7"), QVariant());
    Plano(QStringLiteral("999999"), QStringLiteral("1"), QStringLiteral("OUTRA"), 1);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    TExportaPlano exp{kPar};
    ASSERT_TRUE(exp.Executar(file));
    EXPECT_EQ(exp.SubjectInfo().Max, 3);
    EXPECT_EQ(exp.SubjectInfo().Position, 3);
    // The semicolon inside "PLANO;ÚNICO" is dropped, not quoted, which keeps the line at three
    // fields. The null contract type of SCPA-7 leaves an empty last field.
    EXPECT_EQ(Ler(file), QByteArray("1;123456789;1\r\n1;SCPA-7;\r\n2;PLANO\xDANICO;3\r\n"));
}

TEST_F(ExportaPlanoTest, ExportedLinesReimportUnchanged)
{
    Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("123456789"), 1);
    Plano(QStringLiteral("005711"), QStringLiteral("3"), QStringLiteral("AÇÃO-2"), 2);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    TExportaPlano exp{kPar};
    ASSERT_TRUE(exp.Executar(file));

    QStringList lidos;
    // The last line ends in a line break too, so the split yields an empty piece at the end, which
    // must not be taken for a plan.
    const QStringList linhas = QString::fromLatin1(Ler(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& linha : linhas) {
        TPlanoModel model;
        // Fields are assigned by position, so this fails if the exporter's column order and the
        // import layout drift apart.
        KVEntityGenerico<TPlanoModel>::AtribuirPorLayout(model, TPlanoBLL::GetLayoutImportacao(), linha.split(QLatin1Char(';')));
        // Joined with a bar, the form in which Rows returns a database row.
        lidos << model.TIPO_PLANO + QLatin1Char('|') + model.ID_PLANO + QLatin1Char('|') + QString::number(model.ID_TIPO_CONTRATACAO);
    }
    EXPECT_EQ(lidos, Rows(QStringLiteral("select TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO from Plano where ID_OPERADORA = '005711' "
                                         "order by TIPO_PLANO, ID_PLANO")));
}

// The message is the run's data: no box is opened.
TEST_F(ExportaPlanoTest, FileThatCannotBeCreated)
{
    // Has to be alive before the run starts, or a box opened by it would go unrecorded.
    kvtest::TMessageRecorder caixas;
    TExportaPlano exp{kPar};
    const bool ok = exp.Executar(QDir(dir.path()).filePath(QStringLiteral("nao/existe/planos.csv")));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_TRUE(exp.MensagemErro().startsWith(QStringLiteral("Ocorreu um erro durante o processo de abertura do arquivo.\r\n\r\n"
                                                             "Classe = EKVFileError\r\nMensagem = ")));
    EXPECT_TRUE(exp.MensagemErro().endsWith(QStringLiteral("\r\n\r\nVerifique se o arquivo já não está aberto.")));
}

// The export holds the register's data: the open database's mode, never the umask's 0644; a
// full disk gives its reason.
TEST_F(ExportaPlanoTest, TheFileHasTheModeOfTheDatabaseAndAFullDiskItsReason)
{
    for (int i = 0; i < 1500; ++i)
        Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("PLANO-%1").arg(i, 14, 10, QLatin1Char('0')), 1);
    // An empty file stands in for the database: the permissions are the one thing needed from it.
    const QString banco = QDir(dir.path()).filePath(QStringLiteral("modo.dovd"));
    {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    TKVApplication* app = TKVApplication::GetInstance();
    // The application object is shared by the whole process, so the value is kept to be put back.
    // If the variable was not set, an empty string takes its place.
    const QVariant antes = app->HasVar(QStringLiteral("nome_banco_dados")) ? app->GetVar(QStringLiteral("nome_banco_dados"))
                                                                         : QVariant(QString());
    app->SetVar(QStringLiteral("nome_banco_dados"), banco);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    TExportaPlano exp{kPar};
    // Expected, not asserted: an assertion would leave the function here and the variable would
    // keep pointing to this test's file.
    EXPECT_TRUE(exp.Executar(file));
    // The mask keeps the owner, group and other bits and drops Qt's "user" bits, which repeat the
    // rights of whoever runs the test and would upset the comparison.
    EXPECT_EQ(QFile::permissions(file) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    app->SetVar(QStringLiteral("nome_banco_dados"), antes);

    kvtest::TDiscoPequeno disco(16);
    // Mounting needs rights the test run may not have. The permission half is already done by now,
    // but the test is then reported as skipped.
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    TExportaPlano cheio{kPar};
    EXPECT_FALSE(cheio.Executar(disco.Arquivo(QStringLiteral("planos.csv"))));
    EXPECT_TRUE(cheio.MensagemErro().endsWith(QStringLiteral("Mensagem = Não foi possível gravar o arquivo \"%1\": Não há "
                                                             "espaço suficiente no disco")
                                                  .arg(disco.Arquivo(QStringLiteral("planos.csv")))))
        << cheio.MensagemErro().toStdString();
    // A failed write must leave neither a partial file nor a temporary one, hence the look at
    // hidden files.
    EXPECT_TRUE(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExportaPlanoTest, CancelLeavesAnExistingFileAsItWas)
{
    // 12 plans, so that the cancellation seen at position 5 falls before the end.
    for (int i = 0; i < 12; ++i)
        Plano(QStringLiteral("005711"), QStringLiteral("1"), QStringLiteral("P%1").arg(i), 1);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("planos.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    TCancelaSempre cancela;
    TExportaPlano exp{kPar};
    exp.AddObserver(&cancela);
    EXPECT_FALSE(exp.Executar(file));
    EXPECT_TRUE(exp.Cancelado());
    EXPECT_EQ(exp.SubjectInfo().Position, 5);
    EXPECT_EQ(Ler(file), QByteArray("antigo\r\n"));
}

} // namespace
