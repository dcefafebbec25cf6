/*
 * Drives the movement list page, the forms it opens and the bulk deletion dialog against a working
 * database, then compares what they show with what the tables hold. Tests seed rows, open a form
 * directly with Abrir or through a page action, and answer message boxes and alert lists through
 * recorders. Page reads have to be waited for with EsperarLeitura before the model or counter is
 * checked. Handlers for modal windows must be armed before the action that opens them.
 */
#include "Movimento.List.View.h"

#include "KVTestJanelas.h"
#include "Frm.ExcluiTodoMovimento.h"
#include "Frm.MovimentoCCO.h"
#include "Frm.MovimentoInclusaoRetificacao.h"
#include "KV.DateEdit.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.AlertList.h"
#include "EdicaoTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVListaTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

// Adds seeding helpers for the critique table and the beneficiary copy to the working database
// fixture, plus the recorder that answers message boxes in each test.
class MovimentoTelasTest : public KVWorkingDatabaseTest
{
protected:
    // Error code and alert type are fixed because the tests only look at which critique rows
    // survive a deletion.
    void Critica(int erroId, int movimentoId)
    {
        Exec(QStringLiteral("INSERT INTO MovimentoErro (MovimentoErroID, MovimentoID, ErroID, TipoAlerta) VALUES (?, ?, '0101', 'Erro')"),
             {erroId, movimentoId});
    }
    // The beneficiary code is derived from the id, so id 1 gives "B-1", and the mother's name from
    // the name. The CPF is the same for each row and is stored without its mask; screens show it
    // as 123.456.789-09.
    void AnsCco(int id, const QString& operadora, const QString& cco, const QString& nome)
    {
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", id},
                                                    {"ID_OPERADORA", operadora},
                                                    {"ID_BENEFICIARIO", "B-" + QString::number(id)},
                                                    {"NOME", nome},
                                                    {"NOME_MAE_BENEFICIARIO", "MAE " + nome},
                                                    {"CPF", "12345678909"},
                                                    {"CCO", cco},
                                                    {"SITUACAO", "1"}});
    }
    // Yes is the default answer, so a question is confirmed unless the test queues another answer
    // first. Queued answers are used up in order, then the default returns.
    kvtest::TMessageRecorder mensagens{KVMB::IDYES};
};

} // namespace

// Ids 7 and 8 are stored before and after the form opens, so the saved inclusion must become 9.
TEST_F(MovimentoTelasTest, InclusionStartsFromTheOptionsAndDrawsItsIdAtTheSave)
{
    // Set before Abrir, which fills the new form from these options.
    Exec(QStringLiteral("update Opcao set ID_SEXO = '1', TIPO_ENDERECO = '1', ID_RELACAO_DEPENDENCIA = 1, ID_MUNICIPIO = 355030"));
    InsertMovimento(7, QStringLiteral("1"), {{"NOME", "OUTRO"}});
    TfrmMovimentoInclusaoRetificacao form(kPar, QStringLiteral("1"));
    form.Abrir(0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inclusão"));
    const TfrmGenericForm::TCampos& c = form.Campos();
    // Visibility is asked relative to the form, so the check works although the form itself is
    // never shown.
    for (const QWidget* campo : std::initializer_list<const QWidget*>{c.CCO, c.DATA_CANCELAMENTO, c.ID_MOTIVO_CANCELAMENTO,
                                                                      c.DATA_REATIVACAO, c.REPAD})
        EXPECT_FALSE(form.Rotulo(campo)->isVisibleTo(&form)) << campo->objectName().toStdString();
    EXPECT_FALSE(form.pnlSituacao()->isVisibleTo(&form));
    EXPECT_EQ(KVBinderWidget::ValorDoCombo(form.Campos().ID_SEXO), QStringLiteral("1"));
    EXPECT_EQ(form.Campos().ID_MUNICIPIO->text(), QStringLiteral("355030"));
    // Stored while the form is already open. An id drawn in Abrir would have been 8 and would now
    // clash with this row.
    InsertMovimento(8, QStringLiteral("2"), {{"NOME", "MEIO TEMPO"}});
    form.Campos().NOME->setText(QStringLiteral("NOVA INCLUSAO"));
    // Must exist before the click on OK, since the save may raise the alert list that it answers.
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 9);
    // TemErro depends on whether the validation found errors, so the expected row takes its last
    // column from the alerts actually seen instead of a fixed letter.
    EXPECT_EQ(T(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, ID_TIPO_MOVIMENTO, NOME, ID_SEXO, ID_MUNICIPIO, TemErro "
                                  "from Movimento where MovimentoID = 9"))),
              T(QStringList{QStringLiteral("005711|202401|1|NOVA INCLUSAO|1|355030|") + (alertas.erros ? "S" : "N")}));
}

