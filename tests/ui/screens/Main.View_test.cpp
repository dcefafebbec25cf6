/*
 * Drives a real TMainView through its commands, tree and dialogs, and checks the outcome in the
 * window, in the KVApp variables, on the default connection and in the files on disk. Most tests
 * begin with primeiraExecucao, which leaves a database open and operator 12345-5 in force; the
 * others hand over arguments and call Iniciar themselves. Message boxes are gathered in m_boxes,
 * which is cleared before a step whose boxes are to be counted. A dialog that blocks its command
 * is answered by a quandoAparecer callback, so the callback has to be registered before the
 * trigger. The connection and the KVApp variables are shared by all windows of the process.
 */
#include "Plano.List.View.h"
#include <QListWidget>
#include "MainViewTestSupport.h"

#include "Beneficiario.List.View.h"
#include "Frm.ExcluiBeneficiario.h"
#include "Frm.NovaCompetencia.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVListaTestSupport.h"
#include "KVTestDatabase.h"
#include "LW.Competencia.h"
#include "LW.FrmPaginaAviso.h"
#include "LW.FrmSelOperadoraCompetencia.h"
#include "Movimento.List.View.h"
#include "LW.Main.h"
#include "Main.Acoes.h"
#include "Main.Regras.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
using namespace mainviewtest;

