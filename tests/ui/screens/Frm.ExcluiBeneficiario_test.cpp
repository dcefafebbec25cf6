/*
 * Runs the dialog that deletes beneficiaries against a working database and counts the rows left
 * afterwards. The fixture fills two registers for two operators, so each count shows both what
 * went and what had to stay. Executar() presses OK inside the modal loop, while a message recorder
 * answers the questions with the button chosen by the test. The cancelling test adds a timer that
 * presses the progress window's cancel button during the delete.
 */
#include "Frm.ExcluiBeneficiario.h"

#include "KV.FrmProgress.h"
#include "KVListaTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

class ExcluiBeneficiarioTest : public KVWorkingDatabaseTest
{
protected:
    // Each of the two tables gets 100 rows of the working operator and 3 of operator 300001, 103
    // in all. The 3 must survive every delete.
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        for (const char* tabela : {"Beneficiario", "Beneficiario_ANS"}) {
            kvlista::Preencher(QString::fromLatin1(tabela), 100, kOperadora);
            kvlista::Preencher(QString::fromLatin1(tabela), 3, QStringLiteral("300001"), 501);
        }
        // One critique per Beneficiario row, with the beneficiary's ID as its own key, so 103
        // critiques. It has to run after the fill, since it selects from the filled table.
        Exec(QStringLiteral("insert into BeneficiarioErro (BeneficiarioErroID, BeneficiarioID, ErroID) "
                            "select BeneficiarioID, BeneficiarioID, '1001' from Beneficiario"));
    }

    int Contar(const char* sql) { return Scalar(QString::fromLatin1(sql)).toInt(); }

    // Runs the dialog: OK, the boxes answered Yes.
    int Executar(TfrmExcluiBeneficiario* dlg)
    {
        // Arranged before exec(), which does not return until the dialog has closed.
        kvtest::WhenModal([dlg](QWidget*) { dlg->btnOK()->click(); });
        return dlg->exec();
    }
};

// Presses the progress window's cancel once it shows work done.
void CancelarAoAvancar(bool* cancelou)
{
    // With an interval of 0 the timer fires on each pass of the event loop, so it looks for the
    // window again and again until work shows.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, cancelou] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<TKVFrmProgress*>(w);
            if (p && p->isVisible() && p->ProgressBar()->value() > 0) {
                // Stopped before the click: the click can open a question with its own event loop,
                // in which a running timer would press cancel again.
                timer->stop();
                timer->deleteLater();
                *cancelou = true;
                p->btnCancel()->click();
                return;
            }
        }
    });
    timer->start();
}

} // namespace

TEST_F(ExcluiBeneficiarioTest, CaptionsOfBothOrigins)
{
    for (const TOrigemBeneficiario origem : {obOPS, obANS}) {
        auto* dlg = new TfrmExcluiBeneficiario(kPar, origem);
        dlg->show();
        EXPECT_EQ(dlg->windowTitle(), origem == obANS ? QStringLiteral("Excluir Arquivo de Conferência")
                                                       : QStringLiteral("Excluir os Beneficiários"));
        EXPECT_TRUE(dlg->TextHeader().startsWith(origem == obANS ? QStringLiteral("Esta opção irá excluir todos os "
                                                                                  "Beneficiários do Arquivo de Conferência")
                                                                 : QStringLiteral("Esta opção irá excluir todos os "
                                                                                  "Beneficiários na Operadora")));
        dlg->close();
    }
    kvtest::FlushDeletes();
}

// The dialog's result is Accepted even when the user refuses, so it does not tell whether anything
// was deleted; Excluiu() does.
TEST_F(ExcluiBeneficiarioTest, NoDeletesNothingAndStillClosesWithOK)
{
    kvtest::TMessageRecorder boxes(KVMB::IDNO);
    auto* dlg = new TfrmExcluiBeneficiario(kPar, obOPS);
    EXPECT_EQ(Executar(dlg), QDialog::Accepted);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text,
              QStringLiteral("Todos os Beneficiários da competencia 2024/01 serão excluídos\r\n\r\nConfirma?"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Excluir Beneficiário"));
    EXPECT_EQ(Contar("select count(*) from Beneficiario"), 103);
    kvtest::FlushDeletes();
}

TEST_F(ExcluiBeneficiarioTest, YesDeletesTheOperatorsRegisterWithItsCritiques)
{
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    auto* dlg = new TfrmExcluiBeneficiario(kPar, obOPS);
    // 100 rows in batches of 30 take 30 + 30 + 30 + 10, so the delete has to go on past the first
    // batch and finish with a partial one.
    dlg->SetTamanhoLote(30);
    EXPECT_EQ(Executar(dlg), QDialog::Accepted);
    EXPECT_TRUE(dlg->Excluiu());
    EXPECT_EQ(Contar("select count(*) from Beneficiario"), 3);
    EXPECT_EQ(Contar("select count(*) from BeneficiarioErro"), 3);
    // The OPS origin leaves the ANS table whole, the working operator's 100 rows included.
    EXPECT_EQ(Contar("select count(*) from Beneficiario_ANS"), 103);
    kvtest::FlushDeletes();
}

TEST_F(ExcluiBeneficiarioTest, ACancelHalfwayLeavesEverything)
{
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    // The delete runs as a job: each row takes the engine a while here, so that the window's
    // thread sees the first batches go before the last one.
    Exec(QStringLiteral("create trigger T_TESTE_LENTO for Beneficiario before delete as declare i integer = 0; "
                        "begin while (i < 200000) do i = i + 1; end"));
    auto* dlg = new TfrmExcluiBeneficiario(kPar, obOPS);
    // Ten batches of 10, so progress can rise above zero while most rows are still to be deleted.
    dlg->SetTamanhoLote(10);
    bool cancelou = false;
    CancelarAoAvancar(&cancelou);
    EXPECT_EQ(Executar(dlg), QDialog::Accepted);
    EXPECT_TRUE(cancelou);
    EXPECT_FALSE(dlg->Excluiu());
    // Batches already deleted when the cancel arrives must come back: 103 rows again, not 93 or
    // 83, and their critiques with them.
    EXPECT_EQ(Contar("select count(*) from Beneficiario"), 103);
    EXPECT_EQ(Contar("select count(*) from BeneficiarioErro"), 103);
    QStringList perguntas;
    for (const TKVMessageRequest& r : boxes.requests)
        perguntas << r.caption;
    // The recorder answers Yes to the cancel question as well as to the first confirmation, so its
    // caption proves that the user was asked.
    EXPECT_TRUE(perguntas.contains(QStringLiteral("Cancelar")));
    kvtest::FlushDeletes();
}