// Opening a stored movement and pressing OK must be a round trip, including for columns such as
// PROCESSADO and REPAD that the user did not touch.
TEST_F(MovimentoTelasTest, ARectificationSavedUnchangedKeepsItsColumns)
{
    InsertMovimento(3, QStringLiteral("2"), {{"NOME", "ANA"}, {"CCO", "000000000001"}, {"REPAD", "R9"}, {"PROCESSADO", "S"},
                                             {"ENDERECO", "RUA A"}, {"TIPO_CONTRATACAO", 2}, {"DATA_MIGRACAO", QDate(2018, 1, 1)}});
    // The coalesce turns a null RESIDE_EXTERIOR into an empty string, so null and empty compare as
    // equal here while a real value written by the save would show up.
    const QString sql = QStringLiteral("select NOME, CCO, REPAD, PROCESSADO, ENDERECO, TIPO_CONTRATACAO, DATA_MIGRACAO, "
                                       "coalesce(RESIDE_EXTERIOR, '') from Movimento where MovimentoID = 3");
    // Taken before the form opens and compared with the same query after the save, so the
    // expectation does not depend on how each column is formatted.
    const QStringList antes = Rows(sql);
    TfrmMovimentoInclusaoRetificacao form(kPar, QStringLiteral("2"));
    // A non-zero id loads that movement for editing; Abrir(0) starts a new one.
    form.Abrir(3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Retificação"));
    EXPECT_TRUE(form.Rotulo(form.Campos().CCO)->isVisibleTo(&form));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 3);
    EXPECT_EQ(T(Rows(sql)), T(antes));
}

// The lookup goes by CCO and working operator together. A match fills the name, code and CPF,
// while a miss leaves the earlier values in place.
TEST_F(MovimentoTelasTest, TheCcoBringsTheWorkingOperatorsBeneficiaryOnly)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    // This CCO does exist in the copy, but under another operator, so a lookup by CCO alone would
    // find it.
    AnsCco(2, QStringLiteral("300001"), QStringLiteral("000000000002"), QStringLiteral("DE OUTRA OPERADORA"));
    TfrmMovimentoCancelamento form{kPar};
    form.Abrir(0);
    form.Campos().CCO->setText(QStringLiteral("000000000001"));
    form.BuscarCCO();
    EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));
    EXPECT_EQ(form.Campos().ID_BENEFICIARIO->text(), QStringLiteral("B-1"));
    // Stored as 12345678909 by AnsCco; the field adds the mask.
    EXPECT_EQ(form.Campos().CPF->text(), QStringLiteral("123.456.789-09"));
    // Another operator's CCO is not found: the fields stay.
    form.Campos().CCO->setText(QStringLiteral("000000000002"));
    form.BuscarCCO();
    EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));
}

