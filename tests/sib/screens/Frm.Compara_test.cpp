/*
 * Drives the comparison wizard through its buttons and checks what it leaves behind: message
 * boxes, the list of divergences, critique rows, TEMERRO marks and the dialog result. The base
 * fixture supplies a few beneficiaries in the operator's register and in the regulator's copy,
 * which several tests alter by SQL before opening the window. A click on Concluir returns only
 * after the run and the windows it opens are over, so tests that must act meanwhile start a timer
 * first. Those timers look for the embedded progress window or the modal list and act from inside
 * that click.
 */
#include "Frm.Compara.h"
#include "Frm.GenericoErro.h"

#include "../ComparacaoTestSupport.h"
#include "Combo.CampoChave.h"
#include "Grupo.Situacao.h"
#include "KV.FrmProgress.h"
#include "KVScreenTestSupport.h"
#include "ValidacaoTelasTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class FrmComparaTest : public ComparacaoTest
{
protected:
    void TearDown() override
    {
        // Pending widget deletions are dealt with first, while what the base fixture set up is
        // still there.
        kvtest::FlushDeletes();
        ComparacaoTest::TearDown();
    }
    // The database orders by the numeric id before the conversion to text, so 3 comes before 250.
    QStringList Marcados(const QString& tabela)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select BENEFICIARIOID from ") + tabela
                                        + QStringLiteral(" where TEMERRO = 'S' order by 1")))
            r << v.toString();
        return r;
    }
    // Caption and text are joined per box, so one comparison checks both and also how many boxes
    // appeared.
    static QStringList Textos(const kvtest::TMessageRecorder& caixas)
    {
        QStringList t;
        for (const TKVMessageRequest& r : caixas.requests)
            t << r.caption + QStringLiteral(": ") + r.text;
        return t;
    }
    // Up to the last page, with the choices of the first two.
    static void IrParaConcluir(TfrmCompara& w, bool situacao, const QString& campoChave = QStringLiteral("0"))
    {
        (situacao ? w.rbSituacao() : w.rbCampos())->setChecked(true);
        w.btnProximo()->click();
        // The key is looked up by its stored value, not by its label: 0 is what the page starts
        // with, 1 is what the test that pairs by code passes.
        w.cbxCampoChave()->setCurrentIndex(w.cbxCampoChave()->findData(campoChave));
        w.btnProximo()->click();
        // ASSERT_EQ needs a function returning void, and a failure ends this helper, not the test
        // that called it.
        ASSERT_EQ(w.PaginaAtual(), w.IndiceDe(QStringLiteral("pagConcluir")));
    }
};

// The embedded progress window of a running wizard.
TKVFrmProgress* progressoDe(TfrmCompara& w) { return w.findChild<TKVFrmProgress*>(); }

} // namespace

