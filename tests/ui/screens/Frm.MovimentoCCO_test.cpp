// The cancellation form and the regulator's copy: while the working operator checks its
// movements against the copy, the plan and contract data of the CCO are shown read-only and the
// rules judge the cancellation with them, and the movement stored keeps only the form's own fields.
#include "Frm.MovimentoCCO.h"

#include "EdicaoTestSupport.h"
#include "KV.DateEdit.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "Movimento.CopiaANS.h"
#include "OperadoraOpcao.Entity.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The CCO of the copy row that the fixture stores for the working operator.
const QString kCCO = QStringLiteral("000000000001");

// What the form shows of the copy row below, datum by datum.
const QList<QPair<QString, QString>> kTextosDaCopia = {
    {"RPS", "123456789"},
    {"SCPA", "PLANO-A"},
    {"RPS_ORIGEM_PORTABILIDADE", "987654321"},
    {"DATA_ADESAO", "01/03/2020"},
    {"COBERTURA_PARCIAL", "1 - Possui cobertura parcial temporária"},
    {"ITENS_EXCLUIDO_COBERTURA", "0 - Não possui itens de procedimentos excluídos"},
    {"CNPJ_PLANO_COLETIVO", "11.222.333/0001-81"},
    {"CEI_PLANO_COLETIVO", "12345678901234"},
    {"ID_RELACAO_DEPENDENCIA", "4 - Filho/Filha"},
    {"ID_BENEFICIARIO_TITULAR", "T-9"},
    {"DATA_REATIVACAO", "02/05/2021"},
};

// The movement's columns that the copy has and the cancellation form does not show. A saved
// record writes an empty text or a zero code where the column was NULL, so both read alike here.
const QString kColunasDaCopia = QStringLiteral(
    "coalesce(RPS, ''), coalesce(SCPA, ''), coalesce(RPS_ORIGEM_PORTABILIDADE, ''), "
    "coalesce(cast(DATA_ADESAO as varchar(10)), ''), coalesce(COBERTURA_PARCIAL, ''), "
    "coalesce(ITENS_EXCLUIDO_COBERTURA, ''), coalesce(CNPJ_PLANO_COLETIVO, ''), coalesce(CEI_PLANO_COLETIVO, ''), "
    "cast(coalesce(ID_RELACAO_DEPENDENCIA, 0) as varchar(5)), coalesce(ID_BENEFICIARIO_TITULAR, ''), "
    "coalesce(cast(DATA_REATIVACAO as varchar(10)), '')");
// Those columns holding nothing.
const QString kSemCopia = QStringLiteral("||||||||0||");

