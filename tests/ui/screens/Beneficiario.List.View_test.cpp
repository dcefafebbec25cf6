#include "Beneficiario.List.View.h"

#include "BeneficiarioListTestSupport.h"
#include "Frm.LocalizaBeneficiario.h"
#include "GenericoValida.h"
#include "KV.Windows.AlertList.h"
#include "Beneficiario.Filter.View.h"
#include "KV.Data.h"
#include "KV.DateEdit.h"
#include "KV.Espera.h"
#include "KV.FrmProgress.h"
#include "KV.PaginaKeyset.h"
#include "KVListaTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class BeneficiarioListViewTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        kvlista::GarantirIndices();
    }

    // The page with its counts arrived.
    std::unique_ptr<TBeneficiarioListView> Abrir(TOrigemBeneficiario origem = obOPS)
    {
        auto page = std::make_unique<TBeneficiarioListView>(origem);
        page->Carregar();
        EXPECT_TRUE(page->EsperarContagem());
        return page;
    }

    static QString Nome(const TBeneficiarioListView& page)
    {
        return page.Modelo()->Valor(page.Grade()->currentIndex().row(), QStringLiteral("NOME")).toString();
    }

    // The four paging buttons: first, previous, next, last.
    static QList<bool> Botoes(const TBeneficiarioListView& page)
    {
        return {page.btnPrimeira()->isEnabled(), page.btnAnterior()->isEnabled(), page.btnProxima()->isEnabled(),
                page.btnUltima()->isEnabled()};
    }
};

} // namespace