TEST_F(MainViewTest, FirstRunCreatesDatabaseAndIniAndOperatorFillsTheBar)
{
    TMainView view;
    primeiraExecucao(view);

    EXPECT_TRUE(view.PrimeiroAcesso());
    const QString ini = view.Shell().GetNomeArquivoIni();
    const QString banco = TLWMain::GetNomeBancoDadosPadrao();
    EXPECT_TRUE(QFileInfo::exists(ini));
    EXPECT_TRUE(QFileInfo::exists(banco));
    // Built and upgraded beside its name, it took the name with forced writes on.
    bool forcada = false;
    // The result and the output value are checked apart: forcada starts as false, so the second
    // check passes only if the call wrote true into it.
    EXPECT_TRUE(KVDBTemplate::ForcedWrites(banco, &forcada));
    EXPECT_TRUE(forcada);
    // The hidden flag is needed because the pattern looks for names that begin with a dot, which a
    // plain listing leaves out on Unix.
    EXPECT_TRUE(QDir(QFileInfo(banco).absolutePath())
                    .entryList({QStringLiteral(".*novo*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    // This has to stop the test, since first() must not be called on an empty list.
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_EQ(m_boxes.first().text,
              "Não existe nenhuma Operadora/Competência cadastrada para este banco de dados.\r\n\r\n"
              "O formulário para selecionar a Operadora/Competência será aberto automaticamente.");
    EXPECT_EQ(m_boxes.first().caption, KVApp->ProductName());
    EXPECT_EQ(m_boxes.size(), 1) << captions().join(" | ").toStdString();

    // The competence is kept as year and month without a separator, and the bar puts a slash after
    // the fourth character: "201912" would be shown as "2019/12".
    const QString competencia = TLWVigenciaMensalBase::DataParaCompetencia(QDate::currentDate(), false);
    EXPECT_EQ(view.cxOperadora()->text(), "12345-5");
    EXPECT_EQ(view.cxNomeOperadora()->text(), "Operadora Teste Saúde");
    EXPECT_EQ(view.cxCNPJ()->text(), "11.222.333/0001-81");
    EXPECT_EQ(view.cxCompetencia()->text(), competencia.left(4) + "/" + competencia.mid(4));
    EXPECT_EQ(view.DatabasePanel()->text(), banco.toLower());
    EXPECT_EQ(KVApp->GetVar("nome_operadora").toString(), "Operadora Teste Saúde");

    // The options row remembers the pair for the next open.
    auto qry = KVData::CreateQuery("select id_operadora, id_trimestre from opcao", true);
    ASSERT_FALSE(qry->Eof());
    // The table holds the bare number and the bar the formatted one: 123455 here is the 12345-5
    // checked above.
    EXPECT_EQ(qry->FieldAsString("id_operadora"), "123455");
    EXPECT_EQ(qry->FieldAsString("id_trimestre"), competencia);

    // Working state: tree built, first node selected, a page in the panel.
    expectMatrix(view, true, true);
    EXPECT_EQ(view.TreeView()->topLevelItemCount(), 4);
    EXPECT_EQ(view.TreeView()->currentItem()->text(0), "Página Inicial");
    EXPECT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.cxHeader()->text(), " Página Inicial");
}

TEST_F(MainViewTest, EnablingMatrixInItsThreeStates)
{
    TMainView view;
    primeiraExecucao(view);
    expectMatrix(view, true, true);

    // Open without a working pair.
    view.HabilitarAcoes(true, false);
    expectMatrix(view, true, false);
    // These three need an open database but no pair. Selecting a competence above all must stay
    // enabled, because it is the way to get a pair.
    EXPECT_TRUE(view.Acao(TMainComando::Fechar)->isEnabled());
    EXPECT_TRUE(view.Acao(TMainComando::SalvarComo)->isEnabled());
    EXPECT_TRUE(view.Acao(TMainComando::SelecionarCompetencia)->isEnabled());

    // "Fechar": no database.
    view.Acao(TMainComando::Fechar)->trigger();
    expectMatrix(view, false, false);
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
    EXPECT_EQ(view.DatabasePanel()->text(), "Não selecionado");
    // Novo and Abrir lead back to an open database, so closing one must not disable them.
    EXPECT_TRUE(view.Acao(TMainComando::Novo)->isEnabled());
    EXPECT_TRUE(view.Acao(TMainComando::Abrir)->isEnabled());
    EXPECT_TRUE(view.Acao(TMainComando::Sair)->isEnabled());
    EXPECT_TRUE(view.Acao(TMainComando::ManutencaoBD)->isEnabled());
}

// The working pair is in force only while the window shows one: none before the first, none
// once the database is closed; what needs a pair then says so rather than work on none.
TEST_F(MainViewTest, APairIsInForceOnlyWhileOneIsShown)
{
    TMainView view;
    EXPECT_FALSE(view.Par().has_value());
    primeiraExecucao(view);
    // An assertion and not an expectation, because reading an empty optional in the next line
    // would be undefined behaviour.
    ASSERT_TRUE(view.Par().has_value());
    EXPECT_EQ(*view.Par(), TParTrabalho::DaSelecao());
    EXPECT_EQ(view.ParEmVigor(), TParTrabalho::DaSelecao());

    view.Acao(TMainComando::Fechar)->trigger();
    EXPECT_FALSE(view.Par().has_value());
    try {
        // Par answers a missing pair with an empty optional, while ParEmVigor throws. The try
        // block is written out so that the message can be checked too; if nothing is thrown, the
        // line after the call records the failure.
        view.ParEmVigor();
        ADD_FAILURE() << "a pair without one in force";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhuma operadora e competência em vigor: selecione uma antes."));
    }
}

TEST_F(MainViewTest, PagesOfTheTree)
{
    TMainView view;
    primeiraExecucao(view);
    QTreeWidget* tree = view.TreeView();
    // The search must go below the first level: the tree has only four top-level entries, fewer
    // than the tests look up by name.
    auto find = [tree](const QString& text) {
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    tree->setCurrentItem(find("Operadora e Competência"));
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.PaginaAtual()->objectName(), "frmOperadoraView");
    auto* grid = view.PaginaAtual()->findChild<QTableWidget*>("cxGrid");
    ASSERT_NE(grid, nullptr);
    // The first run registered a single pair, so the grid has exactly one row, and it shows the
    // number and the CNPJ formatted as in the bar.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "12345-5");
    EXPECT_EQ(grid->item(0, 2)->text(), "11.222.333/0001-81");

    // A movement entry shows the page of its kind.
    tree->setCurrentItem(find("Cancelamento"));
    auto* movimentos = qobject_cast<TMovimentoListView*>(view.PaginaAtual());
    ASSERT_NE(movimentos, nullptr);
    EXPECT_EQ(movimentos->TipoMovimento(), "4");
    EXPECT_EQ(movimentos->windowTitle(), "Cancelamento");

    // Marked without movement: the movement entries show the notice, on its yellow band with
    // the warning picture.
    KVData::CreateQuery("update operadora set inexistencia_atualizacao = 'S'", false)->ExecSQL();
    // Another movement entry is needed here, because "Cancelamento" is already current and
    // selecting the current item again signals no change. The mark was written straight to the
    // table, so the notice also shows that it is looked up when the page is chosen.
    tree->setCurrentItem(find("Inclusão"));
    auto* aviso = qobject_cast<TLWFrmPaginaAviso*>(view.PaginaAtual());
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->aviso(), "Você informou que não houve movimento para esta Competência. <br />"
                              "Portanto esta opção não pode ser utilizada.");
    // The band is compared with the application's tooltip colour and not with a fixed value, so
    // the check holds under any palette.
    EXPECT_EQ(aviso->Faixa()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
    ASSERT_NE(aviso->Imagem(), nullptr);
    EXPECT_FALSE(aviso->Imagem()->pixmap().isNull());
    EXPECT_EQ(aviso->Imagem()->pixmap().size(), QSize(32, 32));

    // The IN 55 matrix opens embedded, filled from the critique catalogue.
    tree->setCurrentItem(find("Normativa 55/2014/DIDES"));
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.PaginaAtual()->objectName(), "FrmTabelaRestricaoCampos");
    auto* matriz = view.PaginaAtual()->findChild<QTableView*>("cxGrid");
    ASSERT_NE(matriz, nullptr);
    // Only a lower bound is checked, so rules can be added to the catalogue without changing this
    // test.
    EXPECT_GT(matriz->model()->rowCount(), 30);
}

TEST_F(MainViewTest, BeneficiaryPagesAndTheRegisterDelete)
{
    TMainView view;
    primeiraExecucao(view);
    // The rows must carry the operator in force for the page to count them, so its id is taken
    // from the application's variable and not written out.
    const QString operadora = TKVApplication::GetInstance()->GetVar("id_operadora").toString();
    for (int id = 1; id <= 3; ++id) {
        auto q = KVData::CreateQuery("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, NOME) values (:id, :op, :nome)",
                                     false);
        q->SetParam("id", id);
        q->SetParam("op", operadora);
        q->SetParam("nome", QStringLiteral("BENEFICIARIO %1").arg(id));
        q->ExecSQL();
    }
    QTreeWidget* tree = view.TreeView();
    auto find = [tree](const QString& text) {
        return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    // The page shows its rows first and counts in the background: its counts once they arrived.
    auto contadores = [&view] {
        // The page is asked for on each call, since selecting an entry or running a command may
        // have replaced it. Another kind of page, or a count that does not arrive, gives an empty
        // text, which matches none of the expected ones.
        auto* pagina = qobject_cast<TBeneficiarioListView*>(view.PaginaAtual());
        if (!pagina || !kvlista::EsperarContagem(*pagina))
            return QString();
        return pagina->lblContadores()->text();
    };
    tree->setCurrentItem(find("Beneficiários na ANS"));
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.PaginaAtual()->objectName(), "BeneficiarioListView");
    // The three rows went into the Beneficiario table, which the OPS page shows; the ANS page must
    // not count them.
    EXPECT_EQ(contadores(), "Registros Filtrados 0 de um Total de 0");
    tree->setCurrentItem(find("Beneficiários na OPS"));
    EXPECT_EQ(contadores(), "Registros Filtrados 3 de um Total de 3");

    // "Excluir os Beneficiários...": the register goes and the page shows it.
    ASSERT_TRUE(view.Acao(TMainComando::ExcluirBeneficiario)->isEnabled());
    quandoAparecer<TfrmExcluiBeneficiario>([](TfrmExcluiBeneficiario* dlg) { dlg->btnOK()->click(); });
    view.Acao(TMainComando::ExcluirBeneficiario)->trigger();
    EXPECT_EQ(KVData::CreateQuery("select count(*) as n from Beneficiario", true)->FieldAsInteger("n"), 0);
    // No entry is selected between the command and this check, so the command itself has to bring
    // the page up to date.
    EXPECT_EQ(contadores(), "Registros Filtrados 0 de um Total de 0");
    EXPECT_TRUE(captions().contains("Excluir Beneficiário"));

    // A page that cannot be built says why.
    tree->setCurrentItem(find("Operadora e Competência"));
    // The order matters: the other page is opened while the connection still works, and only then
    // is the connection cut. Going back to "Beneficiários na OPS" is then a real change of entry,
    // which forces a new page to be built without a database.
    KVData::DefaultConnection()->Disconnect();
    tree->setCurrentItem(find("Beneficiários na OPS"));
    auto* texto = view.PaginaAtual()->findChild<QLabel*>("lblTexto");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), "Não há conexão com o banco de dados.");
}

