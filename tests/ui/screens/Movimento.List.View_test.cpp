#include "Movimento.List.View.h"

#include "BeneficiarioListTestSupport.h"
#include "Frm.ExcluiTodoMovimento.h"
#include "Frm.MovimentoCCO.h"
#include "Frm.MovimentoInclusaoRetificacao.h"
#include "KV.DateEdit.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.AlertList.h"
#include "EdicaoTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

QLineEdit* Edit(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

class MovimentoTelasTest : public KVWorkingDatabaseTest
{
protected:
    void Critica(int erroId, int movimentoId)
    {
        Exec(QStringLiteral("INSERT INTO MovimentoErro (MovimentoErroID, MovimentoID, ErroID, TipoAlerta) VALUES (?, ?, '0101', 'Erro')"),
             {erroId, movimentoId});
    }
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
    kvtest::TMessageRecorder mensagens{KVMB::IDYES};
};

} // namespace

TEST_F(MovimentoTelasTest, InclusionStartsFromTheOptionsAndDrawsItsIdAtTheSave)
{
    Exec(QStringLiteral("update Opcao set ID_SEXO = '1', TIPO_ENDERECO = '1', ID_RELACAO_DEPENDENCIA = 1, ID_MUNICIPIO = 355030"));
    InsertMovimento(7, QStringLiteral("1"), {{"NOME", "OUTRO"}});
    TfrmMovimentoInclusaoRetificacao form(QStringLiteral("1"));
    form.Abrir(0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inclusão"));
    for (const char* c : {"CCO", "DATA_CANCELAMENTO", "ID_MOTIVO_CANCELAMENTO", "DATA_REATIVACAO", "REPAD"})
        EXPECT_FALSE(form.Rotulo(QString::fromLatin1(c))->isVisibleTo(&form)) << c;
    EXPECT_FALSE(form.pnlSituacao()->isVisibleTo(&form));
    EXPECT_EQ(KVBinderWidget::ValorDoCombo(qobject_cast<QComboBox*>(form.Campo(QStringLiteral("ID_SEXO")))), QStringLiteral("1"));
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("ID_MUNICIPIO")))->text(), QStringLiteral("355030"));
    InsertMovimento(8, QStringLiteral("2"), {{"NOME", "MEIO TEMPO"}});
    Edit(form.Campo(QStringLiteral("NOME")))->setText(QStringLiteral("NOVA INCLUSAO"));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 9);
    EXPECT_EQ(T(Rows(QStringLiteral("select ID_OPERADORA, ID_TRIMESTRE, ID_TIPO_MOVIMENTO, NOME, ID_SEXO, ID_MUNICIPIO, TemErro "
                                  "from Movimento where MovimentoID = 9"))),
              T(QStringList{QStringLiteral("005711|202401|1|NOVA INCLUSAO|1|355030|") + (alertas.erros ? "S" : "N")}));
}

TEST_F(MovimentoTelasTest, ARectificationSavedUnchangedKeepsItsColumns)
{
    InsertMovimento(3, QStringLiteral("2"), {{"NOME", "ANA"}, {"CCO", "000000000001"}, {"REPAD", "R9"}, {"PROCESSADO", "S"},
                                             {"ENDERECO", "RUA A"}, {"TIPO_CONTRATACAO", 2}, {"DATA_MIGRACAO", QDate(2018, 1, 1)}});
    const QString sql = QStringLiteral("select NOME, CCO, REPAD, PROCESSADO, ENDERECO, TIPO_CONTRATACAO, DATA_MIGRACAO, "
                                       "coalesce(RESIDE_EXTERIOR, '') from Movimento where MovimentoID = 3");
    const QStringList antes = Rows(sql);
    TfrmMovimentoInclusaoRetificacao form(QStringLiteral("2"));
    form.Abrir(3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Retificação"));
    EXPECT_TRUE(form.Rotulo(QStringLiteral("CCO"))->isVisibleTo(&form));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 3);
    EXPECT_EQ(T(Rows(sql)), T(antes));
}

TEST_F(MovimentoTelasTest, TheCcoBringsTheWorkingOperatorsBeneficiaryOnly)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    AnsCco(2, QStringLiteral("300001"), QStringLiteral("000000000002"), QStringLiteral("DE OUTRA OPERADORA"));
    TfrmMovimentoCancelamento form;
    form.Abrir(0);
    Edit(form.Campo(QStringLiteral("CCO")))->setText(QStringLiteral("000000000001"));
    form.BuscarCCO();
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("NOME")))->text(), QStringLiteral("ANA ANS"));
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("ID_BENEFICIARIO")))->text(), QStringLiteral("B-1"));
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("CPF")))->text(), QStringLiteral("123.456.789-09"));
    // Another operator's CCO is not found: the fields stay.
    Edit(form.Campo(QStringLiteral("CCO")))->setText(QStringLiteral("000000000002"));
    form.BuscarCCO();
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("NOME")))->text(), QStringLiteral("ANA ANS"));
}

