/*
 * Tests the screen that crosses movements with their validation critiques in two directions: one
 * tab goes from a movement to its critiques, the other from a critique code to the movements that
 * have it. The fixture places two movements in the working period and a third in another one,
 * whose critique would change the totals if it leaked in. Locating and printing depend on services
 * installed before the form opens. Modal windows are handled by a callback armed beforehand,
 * because the call that opens them does not return until they close.
 */
#include "Frm.ErroMovimento.h"

#include "../CriticasTestSupport.h"
#include "Frm.ResumoProcess.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KVScreenTestSupport.h"
#include "SIB.Telas.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

namespace {

// The locate dialog as the list pages install it: it moves the grid it is given and accepts.
class TLocalizaFalso : public ILocalizacaoBeneficiario
{
public:
    bool Localizar(QWidget* dono, QAbstractItemView* grade) override
    {
        // The owner is recorded even when there is no grid, so a test can tell a call without a
        // grid from no call at all.
        donos << dono;
        if (!grade)
            return false;
        // Jumps to the second row whatever was focused, so the model needs at least two rows; with
        // fewer the index is invalid and no row ends up current.
        grade->setCurrentIndex(grade->model()->index(1, 0));
        return true;
    }
    QList<QWidget*> donos;
};

class FrmErroMovimentoTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        CriticasDatabaseTest::SetUp();
        // Movement 3 belongs to 202402, so that period gets its own operator row. Within the
        // working pair there remain four critiques: three on movement 1 (one error, two warnings)
        // and one warning on movement 2.
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
        InsertMovimento(1, QStringLiteral("1"),
                        {{"NOME", "ANA"}, {"CPF", "12345678909"}, {"CCO", "000000000001"}, {"ID_BENEFICIARIO", "B1"}});
        InsertMovimento(2, QStringLiteral("2"), {{"NOME", "BIA"}});
        InsertMovimento(3, QStringLiteral("1"), {{"NOME", "OUTRA COMPETENCIA"}, {"ID_TRIMESTRE", "202402"}});
        CriticaMovimento(1, 1, "0101", "", "Erro", "ANA");
        CriticaMovimento(2, 1, "0102", "ANA X", "Aviso", "ANA");
        CriticaMovimento(3, 1, "0201", "31/02/1990", "Aviso", "ANA");
        CriticaMovimento(4, 2, "0102", "BIA", "Aviso", "BIA");
        CriticaMovimento(5, 3, "0101", "", "Erro", "OUTRA COMPETENCIA");
    }
    void TearDown() override
    {
        // Both registrations are global. Without this, the test that expects locating and printing
        // to be disabled would depend on which tests ran before it.
        TKVClassRegistry::Instalar<ILocalizacaoBeneficiario>(nullptr);
        TKVImpressao::Remover(TfrmErroMovimento::RelatorioMovimentos());
        kvtest::FlushDeletes();
        CriticasDatabaseTest::TearDown();
    }
    static QString texto(const QAbstractItemModel* m, int linha, int coluna)
    {
        // Goes through the display role, so it returns what the grid paints ("01.01"), whereas
        // Valor() returns the stored field ("0101").
        return m->data(m->index(linha, coluna)).toString();
    }
};

} // namespace

