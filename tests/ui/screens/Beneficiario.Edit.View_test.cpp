/*
 * Drives the beneficiary editor against a working database: a row is inserted, the form opens it
 * by id, fields are changed as a user would, and the stored row is read back after OK. The tests
 * keep apart what loading does and what a user's pick does, since the rules that clear and lock
 * fields may run only on the pick. The later tests go through the modal entry points, where the
 * window's actions have to be scheduled before the call that blocks. Alerts raised by the rules at
 * the save are answered by a TRespostaAlertas that must exist before OK is clicked.
 */
#include "Beneficiario.Edit.View.h"

#include "Beneficiario.Base.Entity.h"
#include "KV.DateEdit.h"
#include "KV.Pesquisa.h"
#include "KV.View.Router.h"
#include "KV.Windows.AlertList.h"
#include "EdicaoTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVTestJanelas.h"
#include "KVWorkingDatabaseTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// The user picks the item of that value in a list (what a click does: the activated signal).
void Escolher(QComboBox* combo, const QString& valor)
{
    // The item is looked up by its stored code, not by its caption. Qt emits activated only for a
    // user's action, so setCurrentIndex alone would leave the form's change rules asleep; hence
    // the explicit emit. A missing code ends this helper with a failure, but the calling test goes
    // on.
    const int i = combo->findData(valor);
    ASSERT_GE(i, 0) << valor.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// What a field shows, without its mask's separators.
QString Texto(const QLineEdit* w)
{
    // With a mask, displayText also returns the separators and the blanks of unfilled positions,
    // so an empty masked field would not compare equal to an empty string. Fields without a mask
    // keep their dashes, dots and slashes, which belong to the value there.
    QString t = w->displayText();
    if (!w->inputMask().isEmpty())
        t.remove(QRegularExpression(QStringLiteral("[-./]")));
    return t.trimmed();
}

// Gives the tests a fully filled beneficiary row in either register and a way to compare that row
// before and after a save.
class BeneficiarioEditViewTest : public KVWorkingDatabaseTest
{
protected:
    // Every column but the error mark, joined: what an unchanged save must leave as it was.
    QStringList Linha(const QString& tabela, int id)
    {
        // A text the model holds as empty and an integer as 0 are what NULL means there.
        QStringList colunas;
        // The select list is built from the model's own column list, so a column added to the
        // model is compared without a change here. Dates and other types are read without
        // coalesce, so a null date that turns into a value shows up as a difference. The identity
        // card columns and the migration date are asked only of Beneficiario.
        for (const auto& c : TBeneficiarioModel::Colunas())
            if (c.Propriedade && c.Name().compare(QLatin1String("TEMERRO"), Qt::CaseInsensitive) != 0
                && (tabela == QLatin1String("Beneficiario") || (c.Name() != QLatin1String("RG") && c.Name() != QLatin1String("RG_EMISSOR")
                                                               && c.Name() != QLatin1String("DATA_MIGRACAO"))))
                colunas << (c.Texto ? QStringLiteral("coalesce(%1, '')").arg(c.Name())
                                    : c.Inteiro ? QStringLiteral("coalesce(%1, 0)").arg(c.Name()) : c.Name());
        return Rows(QStringLiteral("select ") + colunas.join(',') + QStringLiteral(" from ") + tabela
                        + QStringLiteral(" where BeneficiarioID = ?"),
                    {id});
    }

    // Fills nearly every field with a value of its own, so that a column lost or swapped by the
    // editor is noticed. The same row serves both registers.
    void InserirCompleto(const QString& tabela, int id, const QString& resideExterior)
    {
        QVariantMap r{{"BENEFICIARIOID", id},
                      {"ID_OPERADORA", kOperadora},
                      {"ID_BENEFICIARIO", "B-77"},
                      {"NOME", "MARIA DA SILVA"},
                      {"NOME_MAE_BENEFICIARIO", "JOANA DA SILVA"},
                      {"DATA_NASCIMENTO", QDate(1980, 5, 17)},
                      {"ID_SEXO", "3"},
                      {"CPF", "12345678909"},
                      {"TIPO_ENDERECO", "1"},
                      {"ENDERECO", "RUA DAS FLORES"},
                      {"NUMERO_ENDERECO", "120"},
                      {"BAIRRO", "CENTRO"},
                      {"CEP", "01001000"},
                      {"ID_MUNICIPIO", 355030},
                      {"ID_MUNICIPIO_RESIDENCIA", 355030},
                      {"ID_RELACAO_DEPENDENCIA", 4},
                      {"ID_BENEFICIARIO_TITULAR", "B-01"},
                      {"DATA_ADESAO", QDate(2020, 1, 2)},
                      {"CCO", "000000000077"},
                      {"RPS", "123456789"},
                      {"REPAD", "X1"},
                      {"SITUACAO", "1"},
                      {"TEMERRO", "N"}};
        // A null string leaves the column out of the insert, so the row holds NULL there; "0" and
        // "1" are stored as given.
        if (!resideExterior.isNull())
            r.insert("RESIDE_EXTERIOR", resideExterior);
        if (tabela == QLatin1String("Beneficiario")) {
            r.insert("RG", "99887766");
            r.insert("DATA_MIGRACAO", QDate(2019, 3, 4));
        }
        Insert(tabela, r);
    }

    // Lives as long as the test, so boxes raised from any step are collected. Tests that count
    // them clear the list before the step that matters.
    kvtest::TMessageRecorder mensagens;
};

} // namespace

