// The export dialogs and the linking of the returns.
#include <gtest/gtest.h>

#include "Frm.Exporta.h"
#include "Frm.RpxFazerApontamento.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Tarefa.h"
#include "KVScreenTestSupport.h"
#include "../RetornoTestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using kvtest::TMessageRecorder;

namespace {

// Fixture for the export and linking dialogs. It seeds one protocol, three rows in RPX_INCLUIDOS,
// two beneficiaries and one movement, and the expected values in the tests are counted from these
// rows. A row added here changes the line counts and column lists checked further down.
class FrmExportaTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        Exec(QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values ('005711', '202401', 'P1')"));
        // The loop pairs B1 with 000000000001, up to B3 with 000000000003. B3 gets no Beneficiario
        // row below, so linking has only two rows to fill.
        for (int i = 1; i <= 3; ++i)
            Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO) "
                                "values ('005711', '202401', 'P1', ?, ?)"),
                 {QStringLiteral("B%1").arg(i), QStringLiteral("00000000000%1").arg(i)});
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, SITUACAO) "
                            "values (1, '005711', 'B1', 'ANA', '1')"));
        // ANA has situation 1 and BIA situation 3, which lets the active and inactive filters each
        // pick exactly one name. Both rows start without a CCO, the state the cancelled linking
        // must return to.
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, SITUACAO) "
                            "values (2, '005711', 'B2', 'BIA', '3')"));
        // The movement starts as N, so an S afterwards shows that the second linking task ran.
        Exec(QStringLiteral("insert into Movimento (MovimentoID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, "
                            "ID_TIPO_MOVIMENTO, PROCESSADO) values (1, '005711', '202401', 'B1', 1, 'N')"));
    }
    // Reads the file as Latin-1 and splits it on CRLF. Empty parts are dropped, so the line end
    // after the last record does not count as a line. A file that cannot be opened fails the
    // expectation and yields an empty list.
    QStringList Linhas(const QString& arquivo)
    {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(FrmExportaTest, TheChosenSituationIsTheOneExported)
{
    TMessageRecorder caixas;
    // Each pair holds the object name of a radio button and the names its export must contain.
    for (const auto& [situacao, nomes] : {std::pair{"rbTodos", QStringList{"ANA", "BIA"}}, std::pair{"rbAtivos", QStringList{"ANA"}},
                                          std::pair{"rbInativos", QStringList{"BIA"}}}) {
        SCOPED_TRACE(situacao);
        TfrmExportaBeneficiario w{kPar};
        // The suggested name is checked before the next lines replace it with a path in the test's
        // own folder.
        EXPECT_TRUE(w.edtArquivo()->text().endsWith(QStringLiteral("/beneficiarios-005711.csv")));
        const QString arquivo = dir.filePath(QString::fromLatin1(situacao) + ".csv");
        w.edtArquivo()->setText(arquivo);
        w.findChild<QRadioButton*>(QString::fromLatin1(situacao))->setChecked(true);
        w.show();
        w.btnOK()->click();
        ASSERT_EQ(w.result(), QDialog::Accepted);
        const QStringList linhas = Linhas(arquivo);
        EXPECT_EQ(linhas.size(), nomes.size() + 1);   // the caption line first
        // The caption line is cut off so that its column titles cannot satisfy the search for a
        // name.
        const QString corpo = linhas.mid(1).join(QLatin1Char('\n'));
        // Both names are looked up in every round, so a name that should have been filtered out
        // fails as surely as a missing one. The semicolons on both sides demand a whole field, not
        // a part of another value.
        for (const QString& nome : {QStringLiteral("ANA"), QStringLiteral("BIA")})
            EXPECT_EQ(corpo.contains(QLatin1Char(';') + nome + QLatin1Char(';')), nomes.contains(nome)) << nome.toStdString();
        // The recorder lives through all three rounds, so the box of the current round is the last
        // one.
        EXPECT_EQ(caixas.requests.last().text, QStringLiteral("Beneficiários exportados com sucesso\n") + arquivo);
    }
}

TEST_F(FrmExportaTest, BrowsingUsesTheSaveDialogAndMissingFoldersAreBoxes)
{
    TMessageRecorder caixas;
    QList<TKVFileDialogRequest> dialogos;
    // The handler answers in place of the file dialog, with a path that has no extension. The
    // dialog under test has to turn planos into planos.csv.
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        dialogos << r;
        return QDir(dir.path()).filePath(QStringLiteral("planos"));
    });
    TfrmExportaPlano w{kPar};
    w.show();
    w.findChild<QToolButton*>(QStringLiteral("edtNomeArquivoBotao"))->click();
    // The handler refers to locals of this test, so it is removed as soon as the click has
    // returned.
    KVWindows::SetFileDialogHandler({});
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_EQ(dialogos[0].kind, TKVFileDialogRequest::fdSave);
    EXPECT_EQ(w.edtNomeArquivo()->text(), dir.filePath(QStringLiteral("planos.csv")));

    // The folder nao is never created. The upper-case extension also checks that the name is left
    // as typed, with no second .csv added to it.
    w.edtNomeArquivo()->setText(dir.filePath(QStringLiteral("nao/x.CSV")));
    w.btnOK()->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text,
              QStringLiteral("O diretório informado para salvar o arquivo não foi encontrado\n\n") + dir.filePath(QStringLiteral("nao")));
    EXPECT_EQ(w.edtNomeArquivo()->text(), dir.filePath(QStringLiteral("nao/x.CSV")));
}