TEST_F(MainViewTest, EditingWithACriticalMarkDeletesTheMovementsInOneTransaction)
{
    TMainView view;
    primeiraExecucao(view);
    const QString competencia = KVApp->GetVar("id_trimestre").toString();
    auto ins = KVData::CreateQuery("insert into movimento (movimentoid, id_operadora, id_trimestre, "
                                   "id_tipo_movimento) values (1, :op, :tri, '1')",
                                   false);
    ins->SetParam("op", "123455");
    ins->SetParam("tri", competencia);
    ASSERT_NO_THROW(ins->ExecSQL());
    // Each call runs a new query, so it sees the rows as they are at that moment and not an
    // earlier result.
    auto count = [] {
        auto q = KVData::CreateQuery("select count(*) as n from movimento", true);
        return q->FieldAsInteger("n");
    };
    ASSERT_EQ(count(), 1);

    // "No" has to come first: it must leave the movement and the "N" mark in place, and the "Yes"
    // round then finds both still there to change. The other way round, the movement would already
    // be gone when "No" is tried.
    for (const int answer : {KVMB::IDNO, KVMB::IDYES}) {
        SCOPED_TRACE(answer);
        m_boxes.clear();
        // This handler takes the place of the one set before, so it has to record the request
        // itself for the checks on m_boxes to work.
        KVWindows::SetMessageBoxHandler([this, answer](const TKVMessageRequest& r) {
            m_boxes.append(r);
            return answer;
        });
        bool accepted = false;
        quandoAparecer<TfrmNovaCompetencia>([&accepted](TfrmNovaCompetencia* form) {
            form->chkInexistenciaBeneficiario()->setChecked(true);
            form->btnOK()->click();
            // A form still visible after OK has refused to close. That is noted as not accepted,
            // and the form is then cancelled, as exec() would otherwise not return.
            accepted = !form->isVisible();
            if (form->isVisible())
                form->btnCancel()->click();
        });
        // The view is the form's parent and so deletes it with itself at the latest; nothing here
        // touches the form after exec().
        auto* form = new TfrmNovaCompetencia(view.Par(), &view);
        form->FAction = TfrmNovaCompetencia::acEdit;
        form->exec();
        ASSERT_EQ(m_boxes.size(), 1);
        EXPECT_EQ(m_boxes.first().text, "Você marcou a Inexistência de beneficiários na Competência.\r\n\r\n"
                                        "Todos os Procedimentos apontados serão excluídos. Confirma ?");
        EXPECT_EQ(m_boxes.first().caption, "Atenção");
        // Created after the form has closed, so it reads the mark as the form left it, to be
        // compared with the movement count: "N" with 1 row, or "S" with 0.
        auto q = KVData::CreateQuery("select inexistencia_beneficiario from operadora", true);
        if (answer == KVMB::IDNO) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(count(), 1);
            EXPECT_EQ(q->FieldAsString("inexistencia_beneficiario"), "N");
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_EQ(count(), 0);
            EXPECT_EQ(q->FieldAsString("inexistencia_beneficiario"), "S");
        }
    }
}