TEST_F(BeneficiarioEditViewTest, OpenedAndSavedUnchangedEveryColumnStays)
{
    // An empty residence and one stored abroad: opening never clears the address.
    for (const QString& reside : {QString(), QStringLiteral("1")}) {
        SCOPED_TRACE(reside.toStdString());
        // Both rounds use id 5, so the first round's row has to go before the second is inserted.
        Exec(QStringLiteral("delete from Beneficiario"));
        InserirCompleto(QStringLiteral("Beneficiario"), 5, reside);
        const QStringList antes = Linha(QStringLiteral("Beneficiario"), 5);
        TRespostaAlertas alertas;
        TBeneficiarioEditView form(kPar, obOPS);
        form.Abrir(5);
        EXPECT_EQ(Texto(form.Campos().ENDERECO), QStringLiteral("RUA DAS FLORES"));
        // The address is locked exactly when the stored row says abroad, yet the line above still
        // finds the street: locking and clearing are separate effects.
        EXPECT_EQ(form.Campos().ENDERECO->isReadOnly(), !reside.isEmpty());
        form.btnOK()->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(T(Linha(QStringLiteral("Beneficiario"), 5)), T(antes));
        // The mark tells whether the rules reported anything.
        EXPECT_EQ(Scalar(QStringLiteral("select TEMERRO from Beneficiario where BeneficiarioID = 5")).toString(),
                  alertas.alertas > 0 ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

TEST_F(BeneficiarioEditViewTest, UserEditsAreSavedAndTheRestKept)
{
    // With residence stored as "0" the address stays open and no rule has a reason to touch it.
    InserirCompleto(QStringLiteral("Beneficiario"), 5, QStringLiteral("0"));
    TRespostaAlertas alertas;
    TBeneficiarioEditView form(kPar, obOPS);
    form.Abrir(5);
    auto* nome = form.Campos().NOME;
    nome->setText(QStringLiteral("MARIA SOUZA"));
    Escolher(form.Campos().ID_SEXO, QStringLiteral("1"));
    // A cleared date has to be stored as NULL, which the query below shows as <null>.
    form.Campos().DATA_ADESAO->Limpar();
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetBeneficiarioID(), 5);
    // The first three columns are the edits. The others include the RG, the migration date and
    // REPAD, which must survive because a save writes the whole loaded record back and not only
    // the changed fields.
    EXPECT_EQ(T(Rows(QStringLiteral("select NOME, ID_SEXO, DATA_ADESAO, RG, DATA_MIGRACAO, REPAD, ENDERECO, ID_MUNICIPIO "
                                  "from Beneficiario where BeneficiarioID = 5"))),
              T(QStringList{QStringLiteral("MARIA SOUZA|1|<null>|99887766|2019-03-04|X1|RUA DAS FLORES|355030")}));
}

TEST_F(BeneficiarioEditViewTest, ChangeRulesRunOnTheUsersPicksOnly)
{
    InserirCompleto(QStringLiteral("Beneficiario"), 5, QStringLiteral("0"));
    // Puts the row into a state the pick rules would not leave: relation 1 together with a
    // holder's code, and address type 2 together with a residence municipality. Only a form that
    // loads without running those rules can show both values.
    Exec(QStringLiteral("update Beneficiario set ID_RELACAO_DEPENDENCIA = 1, TIPO_ENDERECO = '2' where BeneficiarioID = 5"));
    TBeneficiarioEditView form(kPar, obOPS);
    form.Abrir(5);
    // Loaded as stored, a holder with a holder's code and a residential address included.
    EXPECT_EQ(Texto(form.Campos().ID_BENEFICIARIO_TITULAR), QStringLiteral("B-01"));
    EXPECT_EQ(Texto(form.Campos().ID_MUNICIPIO_RESIDENCIA), QStringLiteral("355030"));
    EXPECT_TRUE(form.Campos().ID_MUNICIPIO_RESIDENCIA->isReadOnly());
    EXPECT_TRUE(form.Campos().ID_BENEFICIARIO_TITULAR->isReadOnly());

    // Relation 4 opens the field. The code is still B-01 because loading had kept it.
    Escolher(form.Campos().ID_RELACAO_DEPENDENCIA, QStringLiteral("4"));
    EXPECT_FALSE(form.Campos().ID_BENEFICIARIO_TITULAR->isReadOnly());
    EXPECT_EQ(Texto(form.Campos().ID_BENEFICIARIO_TITULAR), QStringLiteral("B-01"));
    // Going back to 1 by a pick clears the code, while loading the same value 1 did not.
    Escolher(form.Campos().ID_RELACAO_DEPENDENCIA, QStringLiteral("1"));
    EXPECT_EQ(Texto(form.Campos().ID_BENEFICIARIO_TITULAR), QString());

    // The address type works the same way on the residence municipality: type 1 opens it with its
    // value kept, type 2 chosen by hand empties it.
    Escolher(form.Campos().TIPO_ENDERECO, QStringLiteral("1"));
    EXPECT_FALSE(form.Campos().ID_MUNICIPIO_RESIDENCIA->isReadOnly());
    EXPECT_EQ(Texto(form.Campos().ID_MUNICIPIO_RESIDENCIA), QStringLiteral("355030"));
    Escolher(form.Campos().TIPO_ENDERECO, QStringLiteral("2"));
    EXPECT_EQ(Texto(form.Campos().ID_MUNICIPIO_RESIDENCIA), QString());

    Escolher(form.Campos().RESIDE_EXTERIOR, QStringLiteral("1"));
    const TfrmGenericForm::TCampos& c = form.Campos();
    // Living abroad empties and locks the whole address, so five fields are checked together; the
    // name in the trace tells which one failed.
    for (const QLineEdit* campo : {c.ENDERECO, c.NUMERO_ENDERECO, c.BAIRRO, c.CEP, c.ID_MUNICIPIO}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        EXPECT_EQ(Texto(campo), QString());
        EXPECT_TRUE(campo->isReadOnly());
    }
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // Cleared texts are stored empty and cleared municipality codes as 0. The expected line reads:
    // no street, no CEP, 0, 0, no holder's code, residence abroad 1.
    EXPECT_EQ(T(Rows(QStringLiteral("select ENDERECO, CEP, ID_MUNICIPIO, ID_MUNICIPIO_RESIDENCIA, ID_BENEFICIARIO_TITULAR, "
                                  "RESIDE_EXTERIOR from Beneficiario where BeneficiarioID = 5"))),
              T(QStringList{QStringLiteral("||0|0||1")}));
}

TEST_F(BeneficiarioEditViewTest, NewRecordTakesTheOptionsDefaultsAndItsIdAtTheSave)
{
    // Row 41 is the highest id when the form opens and row 42 is inserted while it is open. An id
    // taken at the opening would be 42 and collide; taken at the save it is 43.
    InserirCompleto(QStringLiteral("Beneficiario"), 41, QStringLiteral("0"));
    Exec(QStringLiteral("update Opcao set ID_SEXO = '3', TIPO_ENDERECO = '2', RESIDE_EXTERIOR = '0', "
                        "ID_RELACAO_DEPENDENCIA = 4, COBERTURA_PARCIAL = '1', ITENS_EXCLUIDO_COBERTURA = '0', "
                        "ID_MUNICIPIO = 355030"));
    TBeneficiarioEditView form(kPar, obOPS);
    form.Abrir(0);
    // The form shows captions for the codes set above: 3 is Feminino and 2 is Residencial. The
    // situation is not among the options, and a new record still starts as Ativo.
    EXPECT_EQ(form.Campos().ID_SEXO->currentText(), QStringLiteral("Feminino"));
    EXPECT_EQ(form.Campos().TIPO_ENDERECO->currentText(), QStringLiteral("Residencial"));
    EXPECT_EQ(Texto(form.Campos().ID_MUNICIPIO), QStringLiteral("355030"));
    EXPECT_EQ(form.Campos().SITUACAO->currentText(), QStringLiteral("Ativo"));
    // Another record saved meanwhile: the id is drawn at the save.
    InserirCompleto(QStringLiteral("Beneficiario"), 42, QStringLiteral("0"));
    form.Campos().NOME->setText(QStringLiteral("NOVO"));
    {
        // Cancelled at the alert window: nothing saved, the form stays.
        TRespostaAlertas recusa(QDialog::Rejected);
        form.btnOK()->click();
        // The alert window comes up only if the rules report something, so the checks on the
        // refusal hold only then. Two rows are the 41 and the 42 inserted by the test.
        if (recusa.vezes > 0) {
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(), 2);
            // The result is still 0, so the dialog was not accepted and the second click below
            // works on the same form.
            EXPECT_EQ(form.result(), 0);
        }
    }
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetBeneficiarioID(), 43);
    // The values come from three places: the name from the user, the codes from the options row,
    // and the operator from the pair given to the constructor. The last column follows the number
    // of alerts.
    EXPECT_EQ(T(Rows(QStringLiteral("select NOME, ID_SEXO, TIPO_ENDERECO, ID_RELACAO_DEPENDENCIA, COBERTURA_PARCIAL, "
                                  "ID_MUNICIPIO, SITUACAO, ID_OPERADORA, TEMERRO from Beneficiario where BeneficiarioID = 43"))),
              T(QStringList{QStringLiteral("NOVO|3|2|4|1|355030|1|005711|") + (alertas.alertas > 0 ? "S" : "N")}));
}