TEST_F(FrmExportaTest, TheCcoExportNamesTheFileWrittenAndStaysOpenOnAFolderError)
{
    TMessageRecorder caixas;
    {
        // The inner block destroys this first dialog before a second one is opened for the
        // successful run.
        TfrmExportaRPXCCO w{kPar};
        w.show();
        w.edtNomeArquivo()->setText(dir.filePath(QStringLiteral("nao/cco")));
        w.btnOK()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    ASSERT_EQ(caixas.requests.size(), 1);
    // Emptied so that the count and index below refer to the second dialog alone.
    caixas.requests.clear();
    TfrmExportaRPXCCO w{kPar};
    w.show();
    w.edtNomeArquivo()->setText(dir.filePath(QStringLiteral("cco")));
    w.btnOK()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The user typed cco, but the file on disk is cco.csv. The success message must name the
    // latter.
    const QString final = dir.filePath(QStringLiteral("cco.csv"));
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, TfrmExportaRPXCCO::MensagemSucesso(final));
    EXPECT_EQ(Linhas(final).size(), 3);
}

TEST_F(FrmExportaTest, LinkingRunsBothTasksAndRefusesToCloseMeanwhile)
{
    TMessageRecorder caixas;
    TfrmRpxFazerApontamento w{kPar};
    w.show();
    // With neither option ticked, OK only shows a box and starts no task.
    w.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Deve ser marcado uma das opções"));
    caixas.requests.clear();

    w.chkCCO_Beneficiario()->setChecked(true);
    w.chkProcessados()->setChecked(true);
    // During the first task the user presses Esc and clicks Cancelar.
    bool tentou = false;
    bool painelVisivel = false;
    QTimer vigia;
    // The click on OK further down returns only when the linking is over, so the user's actions
    // must come from a timer that fires while it runs. Nothing happens until the progress panel is
    // visible.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (tentou || !w.pnlProgress()->isVisible())
            return;
        // Set before the events are sent, so that a timeout arriving while they are handled does
        // not send them again.
        tentou = true;
        painelVisivel = true;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &esc);
        w.btnCancel()->click();
        // After Esc and the button, reject() is called directly, so the refusal is tested on all
        // three routes.
        w.reject();
    });
    vigia.start(0);
    w.btnOK()->click();
    vigia.stop();

    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.pnlProgress()->isVisible());
    QStringList textos;
    for (const TKVMessageRequest& m : caixas.requests)
        textos << m.text;
    // The exact list fixes the order of the two tasks and also shows that the attempts to close
    // raised no box of their own.
    EXPECT_EQ(textos, (QStringList{TfrmRpxFazerApontamento::MensagemVinculo(), TfrmRpxFazerApontamento::MensagemBaixa()}));
    EXPECT_EQ(Column(QStringLiteral("select CCO from Beneficiario order by BeneficiarioID")),
              (QVariantList{"000000000001", "000000000002"}));
    EXPECT_EQ(Scalar(QStringLiteral("select PROCESSADO from Movimento")).toString(), QStringLiteral("S"));
    // Without this the test could pass although the timer never found the panel visible.
    EXPECT_TRUE(tentou);
    EXPECT_TRUE(painelVisivel);
}