// Only the cancellation date is edited. The other seeded columns must come through the save as
// they were.
TEST_F(MovimentoTelasTest, EditingACancellationChangesOnlyTheFormsFields)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    // PROCESSADO, REPAD, RPS and ENDERECO are filled so that a save which rewrote the whole row
    // from the form would blank them and fail the final comparison.
    InsertMovimento(5, QStringLiteral("4"), {{"CCO", "000000000001"}, {"DATA_CANCELAMENTO", QDate(2024, 1, 10)},
                                             {"ID_MOTIVO_CANCELAMENTO", 41}, {"PROCESSADO", "S"}, {"REPAD", "R1"},
                                             {"RPS", "123456789"}, {"ENDERECO", "RUA B"}});
    TfrmMovimentoCancelamento form{kPar};
    form.Abrir(5);
    // The movement was stored without a name, so this one comes from the beneficiary copy, found
    // by the CCO.
    EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));
    EXPECT_FALSE(form.lblMotivo()->text().isEmpty());
    form.CamposCancelamento().DATA_CANCELAMENTO->SetDataQt(QDate(2024, 1, 15));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    // Warnings alone, if any, let it go on once the user continues.
    ASSERT_FALSE(alertas.erros);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 5);
    // There is no where clause on purpose: a save that added a second movement instead of updating
    // number 5 would return two rows.
    EXPECT_EQ(T(Rows(QStringLiteral("select MovimentoID, CCO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, PROCESSADO, REPAD, RPS, "
                                  "ENDERECO, ID_TIPO_MOVIMENTO from Movimento"))),
              T(QStringList{QStringLiteral("5|000000000001|2024-01-15|41|S|R1|123456789|RUA B|4")}));
}

// The alert list is answered with Accepted here, so what stops the save is the presence of errors
// and not the user backing out.
TEST_F(MovimentoTelasTest, ACancellationWithErrorsIsNeverSaved)
{
    TfrmMovimentoCancelamento form{kPar};
    form.Abrir(0);
    // No CCO, no date, no reason.
    TRespostaAlertas alertas(QDialog::Accepted);
    form.btnOK()->click();
    ASSERT_TRUE(alertas.erros);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 0);
}

// Relation 1 takes no separate holder: choosing it empties the holder's code typed under relation
// 4 and locks the field.
TEST_F(MovimentoTelasTest, ContractualChangeHolderClearsTheTypedHoldersCode)
{
    TfrmMovimentoMudancaContratual form{kPar};
    form.Abrir(0);
    auto* relacao = form.CamposMudanca().ID_RELACAO_DEPENDENCIA;
    relacao->setCurrentIndex(relacao->findData(4));
    // Changing the index from code does not emit activated, which Qt reserves for a choice made by
    // the user, so the signal is emitted by hand to run the form's reaction.
    emit relacao->activated(relacao->currentIndex());
    form.CamposMudanca().ID_BENEFICIARIO_TITULAR->setText(QStringLiteral("T-1"));
    relacao->setCurrentIndex(relacao->findData(1));
    emit relacao->activated(relacao->currentIndex());
    EXPECT_EQ(form.CamposMudanca().ID_BENEFICIARIO_TITULAR->text(), QString());
    EXPECT_TRUE(form.CamposMudanca().ID_BENEFICIARIO_TITULAR->isReadOnly());
    EXPECT_FALSE(form.btnProximo()->isVisibleTo(&form));
}