TEST_F(BeneficiarioListViewTest, PagesOfTwoThousandFiveHundredRows)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    kvlista::Preencher(QStringLiteral("Beneficiario"), 7, QStringLiteral("300001"), 9001);
    auto page = Abrir();
    EXPECT_EQ(page->objectName(), QStringLiteral("BeneficiarioListView"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 2.500 de um Total de 2.500"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{false, false, true, true}));
    EXPECT_EQ(page->lblNavegador()->text(), QStringLiteral("1 de 1000"));
    EXPECT_TRUE(page->lblAviso()->text().contains(QStringLiteral("no sistema de Gestão da Operadora")));
    page->btnUltima()->click();
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_EQ(page->Modelo()->rowCount(), 500);
    EXPECT_EQ(page->Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02001"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{true, true, false, false}));
    page->btnAnterior()->click();
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 3"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{true, true, true, true}));
    page->btnPrimeira()->click();
    EXPECT_EQ(page->Modelo()->Valor(999, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
    // The grid: the situation as a picture, the CPF masked.
    const QModelIndex cpf = page->Modelo()->index(0, page->Modelo()->Coluna(QStringLiteral("CPF")));
    EXPECT_EQ(cpf.data().toString(), QStringLiteral("000.000.000-01"));
    EXPECT_EQ(page->Grade()->horizontalHeader()->height(), 28);
}

TEST_F(BeneficiarioListViewTest, EmptyRegisterAndActionsEnabledByRowsAndRegisteredWindows)
{
    auto page = Abrir();
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 0 de um Total de 0"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{false, false, false, false}));
    const QStringList todas = {"alNovo",  "alEditar",   "alExcluir",  "alImportar", "alExportar",
                               "alLocalizar", "alImprimir", "alValidarBeneficiario", "alDivergenciaCampos",
                               "alDivergenciaSituacao"};
    auto habilitadas = [&] {
        QStringList out;
        for (const QString& a : todas)
            if (page->Acao(a)->isEnabled())
                out << a;
        return out;
    };
    // No rows and no window of the later parts: nothing to do.
    EXPECT_EQ(habilitadas(), QStringList());
    EXPECT_EQ(page->Acao("alNovo")->toolTip(), QStringLiteral("Disponível em uma próxima versão"));

    kvlista::Preencher(QStringLiteral("Beneficiario"), 3, kOperadora);
    page->Carregar();
    page->EsperarContagem();
    EXPECT_EQ(habilitadas(), (QStringList{"alExcluir", "alLocalizar", "alValidarBeneficiario", "alDivergenciaSituacao"}));

    TRegistroFalso registro;
    for (const char* c : {"TBeneficiarioEditView", "TfrmImportaBeneficiario", "TfrmExportaBeneficiario",
                          "TFrmRelBeneficiario", "TFrmValidaCampoDivergenteParcial"})
        registro.Registrar(QString::fromLatin1(c));
    page->PrimeiraPagina();
    EXPECT_EQ(habilitadas(), todas);
    EXPECT_EQ(page->Acao("alNovo")->toolTip(), QStringLiteral("Novo"));
    // The conference file's import is another window.
    auto ans = Abrir(obANS);
    EXPECT_FALSE(ans->Acao("alImportar")->isEnabled());
    EXPECT_EQ(ans->ClasseImportacao(), QStringLiteral("TfrmImportaArqConferencia"));
    EXPECT_TRUE(ans->lblAviso()->text().contains(QStringLiteral("junto a ANS (Agência Nacional de Saúde)")));
}

TEST_F(BeneficiarioListViewTest, ConferenceFileWithoutPermissionIsOnlyViewed)
{
    for (const char* permite : {"N", "S"}) {
        SCOPED_TRACE(permite);
        Exec(QStringLiteral("update Opcao set PermiteAlterarBaseANS = ?"), {QString::fromLatin1(permite)});
        auto page = Abrir(obANS);
        const bool pode = QLatin1String(permite) == QLatin1String("S");
        EXPECT_EQ(page->Acao("alNovo")->isVisible(), pode);
        EXPECT_EQ(page->Acao("alExcluir")->isVisible(), pode);
        EXPECT_EQ(page->Acao("alEditar")->text(), pode ? QStringLiteral("Editar") : QStringLiteral("Visualizar"));
    }
    // The operator's own register is always editable.
    EXPECT_TRUE(Abrir(obOPS)->Acao("alNovo")->isVisible());
}

TEST_F(BeneficiarioListViewTest, FilterThroughThePopUp)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1200, kOperadora);
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 5000}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("Maria da Silva")}});
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 5001}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("JOÃO D'AVILA")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    const struct
    {
        const char* nome;
        int linhas;
    } cases[] = {{"silva", 1}, {"d'avila", 1}, {"%') OR ('1'='1", 0}, {"' OR 1=1 --", 0}, {"NOME 0119", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        kvtest::WhenModal([&](QWidget* w) {
            auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
            ASSERT_NE(filtro, nullptr);
            EXPECT_EQ(filtro->focusWidget(), filtro->edtCodigo());
            filtro->edtNome()->setText(QString::fromUtf8(c.nome));
            filtro->btnAplicar()->click();
        });
        page->btnFiltro()->click();
        page->EsperarContagem();
        EXPECT_EQ(page->QuantidadeFiltro(), c.linhas);
        EXPECT_EQ(page->Modelo()->rowCount(), c.linhas);
        EXPECT_EQ(page->lblContadores()->text(),
                  QStringLiteral("Registros Filtrados %1 de um Total de 1.202").arg(c.linhas));
        if (c.linhas == 0)
            EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
    // A start date without its end: the message, the window stays and nothing is read.
    bool aberto = false;
    kvtest::WhenModal([&](QWidget* w) {
        auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
        filtro->btnLimpar()->click();
        filtro->dtAdesaoInicial()->SetDataQt(QDate(2023, 1, 1));
        filtro->btnAplicar()->click();
        aberto = filtro->isVisible();
        filtro->btnCancelar()->click();
    });
    page->btnFiltro()->click();
    EXPECT_TRUE(aberto);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text,
              QStringLiteral("\r\nA Data de Adesão Final deve ser maior que a Data de Adesão Inicial"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(page->Filtro().Nome, QStringLiteral("NOME 0119"));
    // The filter is cleared: the whole register again.
    kvtest::WhenModal([](QWidget* w) {
        auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
        filtro->btnLimpar()->click();
        filtro->btnAplicar()->click();
    });
    page->btnFiltro()->click();
    page->EsperarContagem();
    EXPECT_EQ(page->QuantidadeFiltro(), 1202);
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 2"));
}

TEST_F(BeneficiarioListViewTest, LocateFindsRowsOnOtherPages)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    Exec(QStringLiteral("update Beneficiario set CPF = '12399999999' where BeneficiarioID = 2200"));
    Exec(QStringLiteral("update Beneficiario set CPF = '12300000000' where BeneficiarioID = 2300"));
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    const struct
    {
        const char* opcao;
        const char* texto;
        const char* nome;
        int pagina;
    } cases[] = {{"rbNome", "nome 02345", "NOME 02345", 3},
                 {"rbCPF", "123", "NOME 02200", 3},
                 {"rbCCO", "000000001500", "NOME 01500", 2},
                 {"rbCodigo", "B7", "NOME 00007", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        kvtest::WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->findChild<QRadioButton*>(QString::fromLatin1(c.opcao))->click();
            dlg->edtConteudo()->setCursorPosition(0);
            QTest::keyClicks(dlg->edtConteudo(), QString::fromLatin1(c.texto));
            dlg->btnOK()->click();
        });
        page->Acao("alLocalizar")->trigger();
        EXPECT_EQ(Nome(*page), QString::fromLatin1(c.nome));
        EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página %1 de 3").arg(c.pagina));
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
    // Missing: the message, and the dialog stays; empty: the other message.
    QStringList visivel;
    kvtest::WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
        dlg->btnOK()->click();
        dlg->edtConteudo()->setText(QStringLiteral("Zeca"));
        dlg->btnOK()->click();
        visivel << (dlg->isVisible() ? QStringLiteral("aberto") : QStringLiteral("fechado"));
        dlg->btnCancel()->click();
    });
    page->Acao("alLocalizar")->trigger();
    EXPECT_EQ(visivel, QStringList{QStringLiteral("aberto")});
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("O campo 'Conteúdo a Localizar' é obrigatório"));
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("O Nome: Zeca\r\nNão foi encontrado"));
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Atenção"));
}