TEST_F(MainViewTest, WrongExtensionArgumentIsRefused)
{
    TMainView view;
    view.SetArguments({"/tmp/banco.txt"});
    view.show();
    view.Iniciar();
    EXPECT_FALSE(view.BancoValido());
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_EQ(m_boxes.last().caption, "Banco de Dados inválido");
    EXPECT_EQ(m_boxes.last().text, "O arquivo de banco de dados informado não é válido para o " + KVApp->ProductName()
                                       + ".\r\n\r\nArquivo: /tmp/banco.txt");
    // The refused path must not stay behind as the current database: the variable names the
    // default one.
    EXPECT_EQ(KVApp->GetVar("nome_banco_dados").toString(), TLWMain::GetNomeBancoDadosPadrao());
    expectMatrix(view, false, false);
}

TEST_F(MainViewTest, DatabaseOfAnotherApplicationIsRefused)
{
    // The default database exists already, so the first run makes nothing.
    TMainView probe;
    const QString iniDir = TKVApplication::ConfigDirectory();
    QDir().mkpath(iniDir);
    QDir().mkpath(TKVApplication::DataDirectory());
    KVTestDatabase other("outro.dovd");
    ASSERT_TRUE(other.IsValid());
    // This is a database that opens normally and has a DBINFO row; its APPKEY "outroapp" marks it
    // as another application's. The refusal thus comes from its content, not from a damaged file.
    ASSERT_TRUE(other.Execute({"CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), VERSION "
                               "VARCHAR(10), DTLASTBACKUP DATE)",
                               "INSERT INTO DBINFO (DBINFOID, APPKEY, VERSION) VALUES (1, 'outroapp', '1.0.0')",
                               "CREATE TABLE RPX_INCLUIDOS (ID INTEGER)"}))
        << other.ErrorText().toStdString();

    TMainView view;
    view.SetArguments({other.Path()});
    view.show();
    view.Iniciar();
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_EQ(m_boxes.last().caption, "Banco inválido");
    EXPECT_EQ(m_boxes.last().text, "O banco de dados não pertence ao aplicativo.\r\n"
                                   "Verifique se o banco foi selecionado corretamente ou crie um novo banco de dados."
                                   "\r\n\r\nBanco: "
                                       + other.Path());
    // The owner can be read only from an opened database, so the connection must be closed again
    // after the refusal.
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
    expectMatrix(view, false, false);
}