// Four movements are stored but the page must list two: number 3 belongs to competence 202402 and
// number 4 is of kind 1. Deleting from the page must also remove the critiques of the deleted
// movement and no others.
TEST_F(MovimentoTelasTest, PageListsCountsAndDeletesWithCritiques)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    InsertMovimento(1, QStringLiteral("4"), {{"CCO", "000000000001"}});
    InsertMovimento(2, QStringLiteral("4"), {{"CCO", "000000000099"}});
    // Gives the operator a second competence, so that movement 3 differs from movement 1 in its
    // competence but not in its CCO.
    AddOperadora(kOperadora, QStringLiteral("202402"));
    InsertMovimento(3, QStringLiteral("4"), {{"CCO", "000000000001"}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(4, QStringLiteral("1"), {{"NOME", "INCLUSAO"}});
    Critica(1, 1);
    Critica(2, 2);
    Critica(3, 3);
    TMovimentoListView page(kPar, QStringLiteral("4"));
    page.Carregar();
    // Carregar only starts the read. Counter and rows can be checked once this wait returns true.
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    EXPECT_EQ(page.Quantidade(), 2);
    EXPECT_EQ(page.lblQuantidade()->text(), QStringLiteral("2"));
    ASSERT_EQ(page.Modelo()->rowCount(), 2);
    // A CCO missing from the copy lists with empty name and code.
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("ANA ANS"));
    EXPECT_EQ(page.Modelo()->Valor(1, QStringLiteral("NOME")).toString(), QString());
    page.Selecionar(0);
    page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    ASSERT_FALSE(mensagens.requests.isEmpty());
    EXPECT_EQ(mensagens.requests.last().caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(mensagens.requests.last().text.startsWith(QStringLiteral("Deseja excluir :")));
    // Movement 1 is gone together with its critique; the rows of the other competence and the
    // other kind are untouched.
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{2, 3, 4}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{2, 3}));
    EXPECT_EQ(page.Quantidade(), 1);
    // No row is selected again: after the first deletion the page has moved to the remaining row,
    // so this removes movement 2.
    page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    EXPECT_EQ(page.Modelo()->rowCount(), 0);
    using A = TMovimentoListView::TAcao;
    // With no rows left, the actions that need a movement are disabled, while Novo stays
    // available.
    for (const A a : {A::Editar, A::Excluir, A::Localizar, A::Validar})
        EXPECT_FALSE(page.Acao(a)->isEnabled()) << page.Acao(a)->objectName().toStdString();
    EXPECT_TRUE(page.Acao(A::Novo)->isEnabled());
    EXPECT_EQ(page.lblQuantidade()->text(), QStringLiteral("0"));
}

// Editing starts at row 0 and each form is left through btnProximo, so the ids opened must be 1, 2
// and 3. Movement 10 arrives halfway and must change the counter without joining the walk.
TEST_F(MovimentoTelasTest, NextGoesOnToTheLastRowAndTheCounterIsRecounted)
{
    for (int i = 1; i <= 3; ++i)
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", QStringLiteral("NOME %1").arg(i)}});
    // Each form is saved through "Próximo"; meanwhile another window stores a movement, and
    // the counter shows what the table holds.
    QList<int> abertas;
    QList<bool> comProximo;
    // Runs for each form as it appears. It notes the id and whether the next button is offered,
    // then saves and moves on.
    const kvtest::TJanelasVistas<TfrmMovimentoInclusaoRetificacao> formularios([&](TfrmMovimentoInclusaoRetificacao* f) {
        abertas << f->GetMovimentoID();
        comProximo << f->btnProximo()->isVisibleTo(f);
        // Stored while the second form is open, after the page has read its rows.
        if (abertas.size() == 2)
            InsertMovimento(10, QStringLiteral("1"), {{"NOME", "ZZ"}});
        f->btnProximo()->click();
        // A form that stays open after the click would keep Editar from returning, so it is closed
        // here and the test can go on to fail on its expectations.
        if (f->isVisible())
            f->reject();
    });
    TRespostaAlertas alertas;
    TMovimentoListView page(kPar, QStringLiteral("1"));
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    page.Selecionar(0);
    page.Editar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    kvtest::FlushDeletes();
    EXPECT_EQ(abertas, (QList<int>{1, 2, 3}));
    // The button is offered on the last row too, where it saves without opening another form.
    EXPECT_EQ(comProximo, (QList<bool>{true, true, true}));
    // The table now holds four rows, 1 to 3 plus 10. A counter kept from the first read would
    // still say 3.
    EXPECT_EQ(page.Quantidade(), Scalar(QStringLiteral("select count(*) from Movimento")).toInt());
    // The page ends on the last movement that was edited, not on the first one selected or the one
    // stored meanwhile.
    EXPECT_EQ(page.MovimentoIDAtual(), 3);
}