TEST_F(BeneficiarioEditViewTest, WithoutAnOptionsRowANewRecordStartsBlank)
{
    // Not an options row with empty fields but no row at all: the editor has to open without its
    // defaults instead of failing.
    Exec(QStringLiteral("delete from Opcao"));
    TBeneficiarioEditView form(kPar, obOPS);
    form.Abrir(0);
    const TfrmGenericForm::TCampos& c = form.Campos();
    for (const QComboBox* lista : {c.ID_SEXO, c.TIPO_ENDERECO, c.RESIDE_EXTERIOR, c.ID_RELACAO_DEPENDENCIA, c.COBERTURA_PARCIAL}) {
        SCOPED_TRACE(lista->objectName().toStdString());
        EXPECT_EQ(lista->currentText(), QString());
    }
    EXPECT_EQ(Texto(form.Campos().ID_MUNICIPIO), QString());
}

TEST_F(BeneficiarioEditViewTest, TheRegulatorsCopyIsOnlyShownWhereItMayNotBeChanged)
{
    InserirCompleto(QStringLiteral("Beneficiario_ANS"), 9, QStringLiteral("0"));
    Exec(QStringLiteral("update Opcao set PermiteAlterarBaseANS = 'N'"));
    TBeneficiarioEditView form(kPar, obANS);
    form.Abrir(9);
    // The form is never shown here, so isVisible would be false for each of its widgets.
    // isVisibleTo asks whether the button would appear if the form were shown.
    EXPECT_FALSE(form.btnOK()->isVisibleTo(&form));
    EXPECT_TRUE(form.Campos().NOME->isReadOnly());
    EXPECT_FALSE(form.Campos().ID_SEXO->isEnabled());
    EXPECT_FALSE(form.BotaoPesquisa(form.Campos().ID_MUNICIPIO)->isVisibleTo(&form));
    EXPECT_TRUE(form.pnlSituacao()->isVisibleTo(&form));

    Exec(QStringLiteral("update Opcao set PermiteAlterarBaseANS = 'S'"));
    const QStringList antes = Linha(QStringLiteral("Beneficiario_ANS"), 9);
    // A second editor is made after the option changes, so the test does not depend on an open
    // form following the switch.
    TBeneficiarioEditView editavel(kPar, obANS);
    editavel.Abrir(9);
    EXPECT_TRUE(editavel.btnOK()->isVisibleTo(&editavel));
    TRespostaAlertas alertas;
    editavel.btnOK()->click();
    ASSERT_EQ(editavel.result(), QDialog::Accepted);
    EXPECT_EQ(T(Linha(QStringLiteral("Beneficiario_ANS"), 9)), T(antes));
}

