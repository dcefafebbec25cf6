// The main window as a new user meets it: tree and page in step, the operator bar, the focus,
// the boxes, the pictures and the commands that need the desktop.
#include "MainViewTestSupport.h"

#include "KV.GuardedApplication.h"
#include "KV.System.Resources.h"
#include "KVTestSupport.h"
#include "LW.FrmSelOperadoraCompetencia.h"
#include "LW.Icones.h"
#include "LW.Main.h"
#include "LW.TreeNode.h"
#include "LW.TreeView.h"
#include "Frm.NovoBancoDados.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
using namespace mainviewtest;

class MainViewUsuarioTest : public MainViewTest
{
protected:
    QTreeWidgetItem* no(const TMainView& view, const QString& text) const
    {
        return view.TreeView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // The highlighted entry and the page shown are the same one.
    void expectEmPasso(const TMainView& view, const QString& text)
    {
        ASSERT_NE(view.TreeView()->currentItem(), nullptr);
        EXPECT_EQ(view.TreeView()->currentItem()->text(0), text);
        EXPECT_EQ(view.cxHeader()->text(), " " + text);
    }
    void inserirOperadora(const QString& trimestre, const QString& nome)
    {
        auto q = KVData::CreateQuery("insert into operadora (id_operadora, id_trimestre, nome, cnpj, "
                                     "inexistencia_beneficiario, inexistencia_atualizacao) values ('123455', :t, :n, "
                                     "'11222333000181', 'N', 'N')",
                                     false);
        q->SetParam("t", trimestre);
        q->SetParam("n", nome);
        ASSERT_NO_THROW(q->ExecSQL());
    }
    // Chooses the row of that competence in the selection dialog and selects it.
    static void selecionar(const QString& competencia)
    {
        quandoAparecer<TLWFrmSelOperadoraCompetencia>([competencia](TLWFrmSelOperadoraCompetencia* sel) {
            QTableWidget* grid = sel->cxGridSelecionarTrimestre();
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 1)->text() == competencia)
                    grid->setCurrentCell(r, 0);
            sel->btnOK()->click();
        });
    }
};

TEST_F(MainViewUsuarioTest, TreeAndPageStayInStepAfterASelectionAndAfterAbrir)
{
    TMainView view;
    primeiraExecucao(view);
    inserirOperadora("201912", "Operadora Antiga");
    view.TreeView()->setCurrentItem(no(view, "Planos"));
    expectEmPasso(view, "Planos");

    selecionar("2019/12");
    view.Acao(TMainComando::SelecionarCompetencia)->trigger();
    EXPECT_EQ(view.cxCompetencia()->text(), "2019/12");
    expectEmPasso(view, "Página Inicial");
    // The entry that was highlighted before answers a click again.
    view.TreeView()->setCurrentItem(no(view, "Planos"));
    expectEmPasso(view, "Planos");

    const QString banco = TLWMain::GetNomeBancoDadosPadrao();
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest&) { return banco; });
    view.Acao(TMainComando::Abrir)->trigger();
    expectEmPasso(view, "Página Inicial");
}

TEST_F(MainViewUsuarioTest, TheOperatorBarShowsThePairInForceOrNothing)
{
    TMainView view;
    primeiraExecucao(view);
    ASSERT_EQ(view.cxOperadora()->text(), "12345-5");

    // Deleting the working pair and cancelling: nothing is in force.
    quandoAparecer<TLWFrmSelOperadoraCompetencia>([](TLWFrmSelOperadoraCompetencia* sel) {
        sel->btnDelete()->click();
        sel->btnCancel()->click();
    });
    view.Acao(TMainComando::SelecionarCompetencia)->trigger();
    for (QLabel* l : {view.cxOperadora(), view.cxNomeOperadora(), view.cxCNPJ(), view.cxCompetencia()})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << " " << l->text().toStdString();
    expectMatrix(view, true, false);

    // A pair again; then "Novo" and Cancel in the new database's selection dialog: the old
    // operator is gone from the bar.
    criarOperadoraESelecionar();
    view.Acao(TMainComando::SelecionarCompetencia)->trigger();
    ASSERT_EQ(view.cxOperadora()->text(), "12345-5");
    QTemporaryDir outro;
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest&) { return QDir(outro.path()).filePath("novo.dovd"); });
    quandoAparecer<TLWFrmSelOperadoraCompetencia>([](TLWFrmSelOperadoraCompetencia* sel) { sel->btnCancel()->click(); });
    view.Acao(TMainComando::Novo)->trigger();
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, QDir(outro.path()).filePath("novo.dovd"));
    for (QLabel* l : {view.cxOperadora(), view.cxNomeOperadora(), view.cxCNPJ(), view.cxCompetencia()})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << " " << l->text().toStdString();
    expectMatrix(view, true, false);
    KVTestDatabase::DisconnectDefault();
}