// A deletion is limited by the marked kinds and by the competence. Kinds 1 and 3 are marked, so
// movements 1 and 2 go; movement 3 is of kind 4 and movement 4 lies in 202402.
TEST_F(MovimentoTelasTest, DeletingChosenKindsOfTheCompetence)
{
    InsertMovimento(1, QStringLiteral("1"));
    InsertMovimento(2, QStringLiteral("3"));
    InsertMovimento(3, QStringLiteral("4"));
    AddOperadora(kOperadora, QStringLiteral("202402"));
    InsertMovimento(4, QStringLiteral("1"), {{"ID_TRIMESTRE", "202402"}});
    for (int i = 1; i <= 4; ++i)
        Critica(i, i);
    {
        TfrmExcluiTodoMovimento form{kPar};
        EXPECT_TRUE(form.Tipos().isEmpty()) << "read before it is shown, not when it is made";
        form.Carregar();
        ASSERT_EQ(form.Tipos().size(), 5);
        // The kinds start out marked, so the first click on chkTodos clears all five and the later
        // one marks them again.
        form.chkTodos()->click();
        EXPECT_TRUE(form.TiposMarcados().isEmpty());
        form.btnOK()->click();
        EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Você deve marcar ao menos um Tipo de Movimento para Excluir."));
        EXPECT_NE(form.result(), QDialog::Accepted);
        form.chkTodos()->click();
        EXPECT_EQ(form.TiposMarcados().size(), 5);
    }
    // A fresh dialog, so the marks and result of the one above have no influence.
    TfrmExcluiTodoMovimento form{kPar};
    form.Carregar();
    // Each kind's code is kept in the check box's TipoMovimento property, which identifies it
    // without relying on its position or caption.
    for (QCheckBox* c : form.Tipos())
        c->setChecked(c->property("TipoMovimento").toString() == QLatin1String("1")
                      || c->property("TipoMovimento").toString() == QLatin1String("3"));
    // The overall box follows the individual ones: with only two of five marked it must be off.
    EXPECT_FALSE(form.chkTodos()->isChecked());
    // Answers only the next question. The second click on OK falls back to the default Yes and
    // carries the deletion out.
    mensagens.Queue({KVMB::IDNO});
    form.btnOK()->click();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 4);
    // Competence 202401 is written as 2024/01 in the question.
    EXPECT_TRUE(mensagens.requests.last().text.startsWith(QStringLiteral("Todos os movimentos da Competência 2024/01")));
    form.btnOK()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{3, 4}));
    // Critiques go with their movements, so the same ids remain in both tables.
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{3, 4}));
}

// Editar on a kind 2 page must open the rectification form for the selected row, and the next
// button must bring up the same kind of form for the following row.
TEST_F(MovimentoTelasTest, ThePageOpensTheFormOfItsKind)
{
    InsertMovimento(3, QStringLiteral("2"), {{"NOME", "ANA"}});
    InsertMovimento(4, QStringLiteral("2"), {{"NOME", "BIA"}});
    TMovimentoListView page(kPar, QStringLiteral("2"));
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    EXPECT_TRUE(page.Acao(TMovimentoListView::TAcao::Novo)->isEnabled());
    QStringList vistos;
    // Held in a std::function so that the handler can name itself and be armed again for the
    // second window.
    std::function<void(QWidget*)> proximo = [&](QWidget* w) {
        auto* form = qobject_cast<TfrmMovimentoInclusaoRetificacao*>(w);
        ASSERT_NE(form, nullptr);
        vistos << form->windowTitle() + QLatin1Char(':') + form->Campos().NOME->text();
        // Armed before the click, because the click opens the next form. It happens only on the
        // first pass: with two rows no third window comes, and a handler left waiting would have
        // nothing to answer.
        if (vistos.size() == 1)
            kvtest::WhenModal(proximo);
        // "Próximo" on the last row ends the loop.
        form->btnProximo()->click();
    };
    kvtest::WhenModal(proximo);
    TRespostaAlertas alertas;
    page.Selecionar(0);
    page.Editar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    kvtest::FlushDeletes();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Retificação:ANA"), QStringLiteral("Retificação:BIA")}));
    EXPECT_EQ(page.MovimentoIDAtual(), 4);
    EXPECT_EQ(page.Quantidade(), 2);
}