TEST_F(BeneficiarioEditViewTest, TheCodeLookUpCopiesTheRegulatorsRowButNotItsKey)
{
    InserirCompleto(QStringLiteral("Beneficiario_ANS"), 9, QStringLiteral("0"));
    Exec(QStringLiteral("update Beneficiario_ANS set NOME = 'NOME NA ANS', CPF = '98765432100'"));
    // Stands in for the search window and answers at once with a row picked by the user. The
    // record holds only the code B-77, so the form has to fetch name and CPF from Beneficiario_ANS
    // itself.
    KVPesquisa::SetApresentador([](const TKVPesquisa&) {
        QSqlRecord r;
        r.append(QSqlField(QStringLiteral("id_beneficiario"), QMetaType(QMetaType::QString)));
        r.setValue(0, QStringLiteral("B-77"));
        return std::optional<QSqlRecord>(r);
    });
    InserirCompleto(QStringLiteral("Beneficiario"), 5, QStringLiteral("0"));
    TBeneficiarioEditView form(kPar, obOPS);
    form.Abrir(5);
    form.BotaoPesquisa(form.Campos().ID_BENEFICIARIO)->click();
    // The presenter is set for the whole program, so it is taken away before any check can end the
    // test.
    KVPesquisa::SetApresentador({});
    EXPECT_EQ(Texto(form.Campos().NOME), QStringLiteral("NOME NA ANS"));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    // Key 5 stays although the copied row has key 9, and the RG stays because the regulator's row
    // brings none. The query has no condition, so a second row would show as well.
    EXPECT_EQ(T(Rows(QStringLiteral("select BENEFICIARIOID, NOME, CPF, RG from Beneficiario"))),
              T(QStringList{QStringLiteral("5|NOME NA ANS|98765432100|99887766")}));
}