// Holds one copy row for the working operator and one for another, and the steps the tests share:
// type a CCO, check the copy's panel, save. The option that turns the copy on is not set here;
// each test sets it before opening a form.
class CancelamentoCopiaTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        // Stored raw, shown formatted: CNPJ 11222333000181 appears as 11.222.333/0001-81, relation
        // 4 as "4 - Filho/Filha", and the dates as day/month/year.
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1},
                                                    {"ID_OPERADORA", kOperadora},
                                                    {"ID_BENEFICIARIO", "B-1"},
                                                    {"NOME", "ANA ANS"},
                                                    {"NOME_MAE_BENEFICIARIO", "MAE ANA"},
                                                    {"CPF", "12345678909"},
                                                    {"CCO", kCCO},
                                                    {"SITUACAO", "1"},
                                                    {"RPS", "123456789"},
                                                    {"SCPA", "PLANO-A"},
                                                    {"RPS_ORIGEM_PORTABILIDADE", "987654321"},
                                                    {"DATA_ADESAO", QDate(2020, 3, 1)},
                                                    {"COBERTURA_PARCIAL", "1"},
                                                    {"ITENS_EXCLUIDO_COBERTURA", "0"},
                                                    {"CNPJ_PLANO_COLETIVO", "11222333000181"},
                                                    {"CEI_PLANO_COLETIVO", "12345678901234"},
                                                    {"ID_RELACAO_DEPENDENCIA", 4},
                                                    {"ID_BENEFICIARIO_TITULAR", "T-9"},
                                                    {"DATA_REATIVACAO", QDate(2021, 5, 2)}});
        // The same CCO under another operator: never this operator's.
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 2},
                                                    {"ID_OPERADORA", "300001"},
                                                    {"NOME", "DE OUTRA OPERADORA"},
                                                    {"CCO", "000000000002"},
                                                    {"SITUACAO", "1"},
                                                    {"RPS", "555555555"}});
    }

    // With vazia the fields must still exist and refuse input; only their text is empty. The fatal
    // check leaves this helper, not the calling test.
    void ExpectCopia(const TfrmMovimentoCancelamento& form, bool vazia)
    {
        for (const auto& [coluna, texto] : kTextosDaCopia) {
            SCOPED_TRACE(coluna.toStdString());
            QLineEdit* campo = form.CampoCopia(coluna);
            ASSERT_NE(campo, nullptr);
            EXPECT_EQ(campo->text(), vazia ? QString() : texto);
            EXPECT_TRUE(campo->isReadOnly());
            EXPECT_EQ(campo->focusPolicy(), Qt::NoFocus);
        }
    }

    // The CCO typed and the field left.
    static void DigitarCCO(TfrmMovimentoCancelamento& form, const QString& cco)
    {
        // Setting the text does not move the focus, so the search that follows leaving the field
        // is called by hand.
        form.Campos().CCO->setText(cco);
        form.BuscarCCO();
    }

    // Alerts that are not errors are accepted and do not stop the save. The alert handler is in
    // place only for this click, as the local object removes it on return.
    void Salvar(TfrmMovimentoCancelamento& form)
    {
        TRespostaAlertas alertas;
        form.btnOK()->click();
        ASSERT_FALSE(alertas.erros);
        ASSERT_EQ(form.result(), QDialog::Accepted);
    }

    // Answers Yes to message boxes for the whole test, so that no question waits for a user.
    kvtest::TMessageRecorder mensagens{KVMB::IDYES};
};

} // namespace

TEST_F(CancelamentoCopiaTest, EditingShowsTheCopysPlanDataAndStoresOnlyTheFormsFields)
{
    // Set before Abrir(), which is when the form reads the option.
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(true);
    // The movement's RPS 111111111 differs on purpose from the copy's 123456789: the form must
    // show the second and the table must keep the first.
    InsertMovimento(5, QStringLiteral("4"), {{"CCO", kCCO}, {"DATA_CANCELAMENTO", QDate(2024, 1, 10)},
                                             {"ID_MOTIVO_CANCELAMENTO", 41}, {"RPS", "111111111"}, {"REPAD", "R1"}});
    const QString copiaNoMovimento = QStringLiteral("select ") + kColunasDaCopia + QStringLiteral(" from Movimento where MovimentoID = 5");
    // Read before the form opens, to compare with the same query after the save.
    const QStringList antes = Rows(copiaNoMovimento);
    TfrmMovimentoCancelamento form{kPar};
    form.Abrir(5);
    ASSERT_NE(form.grpCopia(), nullptr);
    // The form is never shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the panel would appear along with the form.
    EXPECT_TRUE(form.grpCopia()->isVisibleTo(&form));
    EXPECT_EQ(form.grpCopia()->title(), QStringLiteral("Arquivo de Conferência"));
    ExpectCopia(form, false);
    EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));

    // A new date, the 15th in place of the 10th, gives the save a change of the form's own to
    // write.
    form.CamposCancelamento().DATA_CANCELAMENTO->SetDataQt(QDate(2024, 1, 15));
    Salvar(form);
    EXPECT_EQ(form.GetMovimentoID(), 5);
    // Fixes the starting point, so that the next check cannot pass on two equally wrong readings.
    // Eleven columns make ten separators: the RPS, seven empty texts, relation 0 and two more
    // empty texts give "111111111||||||||0||".
    EXPECT_EQ(T(antes), T(QStringList{QStringLiteral("111111111") + kSemCopia}));
    EXPECT_EQ(T(Rows(copiaNoMovimento)), T(antes));
    // Only the date changed; the reason 41, REPAD and the movement type 4 come through the save as
    // they were.
    EXPECT_EQ(T(Rows(QStringLiteral("select CCO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, REPAD, ID_TIPO_MOVIMENTO "
                                  "from Movimento where MovimentoID = 5"))),
              T(QStringList{QStringLiteral("000000000001|2024-01-15|41|R1|4")}));
}