// "Novo" on each kind's page opens that kind's form on a new movement; a form given up saves
// nothing and leaves the page as it was.
TEST_F(MovimentoTelasTest, EachKindsPageOpensItsOwnFormForANewMovement)
{
    // Class name and window title for kinds 1 to 5, in the order of the loop below. Kinds 1 and 2
    // share a class and differ only in the title.
    const QStringList esperado = {"TfrmMovimentoInclusaoRetificacao:Inclusão", "TfrmMovimentoInclusaoRetificacao:Retificação",
                                  "TfrmMovimentoMudancaContratual:Mudança Contratual",
                                  "TfrmMovimentoCancelamento:Cancelamento", "TfrmMovimentoReativacao:Reativação"};
    QStringList vistos;
    for (const char* tipo : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(tipo);
        TMovimentoListView page(kPar, QString::fromLatin1(tipo));
        page.Carregar();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        // Set before Novo is triggered, since the modal form holds up the test until it is closed.
        kvtest::WhenModal([&vistos](QWidget* w) {
            ASSERT_NE(w, nullptr);
            // The class is read from the meta-object, so the real type of the window is recorded
            // and not just that some dialog opened.
            vistos << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->windowTitle();
            qobject_cast<QDialog*>(w)->reject();
        });
        page.Acao(TMovimentoListView::TAcao::Novo)->trigger();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        kvtest::FlushDeletes();
        EXPECT_EQ(page.Quantidade(), 0);
    }
    EXPECT_EQ(vistos, esperado);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 0);
}

namespace {

// A click on a row of the page's grid, with the modifiers of a multiple choice.
void ClicarLinha(TMovimentoListView& page, int row, Qt::KeyboardModifiers teclas = Qt::NoModifier)
{
    QTableView* grade = page.Grade();
    // The rectangle is in viewport coordinates and depends on the grid's layout, which is why the
    // tests that click on rows size and show the page first.
    const QRect r = grade->visualRect(page.Modelo()->index(row, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, teclas, r.center());
}

} // namespace

// Three of five rows are chosen with gaps between them, and the action must ask once for all of
// them. It is run twice, first refused and then confirmed.
TEST_F(MovimentoTelasTest, ExcluirDeletesEverySelectedRowAfterOneQuestion)
{
    for (int i = 1; i <= 5; ++i) {
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", QStringLiteral("NOME %1").arg(i)}});
        Critica(i, i);
    }
    TMovimentoListView page(kPar, QStringLiteral("1"));
    page.resize(1000, 600);
    page.show();
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    // The plain click starts a new selection and the Ctrl clicks add to it. Rows 0, 2 and 3 hold
    // movements 1, 3 and 4.
    ClicarLinha(page, 0);
    ClicarLinha(page, 2, Qt::ControlModifier);
    ClicarLinha(page, 3, Qt::ControlModifier);
    ASSERT_EQ(page.LinhasSelecionadas(), (QList<int>{0, 2, 3}));
    // "Não" deletes nothing.
    mensagens.Queue({KVMB::IDNO});
    page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    ASSERT_EQ(mensagens.requests.size(), 1);
    EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Deseja excluir os 3 movimentos selecionados?"));
    EXPECT_EQ(mensagens.requests.last().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 5);

    // No row is clicked again: refusing the question left the selection as it was, so the same
    // three movements are offered.
    page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    ASSERT_EQ(mensagens.requests.size(), 2);
    EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Deseja excluir os 3 movimentos selecionados?"));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{2, 5}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{2, 5}));
    EXPECT_EQ(page.Quantidade(), 2);
    EXPECT_EQ(page.Modelo()->rowCount(), 2);
    // The row after the last one deleted is the current one.
    EXPECT_EQ(page.MovimentoIDAtual(), 5);
}

// The deletion of several rows is all or nothing. Rows 1 and 2 could be deleted on their own, but
// the refusal of row 3 must bring them back.
TEST_F(MovimentoTelasTest, ARefusedDeleteOfSeveralRowsLeavesThemAll)
{
    for (int i = 1; i <= 3; ++i)
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", QStringLiteral("NOME %1").arg(i)}});
    // The exception has to exist before the trigger that raises it can be created.
    Exec(QStringLiteral("CREATE EXCEPTION E_TESTE_LISTA 'movimento preso'"));
    // Refuses only movement 3, the last of the selection, so the failure can come after other rows
    // have already been deleted.
    Exec(QStringLiteral("CREATE TRIGGER T_TESTE_LISTA FOR Movimento BEFORE DELETE AS BEGIN "
                        "IF (OLD.MovimentoID = 3) THEN EXCEPTION E_TESTE_LISTA; END"));
    TMovimentoListView page(kPar, QStringLiteral("1"));
    page.resize(1000, 600);
    page.show();
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    ClicarLinha(page, 0);
    // Shift extends the selection from row 0 to row 2, taking row 1 with it.
    ClicarLinha(page, 2, Qt::ShiftModifier);
    ASSERT_EQ(page.LinhasSelecionadas(), (QList<int>{0, 1, 2}));
    page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    // Exactly two boxes: one question for the three rows, then the error.
    ASSERT_EQ(mensagens.requests.size(), 2);
    EXPECT_EQ(mensagens.requests.first().text, QStringLiteral("Deseja excluir os 3 movimentos selecionados?"));
    // The engine's refusal is shown, and nothing is half-deleted.
    EXPECT_TRUE(mensagens.requests.last().text.contains(QStringLiteral("movimento preso")))
        << mensagens.requests.last().text.toStdString();
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{1, 2, 3}));
    EXPECT_EQ(page.Modelo()->rowCount(), 3);
}

