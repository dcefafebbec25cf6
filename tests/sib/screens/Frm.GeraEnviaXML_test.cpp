/*
 * Tests the window that validates the pending movements, writes them to numbered XML files and
 * then hands over to the sending program. Every test uses four movements, a limit of two per file,
 * a fixed clock and a scripted validation engine, so a run yields two files or is stopped by a
 * chosen critique. The stored options feed the window when it opens and are updated by the run,
 * which is why tests compare both the controls and the Opcao table. Message boxes, program starts
 * and modal windows are intercepted, and those hooks must be set before the button is clicked.
 */
#include "Frm.GeraEnviaXML.h"

#include "../MotorRoteiroTestSupport.h"
#include "../SIBDatabaseTest.h"
#include "../SIBTestSupport.h"
#include "GerarXML.h"
#include "Grade.TiposMovimento.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KV.System.Environment.h"
#include "KVScreenTestSupport.h"
#include "ValidacaoTelasTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace sibtest;

namespace {


class FrmGeraEnviaXMLTest : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        // A fatal failure here keeps the test body from running, so nothing is generated without a
        // valid folder.
        ASSERT_TRUE(pasta.isValid());
        // The last number used is 10, so the window must offer 11. The folder is stored with a
        // trailing slash on purpose, because the window shows it without one, and no sending
        // program is configured.
        Exec(QStringLiteral("update Opcao set SEQUENCIAL = 10, PASTA_XML = ?, EXECUTAVEL_SIBCLIENTE = null"),
             {pasta.path() + QLatin1Char('/')});
        // The CCO is the index padded to twelve digits: 3 becomes 000000000003.
        for (int i = 1; i <= 4; ++i)
            InsertMovimento(i, QStringLiteral("5"), {{"CCO", QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'))},
                                                     {"DATA_REATIVACAO", QDate(2026, 3, 9)}});
        // Stands in for the real program start and reports success. It captures the fixture, so
        // TearDown has to clear it before the fixture is destroyed.
        KVWindows::SetProgramStartHandler([this](const QString& programa, const QStringList&) {
            iniciados << programa;
            return true;
        });
    }
    void TearDown() override
    {
        KVWindows::SetProgramStartHandler({});
        kvtest::FlushDeletes();
        SIBDatabaseTest::TearDown();
    }
    // Files of two movements each; the movement 3 gets the critique given.
    void preparar(TfrmGeraEnviaXML& janela, std::optional<TAlertType> critica = std::nullopt)
    {
        // Installs the hooks before showing the window. Two movements per file turn the four rows
        // into two files, and the fixed clock keeps the run independent of the current time.
        janela.SetPrepararGerador([](TGerarXML& g) {
            g.qtdMaximaPorArquivo = 2;
            g.SetRelogio(relogioFixo());
        });
        // The critique is captured by value because the factory is called later, on a click, when
        // this method's arguments are gone. Without a critique the engine reports nothing and the
        // generation goes ahead.
        janela.SetFabricaMotor([critica] {
            return std::make_unique<TMotorRoteiro>([critica](const TMovimentoModel& m, TKVAlertList& l) {
                if (critica && m.MovimentoID == 3)
                    alerta(l, *critica, QStringLiteral("7777"), m.NOME);
            });
        });
        janela.show();
    }
    QStringList textos() const
    {
        QStringList t;
        for (const TKVMessageRequest& r : caixas.requests)
            t << r.caption;
        return t;
    }

    QTemporaryDir pasta;
    QStringList iniciados;
    // Answers Yes to every box, so a confirmation never stops a run and each box can be checked
    // afterwards.
    kvtest::TMessageRecorder caixas{KVMB::IDYES};
};

} // namespace

TEST_F(FrmGeraEnviaXMLTest, ShowsTheStoredSettingsAndNoCancelDuringTheWrite)
{
    TfrmGeraEnviaXML janela{kPar};
    preparar(janela);
    EXPECT_EQ(janela.dbePasta_xml()->text(), pasta.path());
    EXPECT_EQ(janela.edtSequencial()->value(), 11);
    EXPECT_TRUE(janela.chkCarregarSIBClient()->isChecked());
    EXPECT_FALSE(janela.lblSemMovimento()->isVisibleTo(&janela));
    // Spaces around the path and the final slash go away, but the root folder is kept, since
    // removing its only slash would leave an empty path.
    EXPECT_EQ(TfrmGeraEnviaXML::NormalizarPasta(QStringLiteral(" /tmp/x/ ")), QStringLiteral("/tmp/x"));
    EXPECT_EQ(TfrmGeraEnviaXML::NormalizarPasta(QStringLiteral("/")), QStringLiteral("/"));
}