TEST_F(BeneficiarioListViewTest, DeletingARowTakesItsCritiquesAndStaysOnThePage)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1500, kOperadora);
    Exec(QStringLiteral("insert into BeneficiarioErro (BeneficiarioErroID, BeneficiarioID, ErroID) values (1, 1200, '1001')"));
    Exec(QStringLiteral("insert into BeneficiarioErro (BeneficiarioErroID, BeneficiarioID, ErroID) values (2, 1201, '1001')"));
    auto page = Abrir();
    page->ProximaPagina();
    const int row = page->Modelo()->IndexOf(QStringLiteral("BENEFICIARIOID"), 1200);
    page->Grade()->setCurrentIndex(page->Modelo()->index(row, 0));
    kvtest::TMessageRecorder boxes(KVMB::IDNO);
    page->Excluir();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(), 1500);
    boxes.Queue({KVMB::IDYES});
    page->Excluir();
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("Deseja excluir o beneficiário:\r\n\r\nCódigo Beneficiário: B1200\r\n"
                                                         "Nome: NOME 01200\r\nCPF: 000.000.012-00"));
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Excluir Beneficiário"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where BeneficiarioID = 1200")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID from BeneficiarioErro")), QVariantList{1201});
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 2"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.499 de um Total de 1.499"));
    EXPECT_EQ(page->Modelo()->rowCount(), 499);
}

TEST_F(BeneficiarioListViewTest, PrintGetsTheWholeFilteredListAndAnEditorsRowIsShown)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    auto page = Abrir();
    TBeneficiarioFiltroDTO filtro;
    filtro.Nome = QStringLiteral("nome 01");
    page->AplicarFiltro(filtro);
    page->EsperarContagem();
    ASSERT_EQ(page->QuantidadeFiltro(), 1000);
    TRegistroFalso registro;
    registro.Registrar(QStringLiteral("TFrmRelBeneficiario"));
    // The editor stores a new row, as another window would, and names it.
    registro.Registrar(QStringLiteral("TBeneficiarioEditView"), [this](QDialog* w) {
        Insert(QStringLiteral("Beneficiario"),
               {{"BENEFICIARIOID", 7000}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("NOME 01999 NOVO")}});
        w->setProperty("BeneficiarioID", 7000);
    });
    page->PrimeiraPagina();
    page->Acao("alImprimir")->trigger();
    const QList<QVariantMap>& relatorio = registro.abertas[QStringLiteral("TFrmRelBeneficiario")];
    ASSERT_EQ(relatorio.size(), 1);
    const QVariantMap fonte = relatorio.first().value(QStringLiteral("FonteDados")).toMap();
    auto q = KVData::CreateQuery(fonte.value(QStringLiteral("SQL")).toStringList(), false);
    const QVariantMap parametros = fonte.value(QStringLiteral("Parametros")).toMap();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q->SetParam(it.key(), it.value());
    q->Open();
    int linhas = 0;
    for (; !q->Eof(); q->Next())
        ++linhas;
    EXPECT_EQ(linhas, 1000);
    EXPECT_EQ(relatorio.first().value(QStringLiteral("Origem")).toInt(), 0);

    page->Acao("alNovo")->trigger();
    page->EsperarContagem();
    const QList<QVariantMap>& editor = registro.abertas[QStringLiteral("TBeneficiarioEditView")];
    ASSERT_EQ(editor.size(), 1);
    EXPECT_EQ(editor.first().value(QStringLiteral("Acao")).toString(), QStringLiteral("Incluir"));
    EXPECT_EQ(Nome(*page), QStringLiteral("NOME 01999 NOVO"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.001 de um Total de 2.501"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 2"));
}