TEST_F(MovimentoTelasTest, EditingACancellationChangesOnlyTheFormsFields)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    InsertMovimento(5, QStringLiteral("4"), {{"CCO", "000000000001"}, {"DATA_CANCELAMENTO", QDate(2024, 1, 10)},
                                             {"ID_MOTIVO_CANCELAMENTO", 41}, {"PROCESSADO", "S"}, {"REPAD", "R1"},
                                             {"RPS", "123456789"}, {"ENDERECO", "RUA B"}});
    TfrmMovimentoCancelamento form;
    form.Abrir(5);
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("NOME")))->text(), QStringLiteral("ANA ANS"));
    EXPECT_FALSE(form.lblMotivo()->text().isEmpty());
    qobject_cast<TKVDateEdit*>(form.Campo(QStringLiteral("DATA_CANCELAMENTO")))->SetDataQt(QDate(2024, 1, 15));
    TRespostaAlertas alertas;
    form.btnOK()->click();
    // Warnings alone, if any, let it go on once the user continues.
    ASSERT_FALSE(alertas.erros);
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.GetMovimentoID(), 5);
    EXPECT_EQ(T(Rows(QStringLiteral("select MovimentoID, CCO, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, PROCESSADO, REPAD, RPS, "
                                  "ENDERECO, ID_TIPO_MOVIMENTO from Movimento"))),
              T(QStringList{QStringLiteral("5|000000000001|2024-01-15|41|S|R1|123456789|RUA B|4")}));
}

TEST_F(MovimentoTelasTest, ACancellationWithErrorsIsNeverSaved)
{
    TfrmMovimentoCancelamento form;
    form.Abrir(0);
    // No CCO, no date, no reason.
    TRespostaAlertas alertas(QDialog::Accepted);
    form.btnOK()->click();
    ASSERT_TRUE(alertas.erros);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 0);
}

TEST_F(MovimentoTelasTest, ContractualChangeHolderClearsTheTypedHoldersCode)
{
    TfrmMovimentoMudancaContratual form;
    form.Abrir(0);
    auto* relacao = qobject_cast<QComboBox*>(form.Campo(QStringLiteral("ID_RELACAO_DEPENDENCIA")));
    relacao->setCurrentIndex(relacao->findData(4));
    emit relacao->activated(relacao->currentIndex());
    Edit(form.Campo(QStringLiteral("ID_BENEFICIARIO_TITULAR")))->setText(QStringLiteral("T-1"));
    relacao->setCurrentIndex(relacao->findData(1));
    emit relacao->activated(relacao->currentIndex());
    EXPECT_EQ(Edit(form.Campo(QStringLiteral("ID_BENEFICIARIO_TITULAR")))->text(), QString());
    EXPECT_TRUE(Edit(form.Campo(QStringLiteral("ID_BENEFICIARIO_TITULAR")))->isReadOnly());
    EXPECT_FALSE(form.btnProximo()->isVisibleTo(&form));
}

TEST_F(MovimentoTelasTest, PageListsCountsAndDeletesWithCritiques)
{
    AnsCco(1, kOperadora, QStringLiteral("000000000001"), QStringLiteral("ANA ANS"));
    InsertMovimento(1, QStringLiteral("4"), {{"CCO", "000000000001"}});
    InsertMovimento(2, QStringLiteral("4"), {{"CCO", "000000000099"}});
    AddOperadora(kOperadora, QStringLiteral("202402"));
    InsertMovimento(3, QStringLiteral("4"), {{"CCO", "000000000001"}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(4, QStringLiteral("1"), {{"NOME", "INCLUSAO"}});
    Critica(1, 1);
    Critica(2, 2);
    Critica(3, 3);
    TMovimentoListView page(QStringLiteral("4"));
    page.Carregar();
    EXPECT_EQ(page.Quantidade(), 2);
    EXPECT_EQ(page.lblQuantidade()->text(), QStringLiteral("2"));
    ASSERT_EQ(page.Modelo()->rowCount(), 2);
    // A CCO missing from the copy lists with empty name and code.
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QString());
    EXPECT_EQ(page.Modelo()->Valor(1, QStringLiteral("NOME")).toString(), QStringLiteral("ANA ANS"));
    page.Selecionar(1);
    page.Acao(QStringLiteral("alExcluir"))->trigger();
    ASSERT_FALSE(mensagens.requests.isEmpty());
    EXPECT_EQ(mensagens.requests.last().caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(mensagens.requests.last().text.startsWith(QStringLiteral("Deseja excluir :")));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{2, 3, 4}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{2, 3}));
    EXPECT_EQ(page.Quantidade(), 1);
    page.Acao(QStringLiteral("alExcluir"))->trigger();
    EXPECT_EQ(page.Modelo()->rowCount(), 0);
    for (const char* a : {"alEditar", "alExcluir", "alLocalizar", "alValidar"})
        EXPECT_FALSE(page.Acao(QString::fromLatin1(a))->isEnabled()) << a;
    EXPECT_EQ(page.lblQuantidade()->text(), QStringLiteral("0"));
}