TEST_F(BeneficiarioEditViewTest, OpenedWithItsRequestItAnswersTheSavedRecord)
{
    InserirCompleto(QStringLiteral("Beneficiario"), 5, QStringLiteral("0"));
    TRespostaAlertas alertas;
    QString titulo;
    QString nome;
    // Executar blocks until the window closes, so what happens inside has to be scheduled first.
    // The title and name are copied out because the form may be gone when Executar returns.
    kvtest::WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TBeneficiarioEditView*>(w);
        ASSERT_NE(form, nullptr);
        titulo = form->windowTitle();
        nome = Texto(form->Campos().NOME);
        form->btnOK()->click();
    });
    const std::optional<TResultadoEdicaoBeneficiario> resultado = TBeneficiarioEditView::Executar(nullptr, {kPar, 5, obOPS});
    kvtest::FlushDeletes();
    ASSERT_TRUE(resultado.has_value());
    EXPECT_EQ(resultado->BeneficiarioID, 5);
    EXPECT_EQ(titulo, QStringLiteral("Beneficiário"));
    EXPECT_EQ(nome, QStringLiteral("MARIA DA SILVA"));

    // A record no longer stored: the failure is said and nothing opens.
    mensagens.requests.clear();
    // No window action is scheduled for id 99, since the editor must not get as far as opening.
    EXPECT_FALSE(TBeneficiarioEditView::Executar(nullptr, {kPar, 99, obOPS}).has_value());
    ASSERT_EQ(mensagens.requests.size(), 1);
    EXPECT_EQ(mensagens.requests.at(0).text, QStringLiteral("O beneficiário não foi encontrado."));
    // Given up: nothing saved, nothing answered.
    kvtest::WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(TBeneficiarioEditView::Executar(nullptr, {kPar, 5, obOPS}).has_value());
    kvtest::FlushDeletes();
}