// The panel's "Cancelar", while a write of the first task waits for a row another attachment
// holds: the task is undone, said so, the second one does not run, and the dialog stays open.
TEST_F(FrmExportaTest, TheLinkingCancelledWhileAWriteWaitsLeavesTheDatabaseAsItWas)
{
    // IDYES is the answer the recorder gives, so the question about cancelling is accepted.
    TMessageRecorder caixas(KVMB::IDYES);
    // Held by pointer so that the transaction can be ended at a chosen moment. Until then its
    // update keeps the row of BIA locked, and the first task has to write a CCO to that same row.
    auto trava = std::make_unique<TKVTransaction>();
    KVData::CreateQuery(QStringLiteral("update Beneficiario set NOME = 'PRESA' where BeneficiarioID = 2"), false)->ExecSQL();
    TfrmRpxFazerApontamento w{kPar};
    w.show();
    EXPECT_FALSE(w.btnCancelarProcesso()->isEnabled());
    w.chkCCO_Beneficiario()->setChecked(true);
    w.chkProcessados()->setChecked(true);
    QStringList rotulos;
    bool cancelou = false;
    bool habilitado = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // Each change of the label is collected. The list serves only as the failure text if the
        // awaited label never shows up.
        const QString texto = w.lblProgress()->text();
        if (rotulos.isEmpty() || rotulos.back() != texto)
            rotulos << texto;
        // Both parts are required: the first names the step, the second shows that the write is
        // already waiting. Cancelling earlier would not test a blocked write.
        if (cancelou || !texto.startsWith(QStringLiteral("Gravando os códigos CCO no cadastro"))
            || !texto.contains(QStringLiteral("(aguardando o banco de dados há ")))
            return;
        cancelou = true;
        // Read before the click, because the cancel may change the state of the button.
        habilitado = w.btnCancelarProcesso()->isEnabled();
        w.btnCancelarProcesso()->click();
    });
    vigia.start(0);
    w.btnOK()->click();
    vigia.stop();
    // Released only after the click on OK has returned, so the cancel had to work while the row
    // was still locked. It must come before the queries, which expect the name PRESA to be undone.
    trava.reset();

    EXPECT_TRUE(cancelou) << rotulos.join(u'\n').toStdString();
    EXPECT_TRUE(habilitado);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.pnlProgress()->isVisible());
    EXPECT_TRUE(w.btnOK()->isEnabled());
    EXPECT_FALSE(w.btnCancelarProcesso()->isEnabled());
    QStringList textos;
    for (const TKVMessageRequest& m : caixas.requests)
        textos << m.text;
    // Only the question and the cancel notice appear, so neither task reported success.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja cancelar o processo ?"), TSubject::MensagemCancelado()}));
    // One count covers both undone changes: no CCO was kept in either row, and the test's own lock
    // left no name behind.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where CCO is not null or NOME = 'PRESA'")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select PROCESSADO from Movimento")).toString(), QStringLiteral("N"));
}

// A cancel whose question is answered only once the first task's work was committed: the work
// stands and the dialog says so before its word on the task, and the second task does not run.
TEST_F(FrmExportaTest, ALinkingCancelThatComesAfterTheCommitSaysTheWorkWasDone)
{
    // The first task cannot end before the question: one of its writes waits for this row.
    auto trava = std::make_unique<TKVTransaction>();
    KVData::CreateQuery(QStringLiteral("update Beneficiario set NOME = 'PRESA' where BeneficiarioID = 2"), false)->ExecSQL();
    QStringList textos;
    // A handler of its own replaces the recorder here, because the moment of the answer matters
    // and not just its value.
    KVWindows::SetMessageBoxHandler([&textos, &trava](const TKVMessageRequest& r) {
        textos << r.text;
        if (r.text != QStringLiteral("Deseja cancelar o processo ?"))
            return int(KVMB::IDOK);
        // Let go, the job's work (its commit included) ends on its own thread meanwhile.
        trava->Rollback();
        // The rollback has to come first, or the task would wait for the row and this loop would
        // never end. Yielding runs no event loop, so the wait ends on the task count alone.
        while (TKVTarefa::EmAndamento() > 0)
            QThread::yieldCurrentThread();
        return int(KVMB::IDYES);
    });
    TfrmRpxFazerApontamento w{kPar};
    w.show();
    w.chkCCO_Beneficiario()->setChecked(true);
    w.chkProcessados()->setChecked(true);
    bool cancelou = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // No label is checked this time. The locked row keeps the first task running, so the first
        // moment the button is enabled is early enough.
        if (cancelou || !w.btnCancelarProcesso()->isEnabled())
            return;
        cancelou = true;
        w.btnCancelarProcesso()->click();
    });
    vigia.start(0);
    w.btnOK()->click();
    vigia.stop();
    // The handler refers to textos and trava, so it must not outlive this test.
    KVWindows::SetMessageBoxHandler({});

    EXPECT_TRUE(cancelou);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.pnlProgress()->isVisible());
    // The order matters: the question, then the notice that the cancel was not met, then the
    // success of the first task. MensagemBaixa is absent because the second task was not started.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja cancelar o processo ?"), KVMensagemCancelamentoNaoAtendido(),
                                   TfrmRpxFazerApontamento::MensagemVinculo()}));
    EXPECT_EQ(Column(QStringLiteral("select CCO from Beneficiario order by BeneficiarioID")),
              (QVariantList{"000000000001", "000000000002"}));
    // The codes above were committed, while the movement still reads N: the cancel stopped the run
    // between the two tasks.
    EXPECT_EQ(Scalar(QStringLiteral("select PROCESSADO from Movimento")).toString(), QStringLiteral("N"));
}