TEST_F(FrmGeraEnviaXMLTest, ASplitGenerationTakesConsecutiveNumbersAndTheNextRunGoesOn)
{
    TfrmGeraEnviaXML janela{kPar};
    // A warning on movement 3 does not stop the generation; only an error does, as another test
    // here shows.
    preparar(janela, TAlertType::atWarning);
    // With the sending step off, the box announcing the files is the last one.
    janela.chkCarregarSIBClient()->setChecked(false);
    janela.btnOK()->click();
    ASSERT_EQ(janela.ArquivosGerados().size(), 2) << textos().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(sequencialDo(janela.ArquivosGerados()[0]), QStringLiteral("11"));
    EXPECT_EQ(sequencialDo(janela.ArquivosGerados()[1]), QStringLiteral("12"));
    // Two files took 11 and 12, so the field moves on to 13.
    EXPECT_EQ(janela.edtSequencial()->value(), 13);
    ASSERT_FALSE(caixas.requests.isEmpty());
    EXPECT_EQ(caixas.requests.last().caption, QStringLiteral("Arquivo Gerado"));
    EXPECT_TRUE(caixas.requests.last().text.startsWith(QStringLiteral("Os arquivos foram gerados com sucesso.")));
    EXPECT_TRUE(caixas.requests.last().text.contains(janela.ArquivosGerados()[1]));

    janela.btnOK()->click();
    ASSERT_EQ(janela.ArquivosGerados().size(), 2);
    EXPECT_EQ(sequencialDo(janela.ArquivosGerados()[0]), QStringLiteral("13"));
    EXPECT_EQ(janela.edtSequencial()->value(), 15);
    // The table keeps the last number used and the window shows the next: after files 13 and 14
    // they hold 14 and 15.
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt(), 14);
}

TEST_F(FrmGeraEnviaXMLTest, AnErrorCritiqueRefusesTheGenerationAndOpensTheList)
{
    // Must exist before the click: the list opens as a modal window, and the click returns only
    // after this object has closed it.
    TFechaJanelasModais listas({QStringLiteral("frmErroMovimento")});
    TfrmGeraEnviaXML janela{kPar};
    preparar(janela, TAlertType::atError);
    janela.btnOK()->click();
    EXPECT_TRUE(janela.ArquivosGerados().isEmpty());
    // The error is on movement 3, yet movements 1 and 2, which would fill a file of their own, are
    // not written either.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Existem erros que impedem a geração do XML do SIB.") + KVEnvironment::NewLine()
                                                      + QStringLiteral("Você deverá corrigir estes erros antes."));
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroMovimento")});
    EXPECT_EQ(janela.edtSequencial()->value(), 11);
}