TEST_F(CancelamentoCopiaTest, ATypedCcoBringsItsCopyDataAndACcoTheCopyLacksShowsNone)
{
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(true);
    TfrmMovimentoCancelamento form{kPar};
    // Opening with 0 starts a new movement, so there is no CCO yet and the panel is visible but
    // empty.
    form.Abrir(0);
    EXPECT_TRUE(form.grpCopia()->isVisibleTo(&form));
    ExpectCopia(form, true);

    // Filled first, so that the two searches below have to clear values and not merely leave empty
    // fields empty.
    DigitarCCO(form, kCCO);
    ExpectCopia(form, false);
    // Another operator's CCO is not this operator's copy: nothing of it is shown.
    DigitarCCO(form, QStringLiteral("000000000002"));
    ExpectCopia(form, true);
    // No row of any operator inserted here has this CCO; the result must be the same as for
    // another operator's.
    DigitarCCO(form, QStringLiteral("000000000099"));
    ExpectCopia(form, true);
    // The beneficiary's name stays as it was, as a CCO not found always left it.
    EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));

    // The good CCO is typed again because the last search found nothing, and the save below needs
    // a beneficiary.
    DigitarCCO(form, kCCO);
    form.CamposCancelamento().DATA_CANCELAMENTO->SetDataQt(QDate(2024, 1, 15));
    form.CamposCancelamento().ID_MOTIVO_CANCELAMENTO->setText(QStringLiteral("41"));
    Salvar(form);
    // The new movement's ID is known only after the save. A zero here would make the query below
    // find nothing, hence the fatal check.
    const int id = form.GetMovimentoID();
    ASSERT_GT(id, 0);
    // The beneficiary's own data come with the CCO; the copy's plan data do not.
    EXPECT_EQ(T(Rows(QStringLiteral("select CCO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, ID_BENEFICIARIO, NOME, CPF, "
                                  "ID_TIPO_MOVIMENTO, ") + kColunasDaCopia + QStringLiteral(" from Movimento where MovimentoID = ?"),
                     {id})),
              T(QStringList{QStringLiteral("000000000001|2024-01-15|41|B-1|ANA ANS|12345678909|4|") + kSemCopia}));
}

// A missing option row and an option switched off must act alike. The pass without a row comes
// first, since SetVerificarBaseANS() in the second one stores the option.
TEST_F(CancelamentoCopiaTest, WithoutTheOptionTheFormShowsNoCopyData)
{
    InsertMovimento(5, QStringLiteral("4"), {{"CCO", kCCO}, {"DATA_CANCELAMENTO", QDate(2024, 1, 10)},
                                             {"ID_MOTIVO_CANCELAMENTO", 41}});
    for (const bool comLinha : {false, true}) {
        SCOPED_TRACE(comLinha ? "option N" : "no option row");
        if (comLinha)
            TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(false);
        TfrmMovimentoCancelamento form{kPar};
        form.Abrir(5);
        EXPECT_FALSE(form.grpCopia()->isVisibleTo(&form));
        // Hidden is not enough: the fields must hold no text either, both after opening and after
        // a search.
        ExpectCopia(form, true);
        DigitarCCO(form, kCCO);
        ExpectCopia(form, true);
        // The name comes from the copy's row even with the option off; the option governs the plan
        // data only.
        EXPECT_EQ(form.Campos().NOME->text(), QStringLiteral("ANA ANS"));
        Salvar(form);
    }
    // No where clause: both passes saved movement 5, and the single expected line also shows that
    // neither save added a second movement.
    EXPECT_EQ(T(Rows(QStringLiteral("select CCO, ") + kColunasDaCopia + QStringLiteral(" from Movimento"))),
              T(QStringList{QStringLiteral("000000000001|") + kSemCopia}));
}

