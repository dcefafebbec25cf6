/*
 * Drives the screen that adds or edits an operator and its month, through the form's own widgets
 * and against a small test database. The fixture fills the operator table, makes that database the
 * default connection and records message boxes instead of showing them, so a test runs with no one
 * to answer. Each test then builds a form, shows it, acts on it and reads the widgets back.
 * Message and lookup hooks outlive the form, so whoever sets one must also clear it.
 */
#include "Frm.NovaCompetencia.h"

#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestDatabase.h"
#include "LW.Competencia.h"
#include "uDmDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A new competence opened before any pair is chosen.
const std::nullopt_t kSemPar = std::nullopt;

class NovaCompetenciaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsValid());
        // One operator with two months, and a different name, CNPJ and mark in each, so a test can
        // tell which row was loaded: 202305 is the latest, 202301 the older.
        ASSERT_TRUE(m_db.Execute({"CREATE TABLE Operadora (ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) "
                                  "NOT NULL, NOME VARCHAR(60), CNPJ VARCHAR(14), INEXISTENCIA_BENEFICIARIO VARCHAR(1), "
                                  "INEXISTENCIA_ATUALIZACAO VARCHAR(1))",
                                  "INSERT INTO Operadora VALUES ('001234', '202301', 'Antiga', '11222333000181', 'N', "
                                  "'N')",
                                  "INSERT INTO Operadora VALUES ('001234', '202305', 'Gama Saúde', '44555666000199', "
                                  "'S', 'N')"}))
            << m_db.ErrorText().toStdString();
        // The forms are handed no connection, so the test database must be the default one before
        // a form is built.
        m_db.ConnectAsDefault();
        // Answers OK at once and keeps the request. The handler holds the fixture's address, so
        // TearDown must remove it before the fixture goes.
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            m_boxes.append(r);
            return KVMB::IDOK;
        });
    }
    void TearDown() override
    {
        KVWindows::SetMessageBoxHandler(nullptr);
        KVTestDatabase::DisconnectDefault();
    }

    KVTestDatabase m_db;
    QList<TKVMessageRequest> m_boxes;
};

TEST_F(NovaCompetenciaTest, InsertStartsOnTheCurrentMonthAndLoadsTheOperatorsLatestRow)
{
    auto* form = new TfrmNovaCompetencia(kSemPar);
    form->show();
    EXPECT_EQ(form->windowTitle(), "Nova Operadora e Competência");
    const QString mes = TLWVigenciaMensalBase::DataParaCompetencia(QDate::currentDate(), true);
    EXPECT_EQ(form->cbPeriodo()->currentText(), mes);
    EXPECT_EQ(form->cbPeriodo()->count(), 236);
    EXPECT_FALSE(form->chkInexistenciaAtualizacao()->isChecked());

    form->dbeId_Operadora()->setText("1234");
    // setText() does not emit editingFinished, so leaving the field is imitated here. The number
    // is filled with zeros to six digits, 1234 to 001234, which is the key in the table and shows
    // as 00123-4.
    emit form->dbeId_Operadora()->editingFinished();
    EXPECT_EQ(form->dbeId_Operadora()->text(), "00123-4");
    EXPECT_EQ(form->dbeNome()->text(), "Gama Saúde");
    EXPECT_EQ(form->dbeCNPJ()->text(), "44.555.666/0001-99");
    EXPECT_TRUE(form->chkInexistenciaBeneficiario()->isChecked());

    // One mark at most.
    form->chkInexistenciaAtualizacao()->setChecked(true);
    // The mark cleared here came from the loaded row, not from a click; the exclusion must hold
    // for it too.
    EXPECT_FALSE(form->chkInexistenciaBeneficiario()->isChecked());
    form->chkInexistenciaBeneficiario()->setChecked(true);
    EXPECT_FALSE(form->chkInexistenciaAtualizacao()->isChecked());
    form->close();
}

TEST_F(NovaCompetenciaTest, CloudButtonAsksForTheNumberThenSaysTheServerIsNotConfigured)
{
    TKVApplication::GetInstance()->SetVar("APIHost", "");
    auto* form = new TfrmNovaCompetencia(kSemPar);
    form->show();
    // With no number yet, this click must stop at the first message; the second click, with a
    // number, gets as far as the server address.
    form->btnOperadoraNuvem()->click();
    form->dbeId_Operadora()->setText("12345-5");
    form->btnOperadoraNuvem()->click();
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes.at(0).text, "Para buscar a operadora no VortaleCloud é necessário informar o Registro ANS");
    EXPECT_EQ(m_boxes.at(0).caption, "Registro ANS Não Informado");
    EXPECT_EQ(m_boxes.at(1).text, "O endereço do servidor de aplicação não está configurado.");
    EXPECT_EQ(m_boxes.at(1).caption, "Erro de Conexão");
    form->close();
}