// Kinds 3 to 5 carry only the CCO: their pages show the regulator's copy's code, name and CPF,
// and the delete question names the CCO, with the name when the copy has it.
TEST_F(MovimentoTelasTest, KindsThreeToFiveShowTheCopysDataAndNameTheCcoOnDelete)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    AnsCco(2, QStringLiteral("300001"), QStringLiteral("000000000002"), QStringLiteral("DE OUTRA OPERADORA"));
    // The question's lines are separated by a carriage return and a line feed, so the comparison
    // below has to use both.
    const QString nl = QStringLiteral("\r\n");
    int id = 0;
    for (const char* tipo : {"3", "4", "5"}) {
        SCOPED_TRACE(tipo);
        // Empties the table between kinds while the id counter keeps rising: the passes use
        // movements 1 and 2, then 3 and 4, then 5 and 6.
        Exec(QStringLiteral("delete from Movimento"));
        const int comCopia = ++id;
        const int semCopia = ++id;
        InsertMovimento(comCopia, QString::fromLatin1(tipo), {{"CCO", "000000000001"}});
        // This CCO is in the copy only under operator 300001, so for the working operator it
        // counts as having no copy.
        InsertMovimento(semCopia, QString::fromLatin1(tipo), {{"CCO", "000000000002"}});
        TMovimentoListView page(kPar, QString::fromLatin1(tipo));
        page.resize(1000, 600);
        page.show();
        page.Carregar();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        ASSERT_EQ(page.Modelo()->rowCount(), 2);
        // Reads the display text through the model index, as the grid would show it, so the CPF
        // comes with its mask.
        const auto celula = [&](int row, const char* campo) {
            return page.Modelo()->index(row, page.Modelo()->Coluna(QString::fromLatin1(campo))).data().toString();
        };
        EXPECT_EQ(celula(0, "NOME"), QStringLiteral("ANA ANS"));
        EXPECT_EQ(celula(0, "CPF"), QStringLiteral("123.456.789-09"));
        EXPECT_EQ(celula(0, "ID_BENEFICIARIO"), QStringLiteral("B-1"));
        EXPECT_EQ(celula(0, "CCO"), QStringLiteral("000000000001"));
        // Another operator's copy is not this movement's beneficiary.
        EXPECT_EQ(celula(1, "NOME"), QString());
        EXPECT_EQ(celula(1, "CCO"), QStringLiteral("000000000002"));

        // Covers the first two deletions, which only check the wording. The third finds the queue
        // empty, gets the default Yes and really deletes.
        mensagens.Queue({KVMB::IDNO, KVMB::IDNO});
        ClicarLinha(page, 0);
        page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Deseja excluir :") + nl + QStringLiteral("CCO: 000000000001")
                                                      + nl + QStringLiteral("Código Beneficiário: B-1") + nl
                                                      + QStringLiteral("Nome:ANA ANS") + nl + QStringLiteral("CPF: 123.456.789-09"));
        ClicarLinha(page, 1);
        page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        // Without a copy there is no code, name or CPF, and their lines are left out of the
        // question instead of being shown empty.
        EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Deseja excluir :") + nl + QStringLiteral("CCO: 000000000002"));
        ClicarLinha(page, 1);
        page.Acao(TMovimentoListView::TAcao::Excluir)->trigger();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        // Only the movement with a copy remains, so the confirmed deletion hit row 1 and not the
        // row refused first.
        EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento")), (QVariantList{comCopia}));
        // The next page read shows the copy's data again.
        EXPECT_EQ(celula(0, "NOME"), QStringLiteral("ANA ANS"));
    }
}