// The other two forms have no panel at all, a null pointer and not a hidden group, even with the
// option on. Code that handles these forms in common has to test the pointer first.
TEST_F(CancelamentoCopiaTest, OnlyTheCancellationShowsTheCopy)
{
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(true);
    TfrmMovimentoMudancaContratual mudanca{kPar};
    mudanca.Abrir(0);
    EXPECT_EQ(mudanca.grpCopia(), nullptr);
    TfrmMovimentoReativacao reativacao{kPar};
    reativacao.Abrir(0);
    EXPECT_EQ(reativacao.grpCopia(), nullptr);
    // The option is read when the form opens: switched off, an open form hides the copy again.
    TfrmMovimentoCancelamento form{kPar};
    // The same form object is opened twice, so the second Abrir() has to undo what the first one
    // showed.
    form.Abrir(0);
    EXPECT_TRUE(form.grpCopia()->isVisibleTo(&form));
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(false);
    form.Abrir(0);
    EXPECT_FALSE(form.grpCopia()->isVisibleTo(&form));
}

TEST_F(CancelamentoCopiaTest, TheCopyIsReadForTheWorkingOperatorOnly)
{
    // A CCO made of blanks gives no row, just like one that belongs to another operator.
    EXPECT_FALSE(TMovimentoCopiaANS::Buscar(QStringLiteral("  "), kPar).has_value());
    EXPECT_FALSE(TMovimentoCopiaANS::Buscar(QStringLiteral("000000000002"), kPar).has_value());
    // Given the other operator's pair, its row.
    const std::optional<TBeneficiario_ANSModel> outra
        = TMovimentoCopiaANS::Buscar(QStringLiteral("000000000002"), TParTrabalho{QStringLiteral("300001"), kTrimestre});
    // Checked fatally before the optional is dereferenced.
    ASSERT_TRUE(outra.has_value());
    EXPECT_EQ(outra->Nome, QStringLiteral("DE OUTRA OPERADORA"));
    // Blanks around the CCO are ignored: " 000000000001 " finds the row stored without them.
    const std::optional<TBeneficiario_ANSModel> linha = TMovimentoCopiaANS::Buscar(QStringLiteral(" 000000000001 "), kPar);
    ASSERT_TRUE(linha.has_value());
    const QMap<QString, QString> textos = TMovimentoCopiaANS::Textos(&*linha);
    // The loop below looks up expected columns only; the equal size, 11, rules out extra ones.
    ASSERT_EQ(textos.size(), int(kTextosDaCopia.size()));
    for (const auto& [coluna, texto] : kTextosDaCopia)
        EXPECT_EQ(textos.value(coluna), texto) << coluna.toStdString();
    // No row at all is a valid argument and gives empty texts, so a caller can clear the fields
    // with the same map.
    for (const QString& vazio : TMovimentoCopiaANS::Textos(nullptr))
        EXPECT_EQ(vazio, QString());
    // An empty row of the copy shows nothing, not "0" or the empty date.
    const TBeneficiario_ANSModel semDados;
    for (const QString& vazio : TMovimentoCopiaANS::Textos(&semDados))
        EXPECT_EQ(vazio, QString());
    // Nothing has set the option yet in this test, so this has to come before the line that
    // switches it on.
    EXPECT_FALSE(TMovimentoCopiaANS::Verificar(kPar));
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(true);
    EXPECT_TRUE(TMovimentoCopiaANS::Verificar(kPar));
}

