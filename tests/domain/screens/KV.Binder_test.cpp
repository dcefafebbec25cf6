/*
 * Exercises a binder that ties Qt widgets to the columns of a model by column name: Carregar()
 * puts a model into the widgets, Gravar() writes the widgets back into a model, and Valor() reads
 * one column. Most tests build a TFormulario, load a record, change the widgets as a user would,
 * save, and compare what comes out. The binder has to remember what it loaded, because an
 * untouched widget must give back the stored value even when the widget cannot represent it. The
 * widgets need a QApplication that exists before a test body runs.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Base.Entity.h"
#include "KV.Binder.h"
#include "KV.DateEdit.h"
#include "KV.System.Date.h"
#include "KV.ValidadorTexto.h"
#include "Movimento.Base.Entity.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// A form of a few widgets bound to the beneficiary's columns, counting every change signal.
struct TFormulario
{
    // Parent and owner of the widgets below. It is declared first so that it exists when their
    // initialisers take its address, and it is destroyed last, after binder, deleting its children
    // then.
    QWidget raiz;
    QLineEdit* nome = new QLineEdit(&raiz);
    QLineEdit* cpf = new QLineEdit(&raiz);
    QLineEdit* municipio = new QLineEdit(&raiz);
    TKVDateEdit* nascimento = new TKVDateEdit(&raiz);
    QComboBox* sexo = new QComboBox(&raiz);
    QComboBox* endereco = new QComboBox(&raiz);
    QComboBox* relacao = new QComboBox(&raiz);
    TKVBinder<TBeneficiarioModel> binder;
    // One total for all the widgets. A date change may count twice, through textChanged and
    // DataAlterada, so compare it with zero rather than with an exact number of edits.
    int sinais = 0;

    // The order matters: the lists are filled before binding, and the counters are connected last,
    // so signals sent while filling or binding are not counted.
    TFormulario()
    {
        // The lists in an order of their own: the value decides, never the position.
        KVBinderWidget::PreencherCombo(sexo, {{QStringLiteral("Feminino"), 3}, {QStringLiteral("Masculino"), 1}});
        // The last argument puts a blank item in front, so the positions are 0 blank, 1
        // "Residencial", 2 "Comercial". The other two lists have no such item and show "no value"
        // as index -1.
        KVBinderWidget::PreencherCombo(endereco, {{QStringLiteral("Residencial"), QStringLiteral("2")},
                                                  {QStringLiteral("Comercial"), QStringLiteral("1")}},
                                       true);
        KVBinderWidget::PreencherCombo(relacao, {{QStringLiteral("Filho"), 4}, {QStringLiteral("Titular"), 1}});
        // Names are accepted in any case: "nome" and "Data_Nascimento" come back from Colunas() as
        // NOME and DATA_NASCIMENTO. Ligar() returns the binder, which allows the chain.
        binder.Ligar(QStringLiteral("nome"), nome)
            .Ligar(QStringLiteral("CPF"), cpf)
            .Ligar(QStringLiteral("ID_MUNICIPIO"), municipio, QStringLiteral("######;0; "))
            .Ligar(QStringLiteral("Data_Nascimento"), nascimento)
            .Ligar(QStringLiteral("ID_SEXO"), sexo)
            .Ligar(QStringLiteral("TIPO_ENDERECO"), endereco)
            .Ligar(QStringLiteral("ID_RELACAO_DEPENDENCIA"), relacao);
        // The cast gives the braced list a single element type; with a TKVDateEdit* among
        // QLineEdit* the loop would not compile.
        for (QLineEdit* e : {nome, cpf, municipio, static_cast<QLineEdit*>(nascimento)})
            QObject::connect(e, &QLineEdit::textChanged, [this] { ++sinais; });
        for (QComboBox* c : {sexo, endereco, relacao})
            QObject::connect(c, &QComboBox::currentIndexChanged, [this] { ++sinais; });
        QObject::connect(nascimento, &TKVDateEdit::DataAlterada, [this] { ++sinais; });
    }
};

// BENEFICIARIOID, ENDERECO and REPAD have no widget in TFormulario. They are filled so that a save
// which disturbs unbound columns can be noticed.
TBeneficiarioModel Exemplo()
{
    TBeneficiarioModel m;
    m.BENEFICIARIOID = 7;
    m.NOME = QStringLiteral("MARIA DA SILVA");
    m.CPF = QStringLiteral("12345678909");
    m.ID_MUNICIPIO = 355030;
    m.DATA_NASCIMENTO = KVDate::FromQDate(QDate(1980, 5, 17));
    // Text here, while the list holds the int 3: the lookup has to match across types to select
    // "Feminino".
    m.ID_SEXO = QStringLiteral("3");
    m.TIPO_ENDERECO = QStringLiteral("1");
    m.ID_RELACAO_DEPENDENCIA = 1;
    m.ENDERECO = QStringLiteral("RUA SEM TELA");
    m.REPAD = QStringLiteral("99");
    return m;
}

// The columns whose values differ between two models.
template <class M>
QStringList Diferentes(const M& a, const M& b)
{
    QStringList out;
    for (const TKVColuna<M>& c : M::Colunas()) {
        // Columns without a Propriedade stay out of the comparison.
        if (!c.Propriedade)
            continue;
        // A column is read through one pointer to member: Texto if set, otherwise Inteiro,
        // otherwise Data. A column with neither of the first two must have Data, or the access is
        // undefined.
        const bool igual = c.Texto ? a.*(c.Texto) == b.*(c.Texto)
                                   : (c.Inteiro ? a.*(c.Inteiro) == b.*(c.Inteiro) : a.*(c.Data) == b.*(c.Data));
        if (!igual)
            out << c.Name();
    }
    return out;
}

} // namespace

// Positions and values disagree on purpose: TIPO_ENDERECO "1" must select "Comercial" at index 2,
// and ID_RELACAO_DEPENDENCIA 1 must select "Titular" at index 1.
TEST(KVBinderTest, LoadShowsValuesByItemValueWithoutAnySignal)
{
    TFormulario f;
    f.binder.Carregar(Exemplo());
    EXPECT_EQ(f.sinais, 0);
    EXPECT_EQ(f.nome->text(), QStringLiteral("MARIA DA SILVA"));
    // displayText() is what the user sees, with the punctuation; the model holds only the eleven
    // digits.
    EXPECT_EQ(f.cpf->displayText(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(f.municipio->text(), QStringLiteral("355030"));
    EXPECT_EQ(f.nascimento->text(), QStringLiteral("17/05/1980"));
    EXPECT_EQ(f.sexo->currentText(), QStringLiteral("Feminino"));
    EXPECT_EQ(f.endereco->currentText(), QStringLiteral("Comercial"));
    EXPECT_EQ(f.relacao->currentText(), QStringLiteral("Titular"));
    // The names come in the order of the Ligar() calls, spelled as the model spells them.
    EXPECT_EQ(f.binder.Colunas(), (QStringList{"NOME", "CPF", "ID_MUNICIPIO", "DATA_NASCIMENTO", "ID_SEXO",
                                               "TIPO_ENDERECO", "ID_RELACAO_DEPENDENCIA"}));
}

TEST(KVBinderTest, SavingWritesTheBoundColumnsOnlyAndUserEditsWin)
{
    TFormulario f;
    const TBeneficiarioModel origem = Exemplo();
    f.binder.Carregar(origem);
    // Starts as a full copy, so the unbound columns hold values that a careless save could
    // overwrite.
    TBeneficiarioModel salvo = origem;
    f.binder.Gravar(salvo);
    // Nothing touched: every column as loaded, the unbound ones included.
    EXPECT_EQ(Diferentes(salvo, origem), QStringList());

    f.nome->setText(QStringLiteral("MARIA SOUZA"));
    f.cpf->clear();
    // Sends one key event per character, so the digits go through the same input checks as real
    // typing, which setText() would not imitate.
    QTest::keyClicks(f.cpf, QStringLiteral("98765432100"));
    // An emptied integer column is saved as 0, as checked below.
    f.municipio->clear();
    f.nascimento->Limpar();
    f.sexo->setCurrentIndex(f.sexo->findData(1));
    // Index 0 is the blank item, which is saved as empty text.
    f.endereco->setCurrentIndex(0);
    f.binder.Gravar(salvo);
    EXPECT_EQ(salvo.NOME, QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(salvo.CPF, QStringLiteral("98765432100"));
    EXPECT_EQ(salvo.ID_MUNICIPIO, 0);
    EXPECT_TRUE(KVDate::Empty(salvo.DATA_NASCIMENTO));
    EXPECT_EQ(salvo.ID_SEXO, QStringLiteral("1"));
    EXPECT_EQ(salvo.TIPO_ENDERECO, QString());
    EXPECT_EQ(salvo.ENDERECO, QStringLiteral("RUA SEM TELA"));
    EXPECT_EQ(salvo.REPAD, QStringLiteral("99"));
    EXPECT_EQ(salvo.BENEFICIARIOID, 7);
}

// Each case stores something its widget cannot hold or would alter. If Gravar() always read the
// widget, opening and saving a record would silently change it.
TEST(KVBinderTest, StoredValuesNoWidgetCanHoldSurviveAnUnchangedSave)
{
    struct TCaso
    {
        const char* nome;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*preparar)(TBeneficiarioModel&);
    };
    const TCaso casos[] = {
        {"LettersInAMaskedCPF", [](TBeneficiarioModel& m) { m.CPF = QStringLiteral("12A45"); }},
        {"CodeTheListLacks", [](TBeneficiarioModel& m) { m.TIPO_ENDERECO = QStringLiteral("7"); }},
        {"RelationTheListLacks", [](TBeneficiarioModel& m) { m.ID_RELACAO_DEPENDENCIA = 12; }},
        {"NameWithTrailingBlanks", [](TBeneficiarioModel& m) { m.NOME = QStringLiteral("ANA  "); }},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFormulario f;
        TBeneficiarioModel origem = Exemplo();
        c.preparar(origem);
        f.binder.Carregar(origem);
        // Starts empty, unlike in the test above, so the values compared below can only have been
        // written by the binder.
        TBeneficiarioModel salvo;
        f.binder.Gravar(salvo);
        EXPECT_EQ(salvo.CPF, origem.CPF);
        EXPECT_EQ(salvo.TIPO_ENDERECO, origem.TIPO_ENDERECO);
        EXPECT_EQ(salvo.ID_RELACAO_DEPENDENCIA, origem.ID_RELACAO_DEPENDENCIA);
        EXPECT_EQ(salvo.NOME, origem.NOME);
    }
    // The unknown code is shown as it is, and goes at the next load.
    TFormulario f;
    TBeneficiarioModel m = Exemplo();
    m.TIPO_ENDERECO = QStringLiteral("7");
    f.binder.Carregar(m);
    EXPECT_EQ(f.endereco->currentText(), QStringLiteral("7"));
    f.binder.Carregar(Exemplo());
    // The blank item and the two regular ones: entries for unknown codes do not pile up from load
    // to load.
    EXPECT_EQ(f.endereco->count(), 3);
    EXPECT_EQ(f.endereco->findText(QStringLiteral("7")), -1);
}

// Every bound edit refuses control characters, typed or pasted; a stored value that holds one
// is not rewritten by a save that did not touch it.
TEST(KVBinderTest, BoundEditsTakeNoControlCharacters)
{
    TFormulario f;
    // The cast gives null both for a missing validator and for one of another type, so either
    // fails here.
    for (QLineEdit* e : {f.nome, f.cpf, f.municipio})
        EXPECT_NE(qobject_cast<const TKVValidadorTexto*>(e->validator()), nullptr) << e->objectName().toStdString();
    TBeneficiarioModel origem = Exemplo();
    origem.NOME = QStringLiteral("AN") + QChar(0) + QStringLiteral("A");
    f.binder.Carregar(origem);
    TBeneficiarioModel salvo;
    f.binder.Gravar(salvo);
    EXPECT_EQ(salvo.NOME, origem.NOME);

    f.nome->clear();
    // The paste holds a tab, a NUL and a line end; only the letters may remain, which makes
    // "ANAMARIA".
    QGuiApplication::clipboard()->setText(QStringLiteral("ANA\tMARIA") + QChar(0) + QStringLiteral("\r\n"));
    f.nome->paste();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral(" S\x1bILVA"));
    QApplication::sendEvent(f.nome, &tecla);
    f.binder.Gravar(salvo);
    EXPECT_EQ(salvo.NOME, QStringLiteral("ANAMARIA SILVA"));
}

TEST(KVBinderTest, EmptyValuesAndTheBlankItem)
{
    TFormulario f;
    TBeneficiarioModel vazio;
    f.binder.Carregar(vazio);
    // No blank item in this list, so an empty value selects nothing.
    EXPECT_EQ(f.sexo->currentIndex(), -1);
    EXPECT_EQ(f.endereco->currentIndex(), 0);   // the blank item
    EXPECT_EQ(f.relacao->currentIndex(), -1);
    EXPECT_TRUE(f.nascimento->Vazia());
    EXPECT_EQ(f.municipio->text(), QString());
    EXPECT_EQ(f.binder.Valor(QStringLiteral("id_municipio")).toInt(), 0);
    // Asking for a name that is not bound gives an invalid QVariant, whereas Ligar() throws on a
    // name it refuses.
    EXPECT_FALSE(f.binder.Valor(QStringLiteral("RPS")).isValid());
    // A partly typed CPF is stored as typed.
    QTest::keyClicks(f.cpf, QStringLiteral("123"));
    EXPECT_EQ(f.binder.Valor(QStringLiteral("cpf")).toString(), QStringLiteral("123"));
}

TEST(KVBinderTest, CheckBoxesAndReadOnly)
{
    QWidget raiz;
    auto* processado = new QCheckBox(&raiz);
    auto* data = new TKVDateEdit(&raiz);
    auto* cco = new QLineEdit(&raiz);
    auto* motivo = new QComboBox(&raiz);
    KVBinderWidget::PreencherCombo(motivo, {{QStringLiteral("41 - Rompimento"), 41}}, true);
    TKVBinder<TMovimentoModel> binder;
    binder.Ligar(QStringLiteral("processado"), processado)
        .Ligar(QStringLiteral("data_cancelamento"), data)
        .Ligar(QStringLiteral("cco"), cco)
        .Ligar(QStringLiteral("id_motivo_cancelamento"), motivo);
    TMovimentoModel m;
    binder.Carregar(m);
    EXPECT_FALSE(processado->isChecked());
    EXPECT_EQ(motivo->currentIndex(), 0);
    TMovimentoModel salvo;
    // A marker: the empty text expected after the save proves that Gravar() wrote the column and
    // did not skip it.
    salvo.PROCESSADO = QStringLiteral("X");
    binder.Gravar(salvo);
    // Empty stays empty when untouched; a tick is "S", a cleared box "N".
    EXPECT_EQ(salvo.PROCESSADO, QString());
    processado->setChecked(true);
    // Index 0 is the blank item, so 1 is the item whose value is 41.
    motivo->setCurrentIndex(1);
    binder.Gravar(salvo);
    EXPECT_EQ(salvo.PROCESSADO, QStringLiteral("S"));
    EXPECT_EQ(salvo.ID_MOTIVO_CANCELAMENTO, 41);
    // Back as loaded gives back the loaded value; a loaded tick cleared is "N".
    processado->setChecked(false);
    binder.Gravar(salvo);
    EXPECT_EQ(salvo.PROCESSADO, QString());
    // A new load moves the point of comparison. With "S" loaded, the cleared box is a change and
    // is saved as "N"; with empty loaded, the same cleared box gave back empty.
    m.PROCESSADO = QStringLiteral("S");
    binder.Carregar(m);
    EXPECT_TRUE(processado->isChecked());
    processado->setChecked(false);
    binder.Gravar(salvo);
    EXPECT_EQ(salvo.PROCESSADO, QStringLiteral("N"));

    // Each kind of widget is locked in its own way: edits become read-only, the date edit also
    // loses its calendar, and combo and check boxes, which have no read-only state in Qt, are
    // disabled.
    binder.SomenteLeitura(true);
    EXPECT_TRUE(cco->isReadOnly());
    EXPECT_TRUE(data->isReadOnly());
    EXPECT_FALSE(data->Calendario());
    EXPECT_FALSE(motivo->isEnabled());
    EXPECT_FALSE(processado->isEnabled());
    binder.SomenteLeitura(false);
    EXPECT_FALSE(cco->isReadOnly());
    EXPECT_TRUE(data->Calendario());
    EXPECT_TRUE(motivo->isEnabled());
}

// A refused Ligar() must leave nothing behind, so the list of columns is still empty at the end.
// The widgets belong to raiz, which frees them although the calls threw.
TEST(KVBinderTest, UnknownColumnsAndWrongWidgetsAreRefused)
{
    QWidget raiz;
    TKVBinder<TMovimentoModel> binder;
    EXPECT_THROW(binder.Ligar(QStringLiteral("SITUACAO"), new QLineEdit(&raiz)), EKVException);
    EXPECT_THROW(binder.Ligar(QStringLiteral("DATA_ADESAO"), new QLineEdit(&raiz)), EKVException);
    EXPECT_THROW(binder.Ligar(QStringLiteral("NOME"), new QWidget(&raiz)), EKVException);
    EXPECT_TRUE(binder.Colunas().isEmpty());
}