TEST_F(FrmErroMovimentoTest, ListsTheMovementsAndTheCritiquesOfTheFocusedOne)
{
    auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Erros de Validação"));
    EXPECT_EQ(form->Abas()->tabText(0), QStringLiteral("Movimento x Erro"));
    EXPECT_EQ(form->Abas()->tabText(1), QStringLiteral("Erro x Movimento"));
    // The other competence's movement is not listed.
    ASSERT_EQ(form->ModeloLista()->rowCount(), 2);
    EXPECT_EQ(form->lblTotal()->text(), QStringLiteral("Total : 2"));
    EXPECT_EQ(form->ModeloLista()->Valor(0, QStringLiteral("nome")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(form->ModeloLista()->Valor(0, QStringLiteral("Procedimento")).toString(), QStringLiteral("Inclusão"));
    EXPECT_EQ(form->ModeloLista()->Valor(1, QStringLiteral("Procedimento")).toString(), QStringLiteral("Retificação"));
    // Nothing was clicked: opening the form already focuses the first row, which is why the
    // critiques checked next are ANA's.
    EXPECT_EQ(form->LinhaAtual(), 0);

    const TKVMemTableModel* d = form->ModeloDescricao();
    ASSERT_EQ(d->rowCount(), 3);
    EXPECT_EQ(texto(d, 0, 1), QStringLiteral("01.01"));
    const QString campo = QStringLiteral("DescricaoCampo");
    // The second line is the field's label followed by the rejected content. With empty content
    // the label stays, including its trailing space.
    EXPECT_EQ(d->Valor(0, campo).toString(), QStringLiteral("Nome de beneficiário é obrigatório\r\nNome: "));
    EXPECT_EQ(d->Valor(1, campo).toString(), QStringLiteral("Nome de beneficiário inválido\r\nNome: ANA X"));
    EXPECT_EQ(d->Valor(2, campo).toString(), QStringLiteral("Data de nascimento é obrigatória\r\nData Nascimento: 31/02/1990"));
    // Shown on two lines.
    EXPECT_EQ(texto(d, 1, 2), QStringLiteral("Nome de beneficiário inválido\nNome: ANA X"));
    EXPECT_FALSE(d->data(d->index(0, 0), Qt::DecorationRole).isNull());
    EXPECT_EQ(form->lblQtdErro()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("2"));

    // The counts start again for each movement.
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(1, 0));
    // The pointer taken before the focus moved is still used here: the form must refill the same
    // model, not replace it. If the counters added up instead of restarting, they would read 1 and
    // 3 here, and 2 and 5 after going back to the first row.
    EXPECT_EQ(d->rowCount(), 1);
    EXPECT_EQ(form->lblQtdErro()->text(), QStringLiteral("0"));
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("1"));
    form->grdLista()->setCurrentIndex(form->ModeloLista()->index(0, 0));
    EXPECT_EQ(form->lblQtdErro()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lblQtdAviso()->text(), QStringLiteral("2"));
}

TEST_F(FrmErroMovimentoTest, CodesTabListsTheMovementsOfTheFocusedCode)
{
    auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
    form->show();
    // The codes are read when their tab is selected, not when the form opens, so the model is
    // empty until then.
    EXPECT_EQ(form->ModeloCodigos()->rowCount(), 0);
    form->Abas()->setCurrentIndex(1);
    const TKVTabelaModel* codigos = form->ModeloCodigos();
    ASSERT_EQ(codigos->rowCount(), 3);
    EXPECT_EQ(codigos->Valor(0, QStringLiteral("erroid")).toString(), QStringLiteral("0101"));
    EXPECT_EQ(codigos->data(codigos->index(0, 1)).toString(), QStringLiteral("01.01"));
    EXPECT_EQ(form->lblQtdCodigosErro()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->lblQtdCodigosAviso()->text(), QStringLiteral("2"));
    // The first code is focused as the tab loads. Movement 3 also has a 0101 critique, so a list
    // that ignored the period would show 2.
    EXPECT_EQ(form->ModeloMovimentos()->rowCount(), 1);
    EXPECT_EQ(form->lblTotalMovimentos()->text(), QStringLiteral("Total: 1"));
    // Code 0102 was given to movements 1 and 2, so focusing it must list ANA and BIA.
    form->grdCodigos()->setCurrentIndex(codigos->index(1, 0));
    EXPECT_EQ(codigos->Valor(1, QStringLiteral("erroid")).toString(), QStringLiteral("0102"));
    ASSERT_EQ(form->ModeloMovimentos()->rowCount(), 2);
    EXPECT_EQ(form->ModeloMovimentos()->Valor(1, QStringLiteral("nome")).toString(), QStringLiteral("BIA"));
    EXPECT_EQ(form->lblTotalMovimentos()->text(), QStringLiteral("Total: 2"));
}

TEST_F(FrmErroMovimentoTest, OneMovementOnly)
{
    // The second member of the request is the movement id; the other tests leave it out and get
    // the whole period.
    auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar, 2}, nullptr);
    form->show();
    ASSERT_EQ(form->ModeloLista()->rowCount(), 1);
    EXPECT_EQ(form->ModeloLista()->Valor(0, QStringLiteral("MovimentoID")).toInt(), 2);
    EXPECT_EQ(form->lblTotal()->text(), QStringLiteral("Total : 1"));
    // Opened for one movement, the list holds that one only.
    int total = -1;
    // Both values start at -1, which no real count can equal, so a callback that never ran shows
    // up in the final checks. They are copied out because the window belongs to Executar and is
    // read only while it is open.
    int criticas = -1;
    kvtest::WhenModal([&](QWidget* w) {
        auto* lista = qobject_cast<TfrmErroMovimento*>(w);
        ASSERT_NE(lista, nullptr);
        total = lista->Total();
        criticas = lista->ModeloDescricao()->rowCount();
        // Closing from inside the callback is what lets Executar return; the assertion above
        // leaves only the lambda, not the test.
        lista->actFechar()->trigger();
    });
    TfrmErroMovimento::Executar(nullptr, {kPar, 1});
    EXPECT_EQ(total, 1);
    EXPECT_EQ(criticas, 3);
}