TEST_F(NovaCompetenciaTest, EditKeepsTheKeyAndThePeriod)
{
    auto* form = new TfrmNovaCompetencia(TParTrabalho{QStringLiteral("001234"), QStringLiteral("202301")});
    // The constructor has already run, so the mode must be set before show() for the title and the
    // locked fields to follow it.
    form->FAction = TfrmNovaCompetencia::acEdit;
    form->show();
    EXPECT_EQ(form->windowTitle(), "Editar Operadora e Competência");
    EXPECT_TRUE(form->dbeId_Operadora()->isReadOnly());
    EXPECT_FALSE(form->cbPeriodo()->isEnabled());
    EXPECT_TRUE(form->btnOperadoraNuvem()->isHidden());
    EXPECT_EQ(form->cbPeriodo()->currentText(), "2023/01");
    // Editing loads the pair's own month, 202301, and not the latest one as an insertion does.
    EXPECT_EQ(form->dbeNome()->text(), "Antiga");
    form->close();
}

} // namespace

namespace {
// Up and Down in the period list change the month and keep the focus there; Enter moves on.
TEST_F(NovaCompetenciaTest, ThePeriodListKeepsTheArrowKeys)
{
    auto* form = new TfrmNovaCompetencia(kSemPar);
    form->show();
    // Without an active window focusWidget() would not report the list.
    QApplication::setActiveWindow(form);
    QComboBox* periodo = form->cbPeriodo();
    periodo->setCurrentText("2023/05");
    periodo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), periodo);
    QTest::keyClick(periodo, Qt::Key_Up);
    EXPECT_EQ(periodo->currentText(), "2023/04");
    EXPECT_EQ(QApplication::focusWidget(), periodo);
    // Two steps down from 2023/04 pass the starting month and end at 2023/06.
    QTest::keyClick(periodo, Qt::Key_Down);
    QTest::keyClick(periodo, Qt::Key_Down);
    EXPECT_EQ(periodo->currentText(), "2023/06");
    EXPECT_EQ(QApplication::focusWidget(), periodo);
    QTest::keyClick(periodo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->chkInexistenciaAtualizacao());
    form->close();
}
} // namespace

namespace {
TEST_F(NovaCompetenciaTest, LookupButtonTakesTheChosenOperator)
{
    Tdmdb dataModule;
    dmdb = &dataModule;
    QStringList pedidos;
    Tdmdb::SetPesquisaPresenter([&](const TPesquisaRequest& r) {
        pedidos << r.Titulo;
        return QStringLiteral("001234");
    });
    auto* form = new TfrmNovaCompetencia(kSemPar);
    form->show();
    form->btnPesquisaOperadora()->click();
    EXPECT_EQ(pedidos, QStringList{"Pesquisar - Operadora"});
    EXPECT_EQ(form->dbeId_Operadora()->text(), "00123-4");
    EXPECT_EQ(form->dbeNome()->text(), "Gama Saúde");
    // Nothing chosen: nothing changes.
    Tdmdb::SetPesquisaPresenter([](const TPesquisaRequest&) { return QString(); });
    form->dbeNome()->setText("Outra");
    form->btnPesquisaOperadora()->click();
    EXPECT_EQ(form->dbeNome()->text(), "Outra");
    // The presenter and dmdb must be reset before the locals they rely on go. The checks above are
    // all EXPECT, so none of them returns early past this point.
    Tdmdb::SetPesquisaPresenter({});
    form->close();
    dmdb = nullptr;
    // Runs the pending deletes while dataModule still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

namespace {
// The first screen of a new user: a click at the right end of the empty Registro ANS and CNPJ
// fields, the digits typed, and the operator and CNPJ are what was typed.
TEST_F(NovaCompetenciaTest, ClickingAtTheEndOfTheEmptyMaskedFieldsLosesNoDigit)
{
    auto* form = new TfrmNovaCompetencia(kSemPar);
    form->show();
    QApplication::setActiveWindow(form);
    const struct
    {
        QLineEdit* campo;
        const char* digitos;
        const char* exibido;
    } casos[] = {
        {form->dbeId_Operadora(), "123455", "12345-5"},
        {form->dbeCNPJ(), "11222333000181", "11.222.333/0001-81"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exibido);
        c.campo->clear();
        // Four pixels from the right edge lies beyond the first free position of the mask; a
        // cursor left there would have no room for the digits.
        QTest::mouseClick(c.campo, Qt::LeftButton, {}, QPoint(c.campo->width() - 4, c.campo->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), c.campo);
        QTest::keyClicks(c.campo, QString::fromLatin1(c.digitos));
        EXPECT_EQ(c.campo->displayText(), QString::fromLatin1(c.exibido));
    }
    form->close();
}
} // namespace
