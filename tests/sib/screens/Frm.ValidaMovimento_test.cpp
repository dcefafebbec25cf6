/*
 * Drives the movement validation dialog against a test database, with the rule engine replaced
 * through a factory so that a test decides which movements get alerts. A run goes from the ticked
 * kinds to the engine and ends in one of two ways: a critique list when there are alerts, or a
 * message box when there are none or nothing could be run. The last test leaves the dialog aside
 * and checks the grid of kinds and its tick-all box by themselves.
 */
#include "Frm.ValidaMovimento.h"

#include "../MotorRoteiroTestSupport.h"
#include "../SIBDatabaseTest.h"
#include "Grade.TiposMovimento.h"
#include "KV.MemTableModel.h"
#include "KVScreenTestSupport.h"
#include "OperadoraOpcao.Entity.h"
#include "ResumoMovimento.h"
#include "ValidacaoTelasTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class FrmValidaMovimentoTest : public SIBDatabaseTest
{
protected:
    void TearDown() override
    {
        // Pending deletions are carried out before the base class does its own cleanup, so that no
        // window is destroyed after the data it was using.
        kvtest::FlushDeletes();
        SIBDatabaseTest::TearDown();
    }
    static TValidaMovimento::TFabricaMotor motor(TMotorRoteiro::Regra regra)
    {
        // The rule is captured by value, so the factory can be kept by the dialog and called after
        // motor() has returned; each call builds a new engine.
        return [regra] { return std::make_unique<TMotorRoteiro>(regra); };
    }
    // The movement 2 gets an error, the movement 3 a warning.
    static void errosEAvisos(const TMovimentoModel& m, TKVAlertList& l)
    {
        if (m.MovimentoID == 2)
            alerta(l, TAlertType::atError, QStringLiteral("0101"), m.NOME);
        if (m.MovimentoID == 3)
            alerta(l, TAlertType::atWarning, QStringLiteral("0102"), m.NOME);
    }
};

} // namespace

TEST_F(FrmValidaMovimentoTest, NoMovementsSaysSoAndRunsNothing)
{
    kvtest::TMessageRecorder caixas;
    TfrmValidaMovimento janela{kPar};
    bool chamado = false;
    // Replaces the engine with one that raises no alerts and notes that it was requested; chamado
    // staying false shows that the dialog stopped before building it.
    janela.SetFabricaMotor([&] {
        chamado = true;
        return std::make_unique<TMotorRoteiro>([](const TMovimentoModel&, TKVAlertList&) {});
    });
    janela.show();
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Você não possui nenhum movimento para validar"));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Validar Movimento"));
    EXPECT_FALSE(chamado);
    EXPECT_FALSE(janela.Validou());
}

TEST_F(FrmValidaMovimentoTest, ErrorsAndWarningsEndInTheCritiqueList)
{
    // The kind's text differs from the usual one: it is still validated, told by its code.
    Exec(QStringLiteral("update tb_tipo_movimento set descricao = 'Inclusao' where id_tipo_movimento = 1"));
    for (int i = 1; i <= 3; ++i)
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", QStringLiteral("PESSOA %1").arg(i)}});
    InsertMovimento(4, QStringLiteral("3"), {{"NOME", "CANCELADA"}});
    kvtest::TMessageRecorder caixas;
    TFechaJanelasModais listas({QStringLiteral("frmErroMovimento")});
    QDialog dono;
    dono.show();
    // Closing frees the window: it is watched, never freed twice.
    QPointer<TfrmValidaMovimento> janela = new TfrmValidaMovimento(kPar, &dono);
    QPointer<QWidget> donoDaLista;
    bool abertaComADialogo = true;
    // Runs inside the timer, before the list is rejected, which is the moment to see who owns it
    // and whether the dialog is already hidden.
    listas.AoVer = [&](QDialog* lista) {
        donoDaLista = lista->parentWidget();
        abertaComADialogo = janela && janela->isVisible();
    };
    janela->SetFabricaMotor(motor(errosEAvisos));
    janela->show();
    EXPECT_EQ(janela->edtTotal()->text(), QStringLiteral("4"));
    // Kinds start ticked when they have movements: three of kind 1 and one of kind 3 give the
    // total of 4 and the codes 1 and 3.
    EXPECT_EQ(janela->Tipos()->CodigosMarcados(), (QList<int>{1, 3}));
    janela->cbxVerificarBaseANS()->setChecked(true);
    janela->btnOK()->click();
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->Validou());
    EXPECT_EQ(listas.vistas, QStringList{QStringLiteral("frmErroMovimento")});
    // The dialog gave way to the list: closed with OK before it, the list over its owner.
    EXPECT_EQ(donoDaLista.data(), &dono);
    EXPECT_FALSE(abertaComADialogo);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("select MOVIMENTOID, TIPOALERTA from MovimentoErro order by MOVIMENTOID")),
              (QStringList{QStringLiteral("2|Erro"), QStringLiteral("3|Aviso")}));
    // The tick made before the click was stored: a separate DAL for the same pair reads it back.
    EXPECT_TRUE(TOperadoraOpcaoDAL(kPar).GetVerificarBaseANS());
    // Deleted here, before dono goes out of scope; had the window already gone, the QPointer would
    // be null and the delete would do nothing.
    delete janela.data();
}

