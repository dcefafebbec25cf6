/*
 * Clicks through the report dialogs on a test database and checks what they hand over for
 * printing. While a TImpressos object lives, it stands in for the preview: a click on OK lays the
 * report out at once and adds its page texts and options to Lista. So a test creates it before the
 * first click and reads Lista afterwards. Refusals take another path, through message boxes, which
 * a TMessageRecorder collects. The fixture gives the operator's row the name and CNPJ that the
 * reports print in their header.
 */
#include "Beneficiario.List.View.h"
#include "Frm.RelBeneficiario.h"
#include "Frm.RelPlano.h"
#include "Frm.RelatorioDemonstrativo.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVListaTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "Rpt.Imprimir.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// What the dialogs handed to the preview: each report's page texts, its orientation, its
// file name and whether it mails.
struct TImpressos
{
    struct TImpresso
    {
        QList<QStringList> Paginas;
        bool Paisagem = false;
        QString NomeArquivo;
        bool ComConta = false;
        // True when either dialog button was enabled at the moment of printing. It stays true if
        // Dialogo was not set, so a test that expects false also fails when it forgot to name its
        // dialog.
        bool BotoesLigados = true;
    };
    QList<TImpresso> Lista;
    // Not owned. It is read inside the handler, during a click, so it must point at a live dialog
    // or be null by then.
    QWidget* Dialogo = nullptr;

    TImpressos()
    {
        // The handler captures this object's address, so a TImpressos must stay where it was
        // built: a copy or a move would leave the handler filling the old one.
        TRptImpressao::SetHandler([this](TKVReportDefinition& def, const QString& nome, bool conta) {
            TImpresso i;
            TKVReportDocument doc(def);
            // The pages exist in the spool only after Prepare, so it comes before PageCount and
            // ReadPage.
            doc.Prepare();
            for (int p = 0; p < doc.Spool()->PageCount(); ++p)
                i.Paginas << doc.Spool()->ReadPage(p).TextLines(doc.Spool()->Context(p));
            i.Paisagem = def.Page.Orientation == TKVReportOrientation::roLandscape;
            i.NomeArquivo = nome;
            i.ComConta = conta;
            // The buttons can only be observed here, in the middle of the click: before and after
            // it they are enabled again.
            if (auto* d = qobject_cast<TKVfrmDialog*>(Dialogo))
                i.BotoesLigados = d->btnOK()->isEnabled() || d->btnCancel()->isEnabled();
            Lista << i;
        });
    }
    // An empty handler replaces the lambda, which would otherwise be called on a destroyed object
    // by a later print.
    ~TImpressos() { TRptImpressao::SetHandler({}); }
};

class FrmRelatorios : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        // The reports' header reads the working pair's row.
        Exec(QStringLiteral("update Operadora set NOME = ?, CNPJ = ? where ID_OPERADORA = ? and ID_TRIMESTRE = ?"),
             {QStringLiteral("Saúde D'Ávila"), QStringLiteral("12345678000190"), kOperadora, kTrimestre});
        kvlista::GarantirIndices();
    }
};

} // namespace

