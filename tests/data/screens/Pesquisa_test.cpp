/*
 * Tests the look-up window from the query to the returned key: a TKVPesquisa describes query,
 * columns and return field, Carregar reads it, and the grid, the locate dialog and the filter
 * dialog work on the result. Enter accepts the current row and Esc gives up with an empty result.
 * Long lists are loaded piece by piece, so counting, locating and filtering must not depend on the
 * rows in memory. Modal dialogs block their caller, which is why the code that answers them is
 * passed to WhenModal first.
 */
#include "Pesquisa.h"

#include "KV.FrmDBLocate.h"
#include "KV.FrmFiltrar.h"
#include "KV.TabelaModel.h"
#include "KVListaTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The shown window of class T (the modal one under test).
template <class T>
T* Visivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

class PesquisaTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the rows below need its database.
        KVWorkingDatabaseTest::SetUp();
        TfrmPesquisa::Registrar();
        // The names differ in case on purpose. With the fixture's OPERADORA TESTE, capitals
        // sorting before small letters give the order MARIA OPERADORA, OPERADORA TESTE, ZECA
        // SAUDE, maria da silva planos.
        for (const char* o : {"222222;MARIA OPERADORA;11222333000181", "111111;ZECA SAUDE;22333444000199",
                              "333333;maria da silva planos;33444555000100"}) {
            const QStringList p = QString::fromLatin1(o).split(QLatin1Char(';'));
            Insert(QStringLiteral("Operadora"),
                   {{"ID_OPERADORA", p.at(0)}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", p.at(1)}, {"CNPJ", p.at(2)}});
        }
    }

    void TearDown() override
    {
        // The presenters are shared by the whole process, so they are emptied before another test
        // can run with them.
        KVPesquisa::SetApresentador({});
        Tdmdb::SetPesquisaPresenter({});
        KVWorkingDatabaseTest::TearDown();
    }

    // The register of the regulator's copy as the large look-ups read it.
    static TKVPesquisa Beneficiarios()
    {
        TKVPesquisa p;
        p.Titulo = QStringLiteral("Pesquisar - Beneficiários");
        // BeneficiarioID is read here but left out of Colunas, so the record carries it while the
        // grid does not show it.
        p.Consulta.Campos = QStringLiteral("cco, id_beneficiario, nome, BeneficiarioID");
        p.Consulta.Tabela = QStringLiteral("Beneficiario_ANS");
        p.Consulta.Condicoes << QStringLiteral("id_operadora = :pid_operadora");
        p.Consulta.Parametros.insert(QStringLiteral("pid_operadora"), kOperadora);
        p.Consulta.ColunasFixas << QStringLiteral("id_operadora");
        // The id as second key gives people with the same name a settled order, which reading in
        // pieces needs to neither repeat nor skip a row.
        p.Consulta.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true}
                         << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
        p.Colunas = {{QStringLiteral("id_beneficiario"), QStringLiteral("Código"), {}, 12},
                     {QStringLiteral("cco"), QStringLiteral("CCO"), {}, -1},
                     {QStringLiteral("nome"), QStringLiteral("Nome"), {}, 40}};
        p.CampoRetorno = QStringLiteral("id_beneficiario");
        p.CampoPesquisa = QStringLiteral("Nome");
        return p;
    }
};

} // namespace