TEST_F(FrmErroMovimentoTest, LocateAndPrintOnlyWhileInstalled)
{
    {
        auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
        form->show();
        EXPECT_FALSE(form->actLocalizar()->isEnabled());
        EXPECT_EQ(form->actLocalizar()->toolTip(), TKVClassRegistry::MensagemIndisponivel());
        EXPECT_FALSE(form->actImprimir()->isEnabled());
        // Calling the method directly, past the disabled action, must also leave the focus where
        // it was.
        form->Localizar();
        EXPECT_EQ(form->LinhaAtual(), 0);
    }
    auto localizacao = std::make_shared<TLocalizaFalso>();
    TKVClassRegistry::Instalar<ILocalizacaoBeneficiario>(localizacao);
    QList<TKVPedidoImpressao> pedidos;
    TKVImpressao::Registrar(TfrmErroMovimento::RelatorioMovimentos(),
                            [&pedidos](const TKVPedidoImpressao& p) { pedidos << p; });
    auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
    form->show();
    ASSERT_TRUE(form->actLocalizar()->isEnabled());
    form->actLocalizar()->trigger();
    // The row found is the focused one, and its critiques are shown.
    EXPECT_EQ(localizacao->donos, QList<QWidget*>{form.get()});
    EXPECT_EQ(form->LinhaAtual(), 1);
    EXPECT_EQ(form->ModeloDescricao()->rowCount(), 1);
    ASSERT_TRUE(form->actImprimir()->isEnabled());
    // Only the movements report was registered, so the codes report's action stays disabled: each
    // action follows its own registration.
    EXPECT_FALSE(form->actImprimirCodigos()->isEnabled());
    form->actImprimir()->trigger();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).Dono, form.get());
    // -1 is what the report receives when the list was opened without a movement id.
    EXPECT_EQ(pedidos.at(0).Parametros.value(QStringLiteral("MovimentoID")).toInt(), -1);
}

TEST_F(FrmErroMovimentoTest, SummaryOfTheCritiquesAndClose)
{
    auto form = std::make_unique<TfrmErroMovimento>(TfrmErroMovimento::TPedido{kPar}, nullptr);
    form->show();
    QStringList linhas;
    bool negrito = false;
    kvtest::WhenModal([&](QWidget* w) {
        auto* resumo = qobject_cast<TfrmResumoProcess*>(w);
        // If another window turns up, nothing is collected and the comparison of the lines below
        // fails.
        if (!resumo)
            return;
        EXPECT_EQ(resumo->windowTitle(), QStringLiteral("Resumo dos Erros"));
        const TKVMemTableModel* m = resumo->Modelo();
        for (int r = 0; r < m->rowCount(); ++r)
            linhas << QStringList{texto(m, r, 1), texto(m, r, 3), texto(m, r, 4)}.join(QLatin1Char('|'));
        // The last row is the total, expected in bold.
        negrito = m->data(m->index(m->rowCount() - 1, 2), Qt::FontRole).value<QFont>().bold();
        resumo->close();
    });
    form->actResumo()->trigger();
    // Numbers in the Brazilian way.
    EXPECT_EQ(linhas, (QStringList{"01.01|1|25,00", "01.02|2|50,00", "02.01|1|25,00", "|4|100,00"}));
    EXPECT_TRUE(negrito);

    // A QPointer turns null if the dialog is destroyed, so it does not dangle should closing the
    // window also delete it.
    QPointer<TfrmErroMovimento> fechada = new TfrmErroMovimento(TfrmErroMovimento::TPedido{kPar}, nullptr);
    int resultado = -1;
    kvtest::WhenModal([&](QWidget*) { fechada->actFechar()->trigger(); });
    resultado = fechada->exec();
    // The close action has to end the dialog as accepted; rejecting it would return
    // QDialog::Rejected.
    EXPECT_EQ(resultado, QDialog::Accepted);
}