TEST_F(FrmValidaMovimentoTest, OnlyTheTickedKindsAreValidatedAndACleanRunSaysSo)
{
    InsertMovimento(1, QStringLiteral("1"), {{"NOME", "UM"}});
    InsertMovimento(2, QStringLiteral("2"), {{"NOME", "DOIS"}});
    kvtest::TMessageRecorder caixas;
    TfrmValidaMovimento janela{kPar};
    QList<int> vistos;
    janela.SetFabricaMotor(motor([&](const TMovimentoModel& m, TKVAlertList&) { vistos << m.MovimentoID; }));
    janela.show();
    // Inclusion is the first row; untick it.
    janela.Tipos()->Modelo()->SetMarcado(0, false);
    janela.btnOK()->click();
    EXPECT_EQ(vistos, QList<int>{2});
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Validação do movimento concluída com sucesso."));
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Validação Concluída"));

    caixas.requests.clear();
    // Ticked first so that the untick is a real change: with some kinds already off the box is
    // clear, and setChecked(false) alone would emit no toggle.
    janela.Tipos()->chkTodos()->setChecked(true);
    janela.Tipos()->chkTodos()->setChecked(false);
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Deve ser marcado ao menos uma opção"));

    // Ticked kinds without movements.
    caixas.requests.clear();
    janela.Tipos()->Modelo()->SetMarcado(4, true);
    janela.btnOK()->click();
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].text, QStringLiteral("Os Movimentos selecionados nao possuem registros para serem validados"));
}

// "Marcar (Todos)" is ticked exactly when every kind is: unticking one unticks it and leaves
// the others as they are.
TEST(GradeTiposMovimento, MarcarTodosShowsWhetherEveryKindIsTicked)
{
    TGradeTiposMovimento grade;
    grade.Preencher(QList<TResumoTipoMovimento>{TResumoTipoMovimento{1, QStringLiteral("Inclusão"), 3},
                                                TResumoTipoMovimento{2, QStringLiteral("Retificação"), 0},
                                                TResumoTipoMovimento{4, QStringLiteral("Cancelamento"), 2}});
    // Rows with a quantity above zero start ticked: 3 and 2 do, 0 does not, which leaves codes 1
    // and 4.
    EXPECT_EQ(grade.CodigosMarcados(), (QList<int>{1, 4}));
    EXPECT_FALSE(grade.chkTodos()->isChecked());
    // SetMarcado takes the row, not the code: row 1 is code 2, and ticking it completes the set.
    grade.Modelo()->SetMarcado(1, true);
    EXPECT_TRUE(grade.chkTodos()->isChecked());
    grade.Modelo()->SetMarcado(0, false);
    EXPECT_FALSE(grade.chkTodos()->isChecked());
    EXPECT_EQ(grade.CodigosMarcados(), (QList<int>{2, 4}));
    grade.chkTodos()->click();
    EXPECT_EQ(grade.CodigosMarcados(), (QList<int>{1, 2, 4}));
    EXPECT_TRUE(grade.chkTodos()->isChecked());
    grade.chkTodos()->click();
    EXPECT_TRUE(grade.CodigosMarcados().isEmpty());
    EXPECT_FALSE(grade.chkTodos()->isChecked());
}