// What the forms and the deletion dialog read is read before they show: a table that cannot be
// read is said in a box and nothing opens.
TEST_F(MovimentoTelasTest, AListThatCannotBeReadKeepsTheFormsAndTheDeletionClosed)
{
    InsertMovimento(3, QStringLiteral("2"), {{"NOME", "ANA"}});
    // Removing the two lookup tables makes the reads fail: the first is needed by the movement
    // form, the second by the deletion dialog.
    ApagarTabela(QStringLiteral("TB_RELACAO_DEPENDENCIA"));
    ApagarTabela(QStringLiteral("TB_TIPO_MOVIMENTO"));
    // Count the windows that appear. Both must stay at zero, which shows that the read fails
    // before anything is shown.
    kvtest::TJanelasVistas<TfrmMovimentoInclusaoRetificacao> formularios;
    kvtest::TJanelasVistas<TfrmExcluiTodoMovimento> exclusoes;
    struct Caso
    {
        TPedidoMovimento pedido;
        const char* titulo;
    };
    // Id 0 asks for a new movement and id 3 for the stored one, so both ways of opening the form
    // meet the unreadable table.
    for (const Caso& c : {Caso{{kPar, 0, QStringLiteral("1")}, "Inclusão"}, Caso{{kPar, 3, QStringLiteral("2")}, "Retificação"}}) {
        SCOPED_TRACE(c.titulo);
        // Cleared for each case, so the size check means one box per attempt and not a running
        // total.
        mensagens.requests.clear();
        // An empty result tells the caller that no movement was saved.
        EXPECT_FALSE(TfrmMovimentoInclusaoRetificacao::Executar(nullptr, c.pedido).has_value());
        ASSERT_EQ(mensagens.requests.size(), 1);
        // The box carries the title the form would have had, although the form itself never
        // appears.
        EXPECT_EQ(mensagens.requests[0].caption, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(mensagens.requests[0].text.contains(QStringLiteral("TB_RELACAO_DEPENDENCIA"), Qt::CaseInsensitive))
            << mensagens.requests[0].text.toStdString();
    }
    mensagens.requests.clear();
    EXPECT_FALSE(KVExecutarModal<TfrmExcluiTodoMovimento>(nullptr, kPar));
    ASSERT_EQ(mensagens.requests.size(), 1);
    EXPECT_EQ(mensagens.requests[0].caption, QStringLiteral("Excluir o Movimento"));
    EXPECT_TRUE(mensagens.requests[0].text.contains(QStringLiteral("TB_TIPO_MOVIMENTO"), Qt::CaseInsensitive))
        << mensagens.requests[0].text.toStdString();
    kvtest::FlushDeletes();
    EXPECT_EQ(formularios.Vistas(), 0);
    EXPECT_EQ(exclusoes.Vistas(), 0);
    // The stored movement is still there: the failed opening neither added nor deleted anything.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 1);
}