TEST_F(FrmComparaTest, PagesAndTheSituationFilterOnlyForTheTotalFieldComparison)
{
    // filtro tells whether the situation group should show on the second page.
    struct Caso { TTipoValidacao tipo; bool situacao; bool filtro; };
    for (const Caso& c : {Caso{tvTotal, false, true}, Caso{tvTotal, true, false}, Caso{tvParcial, false, false}}) {
        SCOPED_TRACE(QStringLiteral("tipo %1 situacao %2").arg(int(c.tipo)).arg(c.situacao).toStdString());
        TfrmCompara w{kPar};
        w.SetTipoValidacao(c.tipo);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Comparar Beneficiários x Arquivo de Conferência"));
        EXPECT_EQ(w.lblTitulo()->text(), QStringLiteral("Bem Vindo"));
        EXPECT_TRUE(w.rbCampos()->isChecked());
        EXPECT_FALSE(w.imgHeader()->pixmap().isNull());
        (c.situacao ? w.rbSituacao() : w.rbCampos())->setChecked(true);
        w.btnProximo()->click();
        EXPECT_EQ(w.lblTitulo()->text(), QStringLiteral("Opções Adicionais"));
        EXPECT_EQ(w.grpSituacao()->isVisible(), c.filtro);
        EXPECT_TRUE(w.grpSituacao()->rdgAtivo()->isChecked());
        EXPECT_EQ(w.cbxCampoChave()->Valor(), QStringLiteral("0"));
        EXPECT_TRUE(w.imgDica()->toolTip().startsWith(QStringLiteral("Campo Chave|Selecione o campo chave")));
        // Concluir is off here and comes on at the last page, where Proximo goes off in turn.
        EXPECT_FALSE(w.btnConcluir()->isEnabled());
        w.btnProximo()->click();
        EXPECT_EQ(w.lblDescricao()->text(), QStringLiteral("Clique em Concluir para iniciar o processo"));
        EXPECT_TRUE(w.btnConcluir()->isEnabled());
        EXPECT_FALSE(w.btnProximo()->isEnabled());
        w.btnVoltar()->click();
        w.btnVoltar()->click();
        EXPECT_EQ(w.PaginaAtual(), 0);
        w.btnCancelar()->click();
        EXPECT_TRUE(w.isHidden());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
}

TEST_F(FrmComparaTest, TheFieldComparisonSaysItsTotalsOpensTheListAndCloses)
{
    kvtest::TMessageRecorder caixas;
    // The list opens modally, so something has to close it or the click on Concluir would not
    // return; vistas then tells which windows appeared.
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    // The one without a counterpart is cancelled: "Ativos" leaves it out.
    Exec(QStringLiteral("update Beneficiario set SITUACAO = '3' where BENEFICIARIOID = 4"));
    TfrmCompara w{kPar};
    w.show();
    IrParaConcluir(w, false);
    w.btnConcluir()->click();
    // The totals count beneficiaries, not critiques: 1 has two critiques and 3 has one, yet the
    // total with error is 2. Beneficiary 2 agrees and 4 is left out, which makes 3 in all.
    EXPECT_EQ(Textos(caixas), QStringList{QStringLiteral(
                                  "Resultado da validação de divergências de campos: Total Beneficiários: 3\r\n"
                                  "Total com erro: 2\r\nTotal sem erro: 1\r\nTotal não encontrado: 0\r\n\r\n"
                                  "Será aberta uma janela para a verificação das divergências")});
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroBeneficiario")});
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              (QStringList{"1|9803|Na OPS: ANA SILVA     Na ANS: ANA SOUZA",
                           "1|9804|Na OPS: 01/02/1980     Na ANS: 02/02/1980", "3|9804|Na OPS:      Na ANS: 01/02/1980"}));
    EXPECT_EQ(Marcados(QStringLiteral("Beneficiario")), (QStringList{"1", "3"}));
    ASSERT_TRUE(w.Resultado().has_value());
    EXPECT_TRUE(w.Resultado()->Divergente);
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FrmComparaTest, TheListOfDivergencesHoldsTheDivergentBeneficiariesOnly)
{
    // As an import leaves a register: every row marked. Three hundred pairs agree, one differs;
    // a cancelled row outside the "Ativos" comparison is marked too.
    const QString colunas = QStringLiteral("BENEFICIARIOID, ID_OPERADORA, CCO, ID_BENEFICIARIO, NOME, SITUACAO, TEMERRO");
    // Ids from 101 to 400 here and from 1001 to 1300 in the other register, with equal CCO, code,
    // name and situation, so the pairs start without a divergence.
    InserirNumerados(QStringLiteral("Beneficiario"), colunas,
                     QStringLiteral("100 + N, '%1', 'X' || lpad(N, 11, '0'), 'X' || N, 'IGUAL ' || N, '1', 'S'").arg(kOperadora),
                     300);
    InserirNumerados(QStringLiteral("Beneficiario_ANS"), colunas,
                     QStringLiteral("1000 + N, '%1', 'X' || lpad(N, 11, '0'), 'X' || N, 'IGUAL ' || N, '1', 'S'").arg(kOperadora),
                     300);
    // 1150 is N = 150, whose partner in the operator's register is 250.
    Exec(QStringLiteral("update Beneficiario_ANS set NOME = 'OUTRO NOME' where BENEFICIARIOID = 1150"));
    Exec(QStringLiteral("update Beneficiario set SITUACAO = '3' where BENEFICIARIOID = 4"));
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S'"));
    Exec(QStringLiteral("update Beneficiario_ANS set TEMERRO = 'S'"));

    kvtest::TMessageRecorder caixas;
    // No list can have this total, so a list that never opened is told apart from an empty one.
    int naLista = -1;
    QTimer lerLista;
    // Fires while the click on Concluir is still waiting for the modal list. The total is read
    // before reject closes the list, and the checks on name and visibility pass over other modal
    // windows and a list not yet shown.
    QObject::connect(&lerLista, &QTimer::timeout, [&] {
        auto* lista = qobject_cast<TfrmGenericErro*>(QApplication::activeModalWidget());
        if (lista && lista->objectName() == QLatin1String("frmErroBeneficiario") && lista->isVisible()) {
            naLista = lista->Total();
            lista->reject();
        }
    });
    lerLista.start(5);
    TfrmCompara w{kPar};
    w.show();
    IrParaConcluir(w, false);
    w.btnConcluir()->click();
    lerLista.stop();
    ASSERT_EQ(caixas.requests.size(), 1);
    // The 300 added rows plus 1, 2 and 3 make 303, since 4 is cancelled. The three with error are
    // 1, 3 and 250.
    EXPECT_TRUE(caixas.requests.first().text.startsWith(QStringLiteral("Total Beneficiários: 303\r\nTotal com erro: 3\r\n")))
        << caixas.requests.first().text.toStdString();
    EXPECT_EQ(naLista, 3);
    // The S is gone from the rows that agree, and also from 4, which was not compared; otherwise
    // the list would show it as divergent.
    EXPECT_EQ(Marcados(QStringLiteral("Beneficiario")), (QStringList{"1", "3", "250"}));
    // The regulator's copy was not compared: its marks are its own business.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario_ANS where TEMERRO = 'S'")).toInt(), 305);
}