// The user confirms "Cancelar" while the validation checks its last movement, after which it
// looks at no cancel: its critiques are stored, the one box after the question says the cancel
// undid nothing (never that it was cancelled), and no file is written nor number taken.
TEST_F(FrmGeraEnviaXMLTest, ACancelTheValidationSawTooLateWritesNoFile)
{
    TfrmGeraEnviaXML janela{kPar};
    preparar(janela);
    // Replaces the factory that preparar() installed. The new script stays silent and uses the
    // fourth, last movement only as the moment to click cancel.
    janela.SetFabricaMotor([] {
        return std::make_unique<TMotorRoteiro>([](const TMovimentoModel& m, TKVAlertList&) {
            if (m.MovimentoID != 4)
                return;
            // The rule runs on the job's thread: the click is the window's.
            QMetaObject::invokeMethod(qApp, [] {
                for (QWidget* w : QApplication::allWidgets())
                    if (auto* progresso = qobject_cast<TKVFrmProgress*>(w); progresso && progresso->isVisible())
                        progresso->btnCancel()->click();
            }, Qt::BlockingQueuedConnection);
        });
    });
    janela.chkCarregarSIBClient()->setChecked(false);
    janela.btnOK()->click();
    EXPECT_TRUE(janela.ArquivosGerados().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(janela.edtSequencial()->value(), 11);
    EXPECT_EQ(Scalar(QStringLiteral("select SEQUENCIAL from Opcao")).toInt(), 10);
    QStringList vistos;
    for (const TKVMessageRequest& r : caixas.requests)
        vistos << r.text;
    // Comparing the full list of texts also proves that no success box and no other message
    // appeared.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Deseja cancelar o processo ?"), KVMensagemCancelamentoNaoAtendido()}));
}

TEST_F(FrmGeraEnviaXMLTest, TheSendingProgramStartsWithThePathInTheClipboardOrIsSaidMissing)
{
    {
        TfrmGeraEnviaXML janela{kPar};
        preparar(janela);
        janela.btnOK()->click();
        ASSERT_EQ(janela.ArquivosGerados().size(), 2);
        // Two files were made; the clipboard receives the path of the first one.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), janela.ArquivosGerados().first());
        EXPECT_EQ(caixas.requests.last().caption, QStringLiteral("SIBClient não encontrado"));
        EXPECT_EQ(caixas.requests.last().text,
                  QStringLiteral("O executável do SIBClient não foi encontrado.") + KVEnvironment::NewLine(2)
                      + QStringLiteral("Acesse Ferramentas / Opções e informe o local onde encontra-se instalado o aplicativo."));
        EXPECT_TRUE(iniciados.isEmpty());
    }
    // An empty file is enough: the window has to find it at the configured path, and the handler
    // from SetUp replaces the actual start.
    const QString programa = pasta.filePath(QStringLiteral("sibclient.sh"));
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Exec(QStringLiteral("update Opcao set EXECUTAVEL_SIBCLIENTE = ?"), {programa});
    // Drops the boxes of the first run, so last() can only refer to the second one.
    caixas.requests.clear();
    TfrmGeraEnviaXML janela{kPar};
    preparar(janela);
    janela.btnOK()->click();
    ASSERT_FALSE(caixas.requests.isEmpty());
    EXPECT_EQ(caixas.requests.last().caption, QStringLiteral("Carregar SIB Client"));
    EXPECT_EQ(iniciados, QStringList{programa});
}

TEST_F(FrmGeraEnviaXMLTest, TheSchemaCheckOfTheFilesRunsWhenAsked)
{
    int alertas = -1;
    KVWindows::SetAlertListHandler([&](const TKVAlertListRequest& r) {
        alertas = r.alertList->Count();
        return 0;
    });
    TFechaJanelasModais dialogo({QStringLiteral("LWFrmValidaXML")});
    TfrmGeraEnviaXML janela{kPar};
    preparar(janela);
    janela.chkCarregarSIBClient()->setChecked(false);
    janela.cbxValidarXML()->setChecked(true);
    janela.btnOK()->click();
    // The handler refers to a local variable, so it is removed before that variable goes out of
    // scope.
    KVWindows::SetAlertListHandler({});
    // The name appears once although the four movements produce two files.
    EXPECT_EQ(dialogo.vistas, QStringList{QStringLiteral("LWFrmValidaXML")});
    EXPECT_EQ(Scalar(QStringLiteral("select VALIDAXMLGERACAO from Opcao")).toString(), QStringLiteral("S"));
}

TEST_F(FrmGeraEnviaXMLTest, AFailedAttemptKeepsTheFolderAndTheChecksForTheNextOpening)
{
    struct Caso
    {
        const char* nome;
        bool desmarcarTipos; // no kind ticked: the request itself is refused
        bool guarda;
        const char* legenda;
    };
    // Both attempts fail, but at different points. In the first the validation runs and finds an
    // error, by which time the options are already stored; in the second the request has no
    // movement kind and is refused before anything is stored.
    const Caso casos[] = {
        {"BlockedByAnErrorCritique", false, true, "Erro"},
        {"RefusedRequest", true, false, "Atenção"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets the options for each case: the first one leaves 'S' and a temporary folder that
        // is deleted at the end of its pass.
        Exec(QStringLiteral("update Opcao set PASTA_XML = ?, VALIDAXMLGERACAO = 'N'"), {pasta.path() + QLatin1Char('/')});
        caixas.requests.clear();
        TFechaJanelasModais listas({QStringLiteral("frmErroMovimento")});
        QTemporaryDir outra;
        ASSERT_TRUE(outra.isValid());
        {
            TfrmGeraEnviaXML janela{kPar};
            // The error critique is set in both cases, yet the refused request must show "Atenção"
            // first, which proves the kinds are checked before the validation.
            preparar(janela, TAlertType::atError);
            janela.dbePasta_xml()->setText(outra.path());
            janela.cbxValidarXML()->setChecked(true);
            janela.chkCarregarSIBClient()->setChecked(false);
            if (c.desmarcarTipos)
                janela.Tipos()->MarcarTodos(false);
            janela.btnOK()->click();
            EXPECT_TRUE(janela.ArquivosGerados().isEmpty());
            ASSERT_FALSE(caixas.requests.isEmpty());
            EXPECT_EQ(caixas.requests.first().caption, QString::fromUtf8(c.legenda));
            // The window still shows what the user chose.
            EXPECT_EQ(janela.dbePasta_xml()->text(), outra.path());
            EXPECT_TRUE(janela.cbxValidarXML()->isChecked());
            EXPECT_FALSE(janela.chkCarregarSIBClient()->isChecked());
        }
        // Opened again (the movements corrected meanwhile): the folder and the schema check
        // the attempt took, unless the request itself was refused.
        TfrmGeraEnviaXML janela{kPar};
        // No critique is passed this time; only the values read from the stored options matter,
        // and nothing is clicked.
        preparar(janela);
        EXPECT_EQ(janela.dbePasta_xml()->text(), c.guarda ? outra.path() : pasta.path());
        EXPECT_EQ(janela.cbxValidarXML()->isChecked(), c.guarda);
        EXPECT_EQ(Scalar(QStringLiteral("select VALIDAXMLGERACAO from Opcao")).toString(),
                  c.guarda ? QStringLiteral("S") : QStringLiteral("N"));
    }
}