TEST_F(PesquisaTest, OperatorLookupThroughTheDataModule)
{
    QString titulo, quantidade;
    int largura = 0, altura = 0;
    QStringList cabecalhos;
    kvtest::WhenModal([&](QWidget*) {
        auto* form = Visivel<TfrmPesquisa>();
        ASSERT_NE(form, nullptr);
        titulo = form->windowTitle();
        quantidade = form->lblQuantidade()->text();
        largura = form->width();
        altura = form->height();
        for (int c = 0; c < form->Modelo()->columnCount(); ++c)
            cabecalhos << form->Modelo()->headerData(c, Qt::Horizontal).toString();
        // Row 0 is MARIA OPERADORA, whose 11222333000181 is stored as bare digits and gets its
        // punctuation only for display.
        EXPECT_EQ(form->Modelo()->data(form->Modelo()->index(0, 2)).toString(), QStringLiteral("11.222.333/0001-81"));
        // Key events go through the grid, so its window is made active and the grid given the
        // focus first.
        QApplication::setActiveWindow(form);
        form->Grade()->setFocus();
        // Row 2 is ZECA SAUDE in the order by name, which is why the call returns 111111.
        form->Grade()->setCurrentIndex(form->Modelo()->index(2, 0));
        QTest::keyClick(form->Grade(), Qt::Key_Return);
        if (form->isVisible())   // the key was not taken: fail, do not hang
            form->done(QDialog::Rejected);
    });
    EXPECT_EQ(dmdb->Pesquisa_Operadora(), QStringLiteral("111111"));
    EXPECT_EQ(titulo, QStringLiteral("Pesquisar - Operadora"));
    EXPECT_EQ(quantidade, QStringLiteral("4"));   // the fixture's operator too
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CNPJ")}));
    EXPECT_GE(largura, altura);
    kvtest::FlushDeletes();
    // Esc gives up.
    kvtest::WhenModal([](QWidget*) {
        auto* form = Visivel<TfrmPesquisa>();
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(form);
        form->Grade()->setFocus();
        QTest::keyClick(form->Grade(), Qt::Key_Escape);
        if (form->isVisible())
            form->done(QDialog::Accepted);
    });
    EXPECT_EQ(dmdb->Pesquisa_Operadora(), QString());
    kvtest::FlushDeletes();
}

TEST_F(PesquisaTest, TypingInTheGridLocatesAndTheFilterIsBound)
{
    // Builds the description from the older form of a look-up: table, SQL, key and name field,
    // then the columns as texts of field and caption split by semicolons.
    TKVPesquisa p = KVPesquisa::De(Tdmdb::MontarPesquisa(
        {QStringLiteral("Operadora"), QStringLiteral("SELECT id_operadora, nome FROM Operadora ORDER BY nome"),
         QStringLiteral("id_operadora"), QStringLiteral("nome")},
        {QStringLiteral("id_operadora;Código;"), QStringLiteral("nome;Nome;")}));
    auto* form = new TfrmPesquisa(p);
    form->Carregar();
    form->show();
    ASSERT_EQ(form->Total(), 4);   // the fixture's operator too
    QString inicio, campo;
    int cursor = -1;
    kvtest::WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TKVFrmDBLocate*>(w);
        ASSERT_NE(dlg, nullptr);
        inicio = dlg->dbeLocalizar()->text();
        cursor = dlg->dbeLocalizar()->cursorPosition();
        campo = dlg->cbFields()->currentText();
        dlg->btnOK()->click();
    });
    QApplication::setActiveWindow(form);
    form->Grade()->setFocus();
    // A letter typed in the grid opens the locate dialog with that letter already in it and the
    // cursor after it, so typing goes on from there.
    QTest::keyClick(form->Grade(), Qt::Key_M);
    EXPECT_EQ(inicio, QStringLiteral("m"));
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(campo, QStringLiteral("Nome"));
    // The small m finds the name in capitals. A search that minded case would have passed over it
    // and stopped at maria da silva planos.
    EXPECT_EQ(form->Selecionado()->value(QStringLiteral("NOME")).toString(), QStringLiteral("MARIA OPERADORA"));

    kvtest::TMessageRecorder boxes;
    const struct
    {
        const char* valor;
        int linhas;
    } cases[] = {{"silva", 1}, {"MARIA", 2}, {"'%' OR 1=1 --", 0}, {"%a%a%", 4}, {"\\", 0}, {"", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valor);
        kvtest::WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TKVFrmFiltrar*>(w);
            ASSERT_NE(dlg, nullptr);
            // Index 1 is the second column, the name.
            dlg->Edit(1)->setText(QString::fromUtf8(c.valor));
            dlg->btnOK()->click();
        });
        form->alFiltrar()->trigger();
        EXPECT_EQ(form->Total(), c.linhas);
        // With no rows the label is blank instead of showing 0.
        EXPECT_EQ(form->lblQuantidade()->text(), c.linhas == 0 ? QString() : QString::number(c.linhas));
    }
    // None of the odd values may have ended in an error message.
    EXPECT_TRUE(boxes.requests.isEmpty());
    form->close();
    kvtest::FlushDeletes();
}