TEST_F(MainViewUsuarioTest, TheTreeKeepsTheFocusWhenTheUserMovesWithTheKeyboard)
{
    TMainView view;
    primeiraExecucao(view);
    QApplication::setActiveWindow(&view);
    QTreeWidget* tree = view.TreeView();
    tree->setCurrentItem(no(view, "Cadastral"));
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Down);
    expectEmPasso(view, "Operadora e Competência");
    EXPECT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_Down);
    expectEmPasso(view, "Beneficiários na OPS");
    EXPECT_TRUE(tree->hasFocus());
}

// "Novo" over the open database: the old file is replaced only by a new one that opens; a
// failure leaves it as it was, open.
TEST_F(MainViewUsuarioTest, NovoOverTheOpenDatabaseKeepsItUntilTheNewOneOpens)
{
    TMainView view;
    primeiraExecucao(view);
    const QString banco = TLWMain::GetNomeBancoDadosPadrao();
    ASSERT_EQ(KVData::DefaultConnection()->DatabaseName, banco);

    QList<TKVFileDialogRequest> pedidos;
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        pedidos << r;
        return banco;
    });
    // While the new database is being written, the old file is still there as it was.
    const QString pasta = QFileInfo(banco).absolutePath();
    KVTestDatabase::DisconnectDefault();
    const QByteArray antes = kvtest::fileMd5(banco);
    ASSERT_TRUE(view.ConectarBancoDados());
    bool conferido = false;
    quandoAparecer<TfrmNovoBancoDados>([&](TfrmNovoBancoDados* form) {
        conferido = true;
        EXPECT_NE(form->FDatabaseName, banco);
        EXPECT_EQ(QFileInfo(form->FDatabaseName).absolutePath(), pasta);
        EXPECT_TRUE(QFileInfo::exists(banco));
    });
    m_boxes.clear();
    // A new database that opens replaces it: the operator of the old one is gone.
    quandoAparecer<TLWFrmSelOperadoraCompetencia>([](TLWFrmSelOperadoraCompetencia* sel) { sel->btnCancel()->click(); });
    view.Acao(TMainComando::Novo)->trigger();
    EXPECT_TRUE(conferido);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.first().acceptLabel, "Criar");
    EXPECT_EQ(pedidos.first().kind, TKVFileDialogRequest::fdSave);
    ASSERT_GE(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.first().caption, "Arquivo já existe");
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, banco);
    auto q = KVData::CreateQuery("select count(*) as n from operadora", true);
    EXPECT_EQ(q->FieldAsInteger("n"), 0);
    KVTestDatabase::DisconnectDefault();
    EXPECT_NE(kvtest::fileMd5(banco), antes);
    const QStringList sobras =
        QDir(pasta).entryList(QStringList{".dovrin-*"}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(sobras.isEmpty()) << sobras.join(",").toStdString();
}

TEST_F(MainViewUsuarioTest, AnOpenFailureIsPortugueseWithTheTechnicalTextBehindTheDetails)
{
    TMainView view;
    primeiraExecucao(view);
    QTemporaryDir dir;
    const QString lixo = QDir(dir.path()).filePath("lixo.dovd");
    ASSERT_TRUE(kvtest::writeFile(lixo, QByteArray(16384, 'x')));
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest&) { return lixo; });
    m_boxes.clear();
    view.Acao(TMainComando::Abrir)->trigger();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.first().caption, "Erro ao tentar abrir o banco de dados");
    EXPECT_TRUE(m_boxes.first().text.startsWith("Não foi possível abrir o Banco de Dados \"" + lixo + "\"."));
    EXPECT_FALSE(m_boxes.first().text.contains("EKVDatabaseError"));
    EXPECT_TRUE(m_boxes.first().details.startsWith("EKVDatabaseError"));
    expectMatrix(view, false, false);
}