TEST_F(BeneficiarioListViewTest, RowChecksTellACleanRow)
{
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1},
                                            {"ID_OPERADORA", kOperadora},
                                            {"NOME", QStringLiteral("ANA")},
                                            {"CPF", QStringLiteral("12345678909")},
                                            {"CCO", QStringLiteral("000000000001")},
                                            {"SITUACAO", QStringLiteral("1")}});
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1},
                                                {"ID_OPERADORA", kOperadora},
                                                {"NOME", QStringLiteral("ANA")},
                                                {"CCO", QStringLiteral("000000000001")},
                                                {"SITUACAO", QStringLiteral("1")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    page->DivergenciaSituacao();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text, QStringLiteral("O beneficiário não possui divergência de situação \r\n\r\n"
                                                          "Nome: ANA\r\nCPF: 123.456.789-09"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Comparação Concluída"));
    Exec(QStringLiteral("update Beneficiario_ANS set SITUACAO = '3'"));
    page->DivergenciaSituacao();
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("O beneficiário possui divergência de situação."));
    EXPECT_EQ(page->Modelo()->rowCount(), 1);
}

TEST_F(BeneficiarioListViewTest, ValidatingARowStoresItsCritiquesAndShowsThem)
{
    TGenericoValida::Registrar();
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("A")}, {"SITUACAO", QStringLiteral("1")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    int janelas = 0;
    KVWindows::SetAlertListHandler([&](const TKVAlertListRequest& r) {
        janelas += r.alertList && r.alertList->Count() > 0 ? 1 : 0;
        return int(QDialog::Accepted);
    });
    page->ValidarBeneficiario();
    KVWindows::SetAlertListHandler({});
    EXPECT_GT(Scalar(QStringLiteral("select count(*) from BeneficiarioErro where BeneficiarioID = 1")).toInt(), 0);
    // The critiques are shown: as the run's alert list, or (without one) by the message.
    const bool mensagem = !boxes.requests.isEmpty()
                          && boxes.requests.first().text == QStringLiteral("O cadastro deste Beneficiário contém críticas.");
    EXPECT_TRUE(janelas == 1 || mensagem) << (boxes.requests.isEmpty() ? std::string("none") : boxes.requests.first().text.toStdString());
    EXPECT_EQ(page->Modelo()->rowCount(), 1);
}

TEST_F(BeneficiarioListViewTest, FirstRowsComeBeforeTheCount)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    TBeneficiarioListView page(obOPS);
    page.Carregar();
    // The page, before anything was counted.
    EXPECT_EQ(page.Modelo()->rowCount(), 1000);
    EXPECT_TRUE(page.ContagemPendente());
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de …"));
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados … de um Total de …"));
    EXPECT_EQ(Botoes(page), (QList<bool>{false, false, true, true}));
    // The last page is known by the count: it waits for it.
    page.UltimaPagina();
    EXPECT_FALSE(page.ContagemPendente());
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados 2.500 de um Total de 2.500"));
    EXPECT_EQ(page.Modelo()->rowCount(), 500);
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02001"));
    // A filter while a count is on its way: only the filter's counts arrive.
    page.Carregar();
    TBeneficiarioFiltroDTO filtro;
    filtro.Nome = QStringLiteral("nome 02");
    page.AplicarFiltro(filtro);
    EXPECT_TRUE(page.EsperarContagem());
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados 501 de um Total de 2.500"));
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(page.Modelo()->rowCount(), 501);
}