TEST_F(FrmComparaTest, ThePartialFieldComparisonWithoutDivergenceSaysSo)
{
    kvtest::TMessageRecorder caixas;
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    TfrmCompara w{kPar};
    w.SetTipoValidacao(tvParcial);
    w.SetOrigemBeneficiario(obOPS);
    // Beneficiary 2 is the one whose fields agree in both registers, so the run ends without a
    // critique.
    w.SetBeneficiarioID(2);
    w.show();
    EXPECT_EQ(w.TipoValidacao(), tvParcial);
    IrParaConcluir(w, false);
    w.btnConcluir()->click();
    EXPECT_EQ(Textos(caixas), QStringList{QStringLiteral("Comparação Concluída: Não foi encontrada nenhuma divergência "
                                                         "de campo entre a Operadora e o Arquivo de Conferência")});
    EXPECT_TRUE(listas.vistas.isEmpty());
    EXPECT_TRUE(Criticas(QStringLiteral("BeneficiarioErro")).isEmpty());
    // A finished comparison has a result even when nothing differs; Divergente separates the two
    // outcomes, while an empty Resultado is what a cancel leaves.
    ASSERT_TRUE(w.Resultado().has_value());
    EXPECT_FALSE(w.Resultado()->Divergente);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FrmComparaTest, TheSituationComparisonByCodeOpensTheListOfTheOperatorRegister)
{
    kvtest::TMessageRecorder caixas;
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    TfrmCompara w{kPar};
    // Paired by CCO, CAIO would have no counterpart.
    Exec(QStringLiteral("update Beneficiario_ANS set CCO = '000000000099' where BENEFICIARIOID = 13"));
    // The situation comparison is of the operator register whatever the opener's register.
    w.SetOrigemBeneficiario(obANS);
    w.show();
    IrParaConcluir(w, true, QStringLiteral("1"));
    w.btnConcluir()->click();
    // Unlike the comparison of fields, this one shows no totals box and goes straight to the list.
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroBeneficiario")});
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              QStringList{"3|9833|Operadora: Ativo     Arquivo de Conferência: Cancelado"});
    EXPECT_TRUE(Criticas(QStringLiteral("BeneficiarioANSErro")).isEmpty());
    EXPECT_EQ(Marcados(QStringLiteral("Beneficiario")), QStringList{"3"});
    ASSERT_TRUE(w.Resultado().has_value());
    EXPECT_TRUE(w.Resultado()->Divergente);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FrmComparaTest, ACancelHalfwayChangesNothingShowsNoListAndKeepsTheWizard)
{
    // Enough rows for a notification in the middle of the walk; every one of them divergent.
    InserirNumerados(QStringLiteral("Beneficiario"), QStringLiteral("BENEFICIARIOID, ID_OPERADORA, CCO, ID_BENEFICIARIO, NOME, SITUACAO, TEMERRO"),
                     QStringLiteral("100 + N, '%1', 'X' || lpad(N, 11, '0'), 'X' || N, 'OPS ' || N, '1', 'N'").arg(kOperadora),
                     650);
    // Both the name and the situation differ from the operator's rows (ANS against OPS, 3 against
    // 1), so either comparison in the loop below has critiques to write.
    InserirNumerados(QStringLiteral("Beneficiario_ANS"), QStringLiteral("BENEFICIARIOID, ID_OPERADORA, CCO, ID_BENEFICIARIO, NOME, SITUACAO, TEMERRO"),
                     QStringLiteral("1000 + N, '%1', 'X' || lpad(N, 11, '0'), 'X' || N, 'ANS ' || N, '3', 'N'").arg(kOperadora),
                     650);
    // A mark from before the run, which must still be the only one after the cancel in both
    // passes.
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S' where BENEFICIARIOID = 2"));
    // The comparison runs as a job: each critique takes the engine a while here, so that the
    // window's thread sees the walk in its middle.
    Exec(QStringLiteral("create trigger T_TESTE_LENTO for BeneficiarioErro before insert as declare i integer = 0; "
                        "begin while (i < 20000) do i = i + 1; end"));
    for (const bool situacao : {false, true}) {
        SCOPED_TRACE(situacao ? "situacao" : "campos");
        // Answers yes to the question that the cancel brings up. It hides the outer recorder of
        // the same name, so each pass counts its own boxes.
        kvtest::TMessageRecorder caixas(KVMB::IDYES);
        TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
        TfrmCompara w{kPar};
        w.show();
        IrParaConcluir(w, situacao);
        w.grpSituacao()->rdgTodos()->setChecked(true);
        int posicao = -1;
        QTimer cancelar;
        // Cancels only once the progress is above zero, so the walk has begun. posicao is also the
        // guard against a second cancel: it is set before the click, because the timer can tick
        // again while the question is being handled. Its value is kept for the range checks below.
        QObject::connect(&cancelar, &QTimer::timeout, [&] {
            TKVFrmProgress* p = progressoDe(w);
            if (posicao < 0 && p && p->ProgressBar()->value() > 0) {
                posicao = p->ProgressBar()->value();
                p->btnCancel()->click();
            }
        });
        cancelar.start(0);
        w.btnConcluir()->click();
        cancelar.stop();
        EXPECT_GT(posicao, 0);
        EXPECT_LT(posicao, 650);
        EXPECT_EQ(Textos(caixas).size(), 2); // the question and "Processo cancelado pelo usuário."
        EXPECT_TRUE(listas.vistas.isEmpty());
        // This critique was there before the run, so finding it alone means that neither the
        // clearing nor the new critiques lasted. The second pass relies on that too, as it starts
        // from the same rows.
        EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || '|' || ERROID from BeneficiarioErro")),
                  QVariantList{QStringLiteral("2|1001")});
        EXPECT_EQ(Marcados(QStringLiteral("Beneficiario")), QStringList{"2"});
        // With no result the wizard stays open with its buttons on, so the user can start again or
        // leave.
        EXPECT_FALSE(w.Resultado().has_value());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.btnConcluir()->isEnabled());
        EXPECT_TRUE(w.btnCancelar()->isEnabled());
    }
}