TEST_F(MainViewTest, SaveAsTheSameNameIsRefusedAndTheDatabaseStaysOpen)
{
    TMainView view;
    primeiraExecucao(view);
    const QString banco = TLWMain::GetNomeBancoDadosPadrao();
    QTemporaryDir elsewhere;
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        EXPECT_EQ(r.kind, TKVFileDialogRequest::fdSave);
        EXPECT_EQ(r.filter, KVApp->ProductName() + "|*.dovd|Todos Arquivos|*.*");
        // The folder is a different, empty one and the name differs only in case, as "x.dovd" and
        // "X.DOVD" do. No file would be overwritten, so the refusal rests on the name alone,
        // compared without regard to case.
        return QDir(elsewhere.path()).filePath(QFileInfo(banco).fileName().toUpper());
    });
    m_boxes.clear();
    view.Acao(TMainComando::SalvarComo)->trigger();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.first().text,
              "Não é possível salvar o banco de dados pois já existe um salvo com o mesmo nome");
    EXPECT_TRUE(KVData::DefaultConnection()->Connected());
    expectMatrix(view, true, true);

    // Another name: the copy is opened, and the INI file keeps the old one.
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest&) { return QDir(elsewhere.path()).filePath("copia"); });
    m_boxes.clear();
    view.Acao(TMainComando::SalvarComo)->trigger();
    EXPECT_TRUE(m_boxes.isEmpty()) << captions().join(" | ").toStdString();
    // The dialog returned "copia" without an extension; the command has to add ".dovd".
    const QString copia = QDir(elsewhere.path()).filePath("copia.dovd");
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, copia);
    EXPECT_EQ(view.cxOperadora()->text(), "12345-5");
    // A new shell reads the INI file from disk into the KVApp variable, so the check below sees
    // the stored name and not a value the command left in memory.
    TLWMain fresh;
    fresh.LerINI(QStringList());
    EXPECT_EQ(KVApp->GetVar("nome_banco_dados").toString(), banco);
    // The open copy lies in the temporary folder, which is declared after the view and so is
    // removed before the view is destroyed. The connection has to let go of the file first.
    KVTestDatabase::DisconnectDefault();
}

} // namespace

namespace {
using namespace mainviewtest;

TEST_F(MainViewTest, EnterThenCancelInTheSelectionDialogReloadsTheBar)
{
    TMainView view;
    primeiraExecucao(view);
    ASSERT_NO_THROW(KVData::CreateQuery("insert into operadora (id_operadora, id_trimestre, nome, cnpj, "
                                        "inexistencia_beneficiario, inexistencia_atualizacao) values ('123455', "
                                        "'201912', 'Operadora Antiga', '11222333000181', 'N', 'N')",
                                        false)
                        ->ExecSQL());
    quandoAparecer<TLWFrmSelOperadoraCompetencia>([](TLWFrmSelOperadoraCompetencia* sel) {
        QTableWidget* grid = sel->cxGridSelecionarTrimestre();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == "2019/12")
                grid->setCurrentCell(r, 0);
        // The event is delivered at once, so the row has been chosen by Enter before Cancel is
        // clicked. setCurrentCell only moves to the row.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        sel->btnCancel()->click();
    });
    view.Acao(TMainComando::SelecionarCompetencia)->trigger();
    // The choice made with Enter stands although the dialog ended with Cancel, so the window must
    // not take a cancelled dialog to mean that nothing changed.
    EXPECT_EQ(KVApp->GetVar("id_trimestre").toString(), "201912");
    EXPECT_EQ(view.cxCompetencia()->text(), "2019/12");
    EXPECT_EQ(view.cxNomeOperadora()->text(), "Operadora Antiga");
    expectMatrix(view, true, true);
}