// Every reason, typed by its code into the shown form, shows its whole description, with the
// copy's panel shown beside it or not.
TEST_F(CancelamentoCopiaTest, TheCancellationReasonShowsWhole)
{
    // Run with the panel hidden and shown, because the panel takes room in the same window and
    // could squeeze the label.
    for (const bool comCopia : {false, true}) {
        SCOPED_TRACE(comCopia);
        TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(comCopia);
        TfrmMovimentoCancelamento form{kPar};
        form.Abrir(0);
        // The form must really be shown here: the label's width and the window's frame are
        // measured below.
        form.show();
        DigitarCCO(form, kCCO);
        // 0 is the table's stand-in for a missing reason: the form shows nothing for it.
        const QList<QVariant> codigos = Column(
            QStringLiteral("select ID_MOTIVO_CANCELAMENTO from TB_MOTIVO_CANCELAMENTO where ID_MOTIVO_CANCELAMENTO > 0 order by 1"));
        // Guards the loop: with no codes read, it would pass without having checked a description.
        ASSERT_GE(codigos.size(), 9);
        for (const QVariant& codigo : codigos) {
            const QString descricao =
                Scalar(QStringLiteral("select DESCRICAO from TB_MOTIVO_CANCELAMENTO where ID_MOTIVO_CANCELAMENTO = ?"), {codigo})
                    .toString();
            SCOPED_TRACE(descricao.toStdString());
            QLineEdit* motivo = form.CamposCancelamento().ID_MOTIVO_CANCELAMENTO;
            // Selecting the old code lets the typed one replace it; otherwise 41 followed by 42
            // would read 4142.
            motivo->selectAll();
            // Typed key by key, as a user would, where other tests set the text directly.
            QTest::keyClicks(motivo, codigo.toString());
            // Lets pending layout and paint events run, so that the widths below belong to this
            // description and not to the one before.
            QCoreApplication::processEvents();
            QLabel* rotulo = form.lblMotivo();
            EXPECT_EQ(rotulo->text(), descricao);
            // contentsRect() leaves out the frame but not the label's margin, which is taken off
            // on both sides: 300 pixels with a margin of 2 leave 296 for the text. A description
            // wider than that would be cut although text() returns it whole.
            EXPECT_GE(rotulo->contentsRect().width() - 2 * rotulo->margin(), rotulo->fontMetrics().horizontalAdvance(descricao));
            // The window, frame included, must stay within 1366 x 768 from the screen's origin, so
            // the label may not gain its width by pushing the form off such a screen.
            EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(form.frameGeometry()));
        }
    }
}

namespace {

// One run of the reason-42 check: whether the copy is consulted, what kind of plan it leads to,
// and whether the movement already exists or is typed now.
struct TPlanoDaCopiaCase
{
    const char* name;
    bool verificar;
    int tipoContratacao;   // of the copy's plan: 1 individual, 3 collective by adhesion
    bool editar;
    QStringList codigos;   // what the OK shows; nothing shown saves
};

// Code 3203 is expected only with the option on and an individual plan, for an edited movement and
// a new one alike. The last case has that same plan with the option off, and saves.
const TPlanoDaCopiaCase kPlanoDaCopiaCases[] = {
    {"IndividualPlanEdited", true, 1, true, {"3203"}},
    {"IndividualPlanIncluded", true, 1, false, {"3203"}},
    {"CollectivePlanEdited", true, 3, true, {}},
    {"CollectivePlanIncluded", true, 3, false, {}},
    {"OptionOffIndividualPlan", false, 1, true, {}},
};

// Starts from the plain working database, without the rows of CancelamentoCopiaTest, so each case
// inserts its own plan and copy row and BENEFICIARIOID 1 is free.
class CancelamentoPlanoDaCopiaTest : public KVWorkingDatabaseTest,
                                     public ::testing::WithParamInterface<TPlanoDaCopiaCase>
{
};

} // namespace