TEST_F(FrmComparaTest, NeitherASecondStartNorACloseIsTakenDuringTheRun)
{
    kvtest::TMessageRecorder caixas;
    TFechaJanelasModais listas({QStringLiteral("frmErroBeneficiario")});
    TfrmCompara w{kPar};
    w.show();
    QApplication::setActiveWindow(&w);
    IrParaConcluir(w, false);
    bool tentou = false;
    bool abertaDurante = false;
    QTimer tentar;
    QObject::connect(&tentar, &QTimer::timeout, [&] {
        // Finding the progress window is the sign that the run has begun. tentou is set before the
        // attempts, so a later tick cannot repeat them.
        if (tentou || !progressoDe(w))
            return;
        tentou = true;
        w.btnConcluir()->setEnabled(true); // as a click queued before the buttons went grey
        w.btnConcluir()->click();
        // Qt ignores click() on a disabled button, so this one too is enabled by force to let the
        // request reach the wizard.
        w.btnCancelar()->setEnabled(true);
        w.btnCancelar()->click();
        QTest::keyClick(&w, Qt::Key_Escape);
        // Neither call goes through a button, so greyed buttons alone would not stop them; the
        // wizard itself has to refuse while the run is on.
        w.reject();
        w.close();
        abertaDurante = w.isVisible();
    });
    tentar.start(0);
    w.btnConcluir()->click();
    tentar.stop();
    EXPECT_TRUE(tentou);
    EXPECT_TRUE(abertaDurante);
    // One comparison: one totals box, one list.
    EXPECT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(listas.vistas.size(), 1);
    // Accepted shows that the attempts to reject left no trace in the final result.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FrmComparaTest, TheMainWindowCommandOpensItWithItsRequest)
{
    // Both start with values other than the requested ones, so the checks at the end fail unless
    // the callback ran and read them from the window.
    TTipoValidacao tipo = tvParcial;
    TOrigemBeneficiario origem = obANS;
    // Set up before Executar, which does not return while the dialog is open; the callback reads
    // the request and then closes the dialog with Cancelar.
    kvtest::WhenModal([&](QWidget* janela) {
        auto* w = qobject_cast<TfrmCompara*>(janela);
        ASSERT_NE(w, nullptr);
        tipo = w->TipoValidacao();
        origem = w->OrigemBeneficiario();
        w->btnCancelar()->click();
    });
    // Cancelled: no comparison ran, nothing to tell.
    EXPECT_FALSE(TfrmCompara::Executar(nullptr, {kPar, tvTotal, obOPS, 0}).has_value());
    EXPECT_EQ(tipo, tvTotal);
    EXPECT_EQ(origem, obOPS);
}