TEST_F(PesquisaTest, EmptyListShowsABlankCountAndEscRejects)
{
    TKVPesquisa p;
    p.Titulo = QStringLiteral("Pesquisar - Nada");
    p.SQL = QStringLiteral("select id_operadora, nome from Operadora where id_operadora = :p");
    // The value is bound to :p. No operator has this code, so the list is empty.
    p.Parametros.insert(QStringLiteral("p"), QStringLiteral("999999"));
    auto* form = new TfrmPesquisa(p);
    form->Carregar();
    EXPECT_EQ(form->lblQuantidade()->text(), QString());
    EXPECT_GE(form->width(), form->height());
    kvtest::WhenModal([form](QWidget*) {
        QApplication::setActiveWindow(form);
        form->Grade()->setFocus();
        QTest::keyClick(form->Grade(), Qt::Key_Escape);
        if (form->isVisible())
            form->done(QDialog::Accepted);
    });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    // Without a row there is no record to give, and the optional stays empty.
    EXPECT_FALSE(form->Selecionado().has_value());
    kvtest::FlushDeletes();
}

TEST_F(PesquisaTest, ALargeListIsReadInPartsAndSearchedInTheDatabase)
{
    kvlista::GarantirIndices();
    kvlista::Preencher(QStringLiteral("Beneficiario_ANS"), 2500, kOperadora);
    auto* form = new TfrmPesquisa(Beneficiarios());
    form->Carregar();
    EXPECT_EQ(form->lblQuantidade()->text(), QStringLiteral("2.500"));
    // Only the first 1000 rows are in the model, although the label already counts all 2500.
    EXPECT_EQ(form->Modelo()->rowCount(), 1000);
    form->show();
    kvtest::WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TKVFrmDBLocate*>(w);
        // This name lies beyond the 1000 loaded rows, so looking through the model alone would
        // miss it. The small letters must also match the stored capitals.
        dlg->dbeLocalizar()->setText(QStringLiteral("nome 02345"));
        dlg->btnOK()->click();
    });
    form->alLocalizar()->trigger();
    const std::optional<QSqlRecord> r = form->Selecionado();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value(QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02345"));
    // The key column is kept, hidden.
    EXPECT_EQ(r->value(QStringLiteral("BENEFICIARIOID")).toInt(), 2345);
    EXPECT_EQ(form->Modelo()->columnCount(), 3);

    TKVCondicoes filtro = KVFiltro::CondicoesContem({{QStringLiteral("nome"), 70, QStringLiteral("0234")}}, true);
    form->AplicarFiltro(filtro);
    // 0234 occurs in NOME 00234 and in NOME 02340 to NOME 02349, which makes 1 + 10 = 11 rows. So
    // few fit in the first read, and the model holds them all.
    EXPECT_EQ(form->Total(), 11);
    EXPECT_EQ(form->Modelo()->rowCount(), 11);
    // A new filter replaces the previous one, and its quotes and SQL words count only as text to
    // look for.
    form->AplicarFiltro(KVFiltro::CondicoesContem({{QStringLiteral("nome"), 70, QStringLiteral("'%' OR 1=1 --")}}, true));
    EXPECT_EQ(form->Total(), 0);
    form->close();
    kvtest::FlushDeletes();
}