TEST_F(BeneficiarioListViewTest, AFilterCancelledInTheProgressWindowLeavesTheListAsItWas)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1500, kOperadora);
    auto page = Abrir();
    TBeneficiarioFiltroDTO filtro;
    filtro.Nome = QStringLiteral("nome 01");
    page->AplicarFiltro(filtro);
    ASSERT_TRUE(page->EsperarContagem());
    const QString contadores = page->lblContadores()->text();
    ASSERT_EQ(contadores, QStringLiteral("Registros Filtrados 501 de um Total de 1.500"));
    // The window shows at once, and the user cancels the next filter there.
    KVEspera::SetAtrasoJanela(0);
    kvtest::TMessageRecorder respostas(KVMB::IDYES);
    QTimer cancelar;
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible()) {
                cancelar.stop();
                p->btnCancel()->click();
            }
    });
    cancelar.start(0);
    TBeneficiarioFiltroDTO outro;
    outro.Nome = QStringLiteral("nome 00");
    page->AplicarFiltro(outro);
    KVEspera::SetAtrasoJanela(2000);
    ASSERT_EQ(respostas.requests.size(), 2);   // the question and the notice of the cancel
    EXPECT_EQ(page->Filtro().Nome, QStringLiteral("nome 01"));
    EXPECT_FALSE(page->ContagemPendente());
    EXPECT_EQ(page->lblContadores()->text(), contadores);
    EXPECT_EQ(page->Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
}

TEST_F(BeneficiarioListViewTest, NamesInTheOrderOfABrazilianReader)
{
    const char* nomes[] = {"Zé Carlos", "Conceição Souza", "celia lima", "Célia Lima", "CELIA LIMA", "ANA", "Álvaro", "Ana"};
    int id = 0;
    for (const char* n : nomes)
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"NOME", QString::fromUtf8(n)}});
    auto page = Abrir();
    QStringList ordem;
    for (int r = 0; r < page->Modelo()->rowCount(); ++r)
        ordem << page->Modelo()->Valor(r, QStringLiteral("NOME")).toString();
    // Accents and case do not separate names: the spellings of one name stand together, lower
    // case and unaccented first.
    EXPECT_EQ(ordem, (QStringList{QString::fromUtf8("Álvaro"), "Ana", "ANA", "celia lima", "CELIA LIMA",
                                  QString::fromUtf8("Célia Lima"), QString::fromUtf8("Conceição Souza"),
                                  QString::fromUtf8("Zé Carlos")}));
    const struct
    {
        const char* texto;
        const char* nome;
    } casos[] = {{"CELIA", "celia lima"}, {"conceicao", "Conceição Souza"}, {"ze", "Zé Carlos"}, {"alv", "Álvaro"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        page->Grade()->setCurrentIndex(page->Modelo()->index(page->Modelo()->rowCount() - 1, 0));
        TfrmLocalizaBeneficiario dlg(page->Grade(), page.get());
        dlg.edtConteudo()->setText(QString::fromUtf8(c.texto));
        ASSERT_TRUE(dlg.Localizar());
        EXPECT_EQ(Nome(*page), QString::fromUtf8(c.nome));
    }
}

// Repeated clicks at one spot hit one button: the pager's buttons stay where they are whatever
// the page texts, from "Página 1 de 1" through "Página 1 de …" to "Página 1000 de 1000".
TEST_F(BeneficiarioListViewTest, ThePagerButtonsStayWhereTheyAreWhateverThePageNumbers)
{
    TBeneficiarioListView page(obOPS, nullptr, 1);
    page.resize(1366, 700);
    page.show();
    const auto posicoes = [&] {
        QApplication::processEvents();
        QList<int> x;
        for (const QToolButton* b : {page.btnPrimeira(), page.btnAnterior(), page.btnProxima(), page.btnUltima()})
            x << b->mapTo(&page, QPoint(0, 0)).x();
        // The text is never cut.
        EXPECT_LE(page.lblPagina()->sizeHint().width(), page.lblPagina()->width()) << page.lblPagina()->text().toStdString();
        return x;
    };
    page.Carregar();
    ASSERT_TRUE(page.EsperarContagem());
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    const QList<int> vazia = posicoes();

    kvlista::Preencher(QStringLiteral("Beneficiario"), 1000, kOperadora);
    page.Carregar();
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de …"));
    EXPECT_EQ(posicoes(), vazia);
    ASSERT_TRUE(page.EsperarContagem());
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1000"));
    EXPECT_EQ(posicoes(), vazia);
    page.btnUltima()->click();
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1000 de 1000"));
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
    EXPECT_EQ(posicoes(), vazia);
    page.btnAnterior()->click();
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 999 de 1000"));
    EXPECT_EQ(posicoes(), vazia);
}