TEST_F(FrmRelatorios, BeneficiaryPagePrintsItsWholeFilteredListInEitherLayout)
{
    // 1200 rows are more than the 1000 the grid loads at a time, so a report made from the loaded
    // rows alone would come out 200 short.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1200, kOperadora);
    TBeneficiarioListView page(kPar, obOPS);
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarContagem(page));
    QAction* imprimir = page.Acao(TBeneficiarioListView::TAcao::Imprimir);
    ASSERT_TRUE(imprimir->isEnabled());
    TImpressos impressos;
    kvtest::TMessageRecorder boxes;
    // Registered before the trigger, which runs the dialog modally and comes back only once it has
    // closed.
    kvtest::WhenModal([&](QWidget* w) {
        auto* dialogo = qobject_cast<TFrmRelBeneficiario*>(w);
        ASSERT_NE(dialogo, nullptr);
        impressos.Dialogo = dialogo;
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Relatório Beneficiário"));
        EXPECT_TRUE(dialogo->rdbRelatorioSintetico()->isChecked());
        dialogo->btnOK()->click();
        // The dialog stays open for another one.
        EXPECT_TRUE(dialogo->isVisible());
        dialogo->rdbRelatorioAnalitico()->setChecked(true);
        dialogo->btnOK()->click();
        EXPECT_TRUE(dialogo->btnOK()->isEnabled());
        EXPECT_TRUE(dialogo->btnCancel()->isEnabled());
        // Ends the modal loop; without it the trigger below would not return.
        dialogo->btnCancel()->click();
    });
    imprimir->trigger();
    // One entry for each click on OK, in click order: index 0 is the Sintético layout, index 1 the
    // Analítico.
    ASSERT_EQ(impressos.Lista.size(), 2);
    EXPECT_TRUE(boxes.requests.isEmpty());
    for (const auto& i : impressos.Lista) {
        EXPECT_FALSE(i.BotoesLigados);
        EXPECT_TRUE(i.ComConta);
        EXPECT_EQ(i.NomeArquivo, QStringLiteral("Relatório Beneficiário"));
        int linhas = 0;
        // The match is case sensitive, so the column heading "Nome" is not counted as a row.
        for (const QStringList& p : i.Paginas)
            for (const QString& l : p)
                if (l.contains(QStringLiteral("NOME 0")))
                    ++linhas;
        // Every row, not the grid's page of 1000.
        EXPECT_EQ(linhas, 1200);
    }
    // Contains on a string list compares whole lines, so each heading must match its layout's
    // columns exactly, not just in part.
    EXPECT_TRUE(impressos.Lista.at(0).Paginas.at(0).contains(QStringLiteral("Código Beneficiário | CCO | Nome | CPF | CNS")));
    EXPECT_TRUE(impressos.Lista.at(1).Paginas.at(0).contains(QStringLiteral("Código Beneficiário | Nome | CPF")));
}

// "(Todos)" is ticked exactly when the five kinds are: unticking one unticks it and leaves the
// others ticked.
TEST_F(FrmRelatorios, StatementTodosShowsWhetherEveryKindIsTicked)
{
    TfrmRelatorioDemonstrativo dialogo{kPar};
    const QList<QCheckBox*> tipos = {dialogo.chkInclusao(), dialogo.chkRetificacao(), dialogo.chkMudancaContratual(),
                                     dialogo.chkCancelamento(), dialogo.chkReativacao()};
    EXPECT_TRUE(dialogo.chbMarcar()->isChecked());
    dialogo.chkRetificacao()->click();
    EXPECT_FALSE(dialogo.chbMarcar()->isChecked());
    for (QCheckBox* c : tipos)
        EXPECT_EQ(c->isChecked(), c != dialogo.chkRetificacao());
    dialogo.chkRetificacao()->click();
    EXPECT_TRUE(dialogo.chbMarcar()->isChecked());
    dialogo.chbMarcar()->click();
    for (QCheckBox* c : tipos)
        EXPECT_FALSE(c->isChecked());
    for (QCheckBox* c : tipos) {
        EXPECT_FALSE(dialogo.chbMarcar()->isChecked());
        c->click();
    }
    EXPECT_TRUE(dialogo.chbMarcar()->isChecked());
}