// Reason 42 (dismissal from the contracting company) ends only collective plans: the form checks
// it against the plan the copy holds for the CCO, which the cancellation itself does not carry.
TEST_P(CancelamentoPlanoDaCopiaTest, ReasonFortyTwoIsJudgedByTheCopysPlan)
{
    const TPlanoDaCopiaCase& c = GetParam();
    const QString cco = QStringLiteral("000000000042");
    // The plan's number 424242424 is also the RPS of the copy row below; that link leads from the
    // CCO to the contract type under test.
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "RPS"}, {"ID_PLANO", "424242424"},
                                     {"ID_TIPO_CONTRATACAO", c.tipoContratacao}});
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1},
                                                {"ID_OPERADORA", kOperadora},
                                                {"ID_BENEFICIARIO", "B-42"},
                                                {"NOME", "BIA ANS"},
                                                {"CPF", "12345678909"},
                                                {"CCO", cco},
                                                {"SITUACAO", "1"},
                                                {"RPS", "424242424"},
                                                {"DATA_ADESAO", QDate(2020, 3, 1)},
                                                {"ID_RELACAO_DEPENDENCIA", 1}});
    TOperadoraOpcaoDAL(kPar).SetVerificarBaseANS(c.verificar);
    // The stored movement starts with reason 41 and carries no RPS, so nothing in it names the
    // plan.
    if (c.editar)
        InsertMovimento(7, QStringLiteral("4"), {{"CCO", cco}, {"ID_BENEFICIARIO", "B-42"}, {"NOME", "BIA ANS"},
                                                 {"DATA_CANCELAMENTO", QDate(2024, 1, 10)}, {"ID_MOTIVO_CANCELAMENTO", 41}});
    // The whole table, taken after the insert above and before the form opens, to prove later that
    // a refused save wrote nothing.
    const QStringList antes = Rows(QStringLiteral("select * from Movimento"));

    kvtest::TAlertRecorder alertas;
    TfrmMovimentoCancelamento form{kPar};
    form.Abrir(c.editar ? 7 : 0);
    // An edited movement brings its own CCO; a new one needs it typed and searched before the
    // reason can be judged by the copy's plan.
    if (!c.editar) {
        form.Campos().CCO->setText(cco);
        form.BuscarCCO();
    }
    form.CamposCancelamento().DATA_CANCELAMENTO->SetDataQt(QDate(2024, 1, 15));
    form.CamposCancelamento().ID_MOTIVO_CANCELAMENTO->setText(QStringLiteral("42"));
    form.btnOK()->click();

    // Compared as a whole list: an unexpected alert fails the case just as a missing one does, and
    // the empty list means that no alert came.
    EXPECT_EQ(alertas.codigos, c.codigos);
    if (!c.codigos.isEmpty()) {
        // A refused form is not accepted and leaves the table as it was; the checks after this
        // block are for saved movements only.
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(T(Rows(QStringLiteral("select * from Movimento"))), T(antes));
        return;
    }
    // From here the movement is stored, under 7 when edited or a new ID when included, and
    // GetMovimentoID() gives either one to the query.
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // The plan judged by is the copy's: the movement stored keeps none of it.
    EXPECT_EQ(T(Rows(QStringLiteral("select CCO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, TEMERRO, ") + kColunasDaCopia +
                     QStringLiteral(" from Movimento where MovimentoID = ?"),
                     {form.GetMovimentoID()})),
              T(QStringList{cco + QStringLiteral("|2024-01-15|42|N|") + kSemCopia}));
}

// Each case runs as a test of its own, named after its first field, so a failure tells which plan
// and option were in play.
INSTANTIATE_TEST_SUITE_P(Cancelamento, CancelamentoPlanoDaCopiaTest, ::testing::ValuesIn(kPlanoDaCopiaCases),
                         [](const auto& info) { return std::string(info.param.name); });