TEST_F(MainViewTest, LegacyDatabaseIsRenamedAndStoredInTheIni)
{
    {
        // Closing from the title bar goes the way of "Sair": the database is closed.
        TMainView view;
        primeiraExecucao(view);
        ASSERT_TRUE(KVData::DefaultConnection()->Connected());
        EXPECT_TRUE(view.close());
        EXPECT_FALSE(KVData::DefaultConnection()->Connected());
    }
    const QString banco = TLWMain::GetNomeBancoDadosPadrao();
    const QString legado = QFileInfo(banco).absolutePath() + "/antigo.dbdovrin";
    // The rename comes after the first window has closed the database, so no connection holds the
    // file under its old name.
    ASSERT_TRUE(QFile::rename(banco, legado));
    {
        TLWMain shell;
        // SalvarINI is given no values, so the INI path and the old database name are put into the
        // KVApp variables first.
        TKVApplication::GetInstance()->SetVar("nome_arquivo_ini", shell.GetNomeArquivoIni());
        TKVApplication::GetInstance()->SetVar("nome_banco_dados", legado);
        shell.SalvarINI();
    }
    m_boxes.clear();
    TMainView view;
    view.SetArguments({});
    view.show();
    view.Iniciar();
    // Only the extension changes: "antigo.dbdovrin" becomes "antigo.dovd" in the same folder.
    const QString novo = QFileInfo(banco).absolutePath() + "/antigo.dovd";
    EXPECT_TRUE(QFileInfo::exists(novo));
    EXPECT_FALSE(QFileInfo::exists(legado));
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, novo);
    EXPECT_TRUE(m_boxes.isEmpty()) << captions().join(" | ").toStdString();
    EXPECT_EQ(view.cxOperadora()->text(), "12345-5");
    // Read back through a new shell, to show that the new name reached the file and the next start
    // will not look for the old one.
    TLWMain fresh;
    fresh.LerINI(QStringList());
    EXPECT_EQ(KVApp->GetVar("nome_banco_dados").toString(), novo);
}

TEST_F(MainViewTest, PlanosShowsThePlansPageAndOpcoesOpensTheOptions)
{
    TMainView view;
    primeiraExecucao(view);
    QTreeWidget* tree = view.TreeView();
    tree->setCurrentItem(tree->findItems("Planos", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_NE(qobject_cast<TPlanoListView*>(view.PaginaAtual()), nullptr);

    ASSERT_TRUE(view.Acao(TMainComando::Opcao)->isEnabled());
    // A QPointer becomes null when its page is deleted. A plain pointer would keep the old
    // address, which a new page could be given again, and the comparison after OK could then fail
    // by chance.
    const QPointer<QWidget> antes = view.PaginaAtual();
    QString pagina;
    quandoAparecer<TfrmOpcao>([&pagina](TfrmOpcao* opcoes) {
        pagina = opcoes->NavBar()->currentItem()->text();
        opcoes->btnCancel()->click();
    });
    view.Acao(TMainComando::Opcao)->trigger();
    EXPECT_EQ(pagina, "Geral");
    // Cancel must leave the very same page in place, not an equal one built anew.
    EXPECT_EQ(view.PaginaAtual(), antes.data());
    // Confirmed options may change what the page shows: it is read again.
    quandoAparecer<TfrmOpcao>([](TfrmOpcao* opcoes) { opcoes->btnOK()->click(); });
    view.Acao(TMainComando::Opcao)->trigger();
    // Needed for the next check: if the old page is deleted, antes is null, and a missing current
    // page would compare equal to it.
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_NE(view.PaginaAtual(), antes.data());
    EXPECT_NE(qobject_cast<TPlanoListView*>(view.PaginaAtual()), nullptr);
}

} // namespace