TEST_F(FrmRelatorios, StatementDialogChecksTheKindsAndPrintsLandscape)
{
    // Two movements of different kinds: ANA's "4" is printed as Cancelamento, while BIA's "1" must
    // be left out when only that kind is ticked.
    InsertMovimento(1, QStringLiteral("4"), {{"NOME", "ANA"}, {"CCO", "000000000001"}});
    InsertMovimento(2, QStringLiteral("1"), {{"NOME", "BIA"}});
    TImpressos impressos;
    kvtest::TMessageRecorder boxes;
    TfrmRelatorioDemonstrativo dialogo{kPar};
    impressos.Dialogo = &dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Relatório - Demonstrativo do Período"));
    EXPECT_TRUE(dialogo.rbnProcedimentoNome()->isChecked());
    // Set from code and not clicked: the five kinds must follow that change as well.
    dialogo.chbMarcar()->setChecked(false);
    for (QCheckBox* c : {dialogo.chkInclusao(), dialogo.chkRetificacao(), dialogo.chkMudancaContratual(),
                         dialogo.chkCancelamento(), dialogo.chkReativacao()})
        EXPECT_FALSE(c->isChecked());
    // With no kind ticked, OK shows one warning, prints nothing and leaves the dialog usable for
    // another try.
    dialogo.btnOK()->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Selecione o(s) Tipo(s) de Procedimento(s)."));
    EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(impressos.Lista.isEmpty());
    EXPECT_TRUE(dialogo.btnOK()->isEnabled());

    dialogo.chkCancelamento()->setChecked(true);
    dialogo.btnOK()->click();
    // One entry after two clicks on OK, as the refused click recorded nothing.
    ASSERT_EQ(impressos.Lista.size(), 1);
    EXPECT_TRUE(impressos.Lista.at(0).Paisagem);
    EXPECT_FALSE(impressos.Lista.at(0).ComConta);
    // The lines are joined so that contains looks for a part of the text; on the list itself it
    // would want the whole line.
    const QString texto = impressos.Lista.at(0).Paginas.at(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cancelamento | 000000000001 | ANA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("BIA")));
    EXPECT_TRUE(dialogo.btnOK()->isEnabled());
}

TEST_F(FrmRelatorios, StatementMenuCommandReusesTheOpenDialog)
{
    auto* primeiro = KVWindows::ShowForm<TfrmRelatorioDemonstrativo>(false, kPar);
    auto* segundo = KVWindows::ShowForm<TfrmRelatorioDemonstrativo>(false, kPar);
    EXPECT_EQ(primeiro, segundo);
    // Both pointers are the same dialog, so it is deleted once.
    delete primeiro;
}

TEST_F(FrmRelatorios, PlanDialogPrintsTheTypesTicked)
{
    // One plan of each type, so that a filter by type leaves exactly one of them out. The contract
    // type 3 is expected in print as "Coletivo por Adesão".
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "A1"}, {"ID_TIPO_CONTRATACAO", 3}});
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "RPS"}, {"ID_PLANO", "9"}, {"ID_TIPO_CONTRATACAO", 1}});
    TImpressos impressos;
    kvtest::TMessageRecorder boxes;
    TfrmRelPlano dialogo{kPar};
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Relatório Plano"));
    dialogo.chkRPS()->setChecked(false);
    dialogo.chkSCPA()->setChecked(false);
    dialogo.btnOK()->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Você deve marcar ao menos uma opção."));
    dialogo.chkSCPA()->setChecked(true);
    dialogo.btnOK()->click();
    // With a single type ticked the field holds that type's name; with both ticked, as at the end
    // of this test, it is empty.
    EXPECT_EQ(dialogo.FTipoPlano, QStringLiteral("SCPA"));
    ASSERT_EQ(impressos.Lista.size(), 1);
    const QStringList pagina = impressos.Lista.at(0).Paginas.at(0);
    EXPECT_TRUE(pagina.contains(QStringLiteral("SCPA | A1 | Coletivo por Adesão")));
    // The bar after RPS aims at the first column of a plan's row, so the letters RPS elsewhere on
    // the page would not fail the check.
    EXPECT_FALSE(pagina.join(QLatin1Char('\n')).contains(QStringLiteral("RPS |")));
    EXPECT_TRUE(impressos.Lista.at(0).ComConta);
    dialogo.chkRPS()->setChecked(true);
    dialogo.btnOK()->click();
    EXPECT_TRUE(dialogo.FTipoPlano.isEmpty());
}