// A database error inside a slot (the selection dialog reads the pairs when it opens) is shown
// and logged; the window goes on working.
TEST_F(MainViewUsuarioTest, ADatabaseErrorInASlotDoesNotEndTheProgram)
{
    TMainView view;
    primeiraExecucao(view);
    QStringList erros;
    KVWindows::SetGlobalErrorHandler([&](const QString& text) { erros << text; });
    KVTestDatabase::DisconnectDefault();
    QToolButton* botao = view.findChild<QToolButton*>("btnSelecionarCompetencia");
    ASSERT_NE(botao, nullptr);
    const QPoint centro = botao->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centro, botao->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centro, botao->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    TKVGuardedApplication::Notify(*qApp, botao, &press);
    TKVGuardedApplication::Notify(*qApp, botao, &release);
    KVWindows::SetGlobalErrorHandler({});
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().contains("Não há conexão com o banco de dados.")) << erros.first().toStdString();
    QFile log(TKVGuardedApplication::LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Não há conexão com o banco de dados."));
    // The program's loop catches the error where the dialog is shown, so there the dialog
    // stays open and is cancelled by the user; here it is closed by hand.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sel = qobject_cast<TLWFrmSelOperadoraCompetencia*>(w); sel && sel->isVisible())
            sel->done(QDialog::Rejected);
    // The window still answers its commands.
    view.Acao(TMainComando::Fechar)->trigger();
    expectMatrix(view, false, false);
}

// Every command and every tree entry has its own picture, carried by the program.
TEST_F(MainViewUsuarioTest, EveryCommandAndEntryHasItsOwnPicture)
{
    TMainView view;
    primeiraExecucao(view);
    QHash<QString, QString> donos; // picture bytes -> who uses it
    auto conferir = [&](const QString& quem, const QString& recurso) {
        SCOPED_TRACE(quem.toStdString() + " " + recurso.toStdString());
        ASSERT_FALSE(recurso.isEmpty());
        ASSERT_TRUE(TLWIcones::Existe(recurso));
        const QImage img = TLWIcones::Icone(recurso).pixmap(16, 16).toImage();
        ASSERT_FALSE(img.isNull());
        const QString chave = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()).toBase64());
        EXPECT_FALSE(donos.contains(chave)) << "same picture as " << donos.value(chave).toStdString();
        donos.insert(chave, quem);
    };
    for (const TMainAcao& a : TMainAcoes::Lista())
        conferir(a.Nome, a.Imagem);
    for (QTreeWidgetItemIterator it(view.TreeView()); *it; ++it) {
        const TLWTreeNodePtr node = TLWTreeView::NodeOf(*it);
        ASSERT_TRUE(node);
        conferir((*it)->text(0), node->ImageResource());
    }
    for (const char* cabecalho : {"KV_INFORMATION32", "KV_WARNING32", "KV_ERROR32", "KV_DATABASE32",
                                  "KV_DATABASEREPAIR32", "LW_OPSCOMPETENCIA32", "LW_LOGOVORTALE"})
        EXPECT_TRUE(KVResource::Exists(cabecalho)) << cabecalho;
}

// Without a calculator or a browser on the desktop, the commands say so.
TEST_F(MainViewUsuarioTest, CommandsThatNeedTheDesktopSaySoWhenItLacksIt)
{
    TMainView view;
    primeiraExecucao(view);
    QTemporaryDir vazio;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", vazio.path().toUtf8());
    qunsetenv("BROWSER");
    m_boxes.clear();
    view.Acao(TMainComando::Calculadora)->trigger();
    view.Acao(TMainComando::Ajuda)->trigger();
    view.Acao(TMainComando::FaleConosco)->trigger();
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    EXPECT_EQ(captions(), (QStringList{"Calculadora", "Ajuda", "Fale conosco"}));
    EXPECT_EQ(view.Acao(TMainComando::Ajuda)->shortcut(), QKeySequence(Qt::Key_F1));
}

} // namespace