TEST_F(MovimentoTelasTest, NextGoesOnToTheLastRowAndTheCounterIsRecounted)
{
    for (int i = 1; i <= 3; ++i)
        InsertMovimento(i, QStringLiteral("1"), {{"NOME", QStringLiteral("NOME %1").arg(i)}});
    TRegistroFalso registro;
    int vezes = 0;
    registro.Registrar(QStringLiteral("TfrmMovimentoInclusaoRetificacao"), [&](QDialog* w) {
        ++vezes;
        // A form saving meanwhile: the counter shows what the table holds.
        if (vezes == 2)
            InsertMovimento(10, QStringLiteral("1"), {{"NOME", "ZZ"}});
        w->setProperty("MovimentoID", w->property("MovimentoID"));
        w->setProperty("Proximo", true);
    });
    TMovimentoListView page(QStringLiteral("1"));
    page.Carregar();
    page.Selecionar(0);
    page.Editar();
    const auto& abertas = registro.abertas[QStringLiteral("TfrmMovimentoInclusaoRetificacao")];
    ASSERT_EQ(abertas.size(), 3);
    EXPECT_EQ(abertas.at(0).value(QStringLiteral("MovimentoID")).toInt(), 1);
    EXPECT_EQ(abertas.at(2).value(QStringLiteral("MovimentoID")).toInt(), 3);
    EXPECT_EQ(abertas.at(0).value(QStringLiteral("Acao")).toString(), QStringLiteral("Editar"));
    EXPECT_EQ(page.Quantidade(), Scalar(QStringLiteral("select count(*) from Movimento")).toInt());
    EXPECT_EQ(page.MovimentoIDAtual(), 3);
}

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
        TfrmExcluiTodoMovimento form;
        ASSERT_EQ(form.Tipos().size(), 5);
        form.chkTodos()->click();
        EXPECT_TRUE(form.TiposMarcados().isEmpty());
        form.btnOK()->click();
        EXPECT_EQ(mensagens.requests.last().text, QStringLiteral("Você deve marcar ao menos um Tipo de Movimento para Excluir."));
        EXPECT_NE(form.result(), QDialog::Accepted);
        form.chkTodos()->click();
        EXPECT_EQ(form.TiposMarcados().size(), 5);
    }
    TfrmExcluiTodoMovimento form;
    for (QCheckBox* c : form.Tipos())
        c->setChecked(c->property("TipoMovimento").toString() == QLatin1String("1")
                      || c->property("TipoMovimento").toString() == QLatin1String("3"));
    EXPECT_FALSE(form.chkTodos()->isChecked());
    mensagens.Queue({KVMB::IDNO});
    form.btnOK()->click();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento")).toInt(), 4);
    EXPECT_TRUE(mensagens.requests.last().text.startsWith(QStringLiteral("Todos os movimentos da Competência 2024/01")));
    form.btnOK()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from Movimento order by 1")), (QVariantList{3, 4}));
    EXPECT_EQ(Column(QStringLiteral("select MovimentoID from MovimentoErro order by 1")), (QVariantList{3, 4}));
}

TEST_F(MovimentoTelasTest, ThePageOpensTheRegisteredFormOfItsKind)
{
    InsertMovimento(3, QStringLiteral("2"), {{"NOME", "ANA"}});
    InsertMovimento(4, QStringLiteral("2"), {{"NOME", "BIA"}});
    TMovimentoListView::Registrar();
    TMovimentoListView page(QStringLiteral("2"));
    page.Carregar();
    EXPECT_TRUE(page.Acao(QStringLiteral("alNovo"))->isEnabled());
    QStringList vistos;
    std::function<void(QWidget*)> proximo = [&](QWidget* w) {
        auto* form = qobject_cast<TfrmMovimentoInclusaoRetificacao*>(w);
        ASSERT_NE(form, nullptr);
        vistos << form->windowTitle() + QLatin1Char(':') + Edit(form->Campo(QStringLiteral("NOME")))->text();
        if (vistos.size() == 1)
            kvtest::WhenModal(proximo);
        // "Próximo" on the last row ends the loop.
        form->btnProximo()->click();
    };
    kvtest::WhenModal(proximo);
    TRespostaAlertas alertas;
    page.Selecionar(0);
    page.Editar();
    for (const char* c : {"TfrmMovimentoInclusaoRetificacao", "TfrmMovimentoMudancaContratual", "TfrmMovimentoCancelamento",
                          "TfrmMovimentoReativacao", "TfrmExcluiTodoMovimento"})
        TKVClassRegistry::UnRegisterClass(QString::fromLatin1(c));
    kvtest::FlushDeletes();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Retificação:ANA"), QStringLiteral("Retificação:BIA")}));
    EXPECT_EQ(page.MovimentoIDAtual(), 4);
    EXPECT_EQ(page.Quantidade(), 2);
}