// The critique lists reach this editor through the interface the start-up installs.
TEST_F(BeneficiarioEditViewTest, TheInstalledEditionOpensThisEditor)
{
    InserirCompleto(QStringLiteral("Beneficiario_ANS"), 9, QStringLiteral("0"));
    Exec(QStringLiteral("update Opcao set PermiteAlterarBaseANS = 'S'"));
    TBeneficiarioEditView::InstalarEdicao();
    IEdicaoBeneficiario* edicao = TKVClassRegistry::Instalado<IEdicaoBeneficiario>();
    ASSERT_NE(edicao, nullptr);
    TRespostaAlertas alertas;
    // Starts as obOPS, the opposite of what is asked below, so obANS at the end can only have been
    // read from the opened form.
    TOrigemBeneficiario origem = obOPS;
    kvtest::WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TBeneficiarioEditView*>(w);
        ASSERT_NE(form, nullptr);
        origem = form->Origem();
        form->btnOK()->click();
    });
    const std::optional<TResultadoEdicaoBeneficiario> resultado = edicao->Editar(nullptr, {kPar, 9, obANS});
    // The installed interface is shared by the whole program and is withdrawn before the
    // assertions, so a failing one cannot leave it to the next test.
    TKVClassRegistry::Instalar<IEdicaoBeneficiario>(nullptr);
    kvtest::FlushDeletes();
    ASSERT_TRUE(resultado.has_value());
    EXPECT_EQ(resultado->BeneficiarioID, 9);
    EXPECT_EQ(origem, obANS);
}

// The lists are read when the record is opened, before the editor shows: a list that cannot be
// read is said in a box and the editor never opens, by its entry point or by a bare run.
TEST_F(BeneficiarioEditViewTest, AListThatCannotBeReadKeepsTheEditorClosed)
{
    InserirCompleto(QStringLiteral("Beneficiario"), 5, QStringLiteral("0"));
    // Removing the table behind one of the drop-down lists makes the read fail for a stored record
    // and for a new one alike, hence the ids 5 and 0.
    ApagarTabela(QStringLiteral("TB_RELACAO_DEPENDENCIA"));
    // Created before the first attempt, so it also notices an editor that shows only for a moment.
    kvtest::TJanelasVistas<TBeneficiarioEditView> abertas;
    for (const int id : {5, 0}) {
        SCOPED_TRACE(id);
        mensagens.requests.clear();
        EXPECT_FALSE(TBeneficiarioEditView::Executar(nullptr, {kPar, id, obOPS}).has_value());
        ASSERT_EQ(mensagens.requests.size(), 1);
        EXPECT_EQ(mensagens.requests[0].caption, QStringLiteral("Beneficiário"));
        EXPECT_TRUE(mensagens.requests[0].text.contains(QStringLiteral("TB_RELACAO_DEPENDENCIA"), Qt::CaseInsensitive))
            << mensagens.requests[0].text.toStdString();
    }
    mensagens.requests.clear();
    auto* solto = new TBeneficiarioEditView(kPar, obOPS);
    // exec has to come back by itself with Rejected: nothing is scheduled that could close an open
    // window.
    EXPECT_EQ(solto->exec(), QDialog::Rejected);
    EXPECT_EQ(mensagens.requests.size(), 1);
    kvtest::FlushDeletes();
    EXPECT_EQ(abertas.Vistas(), 0);
}
