/*
 * Exercises the settings dialog from the user's side: a test prepares rows in the working
 * database, opens the dialog, changes widgets page by page, presses OK or Cancel and then reads
 * the tables. The pages edit one options record held by the dialog, so a value typed on one page
 * must survive a change of page and reach the database only through OK. Alerts, message boxes and
 * file dialogs are recorded or answered by handlers, so nothing waits for a user. Where a test
 * opens the dialog more than once, the earlier one must be gone first, as the fixture remembers a
 * single dialog.
 */
#include "Frm.Opcao.h"
#include "Frm.OpcaoDadosPadrao.h"
#include "Frm.OpcaoGeral.h"
#include "Frm.OpcaoImportacao.h"

#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KVScreenTestSupport.h"
#include "KVTestJanelas.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.FrmOpcaoProxy.h"
#include "LW.FrmOpcaoSMTP.h"
#include "LW.IniFile.h"
#include "Opcao.Edicao.h"
#include "Opcao.Entity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <iterator>

namespace {

// Owns the dialog under test and the recorder of its alerts, on top of a working database that the
// base class sets up and takes down.
class FrmOpcaoTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
    }
    void TearDown() override
    {
        // The dialog may already have been deleted, in which case dlg is null. What is left of it,
        // pending deletes included, must go before the base class takes the database down.
        if (dlg)
            delete dlg.data();
        kvtest::FlushDeletes();
        KVWorkingDatabaseTest::TearDown();
    }

    // Carregar() comes before show(), so the widgets start from the stored row. The new dialog
    // replaces dlg without deleting the old one: a test that calls this twice must dispose of the
    // first itself, or TearDown will not find it.
    TfrmOpcao* Abrir()
    {
        dlg = new TfrmOpcao(kPar);
        dlg->Carregar();
        dlg->show();
        return dlg;
    }
    // Shows the page and returns it as its own class, or null with a failed check when the class
    // differs. Pages are made again when shown again, so a pointer from here must not be used
    // after moving to another page; call this again instead.
    template <class P>
    P* Pagina(TLWOpcaoPagina pagina)
    {
        EXPECT_TRUE(dlg->MostrarPagina(pagina));
        auto* p = qobject_cast<P*>(dlg->PaginaAtual());
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Reads one column of the pair's row. The column name is put into the text because a
    // placeholder can stand only for a value. A NULL reads as an empty string, and so does a
    // missing row.
    QString Coluna(const char* coluna)
    {
        return Scalar(QStringLiteral("select %1 from Opcao where id_operadora = ? and id_trimestre = ?").arg(QLatin1String(coluna)),
                      {kOperadora, kTrimestre})
            .toString();
    }
    // The dialog stayed open after OK.
    bool Ficou() { return dlg && dlg->isVisible() && dlg->result() != QDialog::Accepted; }

    // Turns null by itself when the dialog is deleted, which is what lets Ficou() and TearDown
    // test it.
    QPointer<TfrmOpcao> dlg;
    kvtest::TAlertRecorder gravador;
    // A second name for the recorder's own list: clearing it clears what was recorded. It must
    // stay declared after gravador, which it refers into.
    QStringList& alertas = gravador.textos;
};

TEST_F(FrmOpcaoTest, ANewPairShowsDefaultsAndCancelStoresNothing)
{
    // With no rows at all, loading must build the record in memory, and its OpcaoID starts at 1.
    Exec(QStringLiteral("delete from Opcao"));
    // The options load of a given pair: a new row holding that pair.
    const TOpcaoModel outra = TOpcaoEdicao::Carregar(TParTrabalho{QStringLiteral("300001"), QStringLiteral("202402")});
    EXPECT_EQ(outra.ID_Operadora, QStringLiteral("300001"));
    EXPECT_EQ(outra.ID_Trimestre, QStringLiteral("202402"));
    EXPECT_EQ(outra.OpcaoID, 1);
    Abrir();
    EXPECT_EQ(dlg->Opcao().PASTA_XML, TOpcaoEdicao::PastaXMLPadrao());
    EXPECT_TRUE(dlg->Opcao().PASTA_XML.endsWith(QDir::separator()));
    // The default folder must not only be named but be on the disk once the dialog has loaded.
    EXPECT_TRUE(QDir(dlg->Opcao().PASTA_XML).exists());
    EXPECT_EQ(dlg->Opcao().OpcaoID, 1);
    for (const QString* chave : {&dlg->Opcao().ENVIAR_XML_SEM_VALIDAR, &dlg->Opcao().HabilitarSMTP, &dlg->Opcao().UtilizarProxy})
        EXPECT_EQ(*chave, QStringLiteral("N"));
    // Opened on "Geral" with the folder field focused-to-be.
    EXPECT_EQ(dlg->NavBar()->currentItem()->text(), QStringLiteral("Geral"));
    auto* geral = qobject_cast<TFrmOpcaoGeral*>(dlg->PaginaAtual());
    ASSERT_NE(geral, nullptr);
    EXPECT_EQ(geral->edtPastaXML()->text(), TOpcaoEdicao::PastaXMLPadrao());
    dlg->btnCancel()->click();
    // Neither loading the record nor opening the dialog may insert the new row; that is left to
    // OK.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 0);
}

// Each entry carries its page: a click on it shows that page, whatever its caption says.
TEST_F(FrmOpcaoTest, EachEntryOfTheListShowsItsPage)
{
    // The class is kept as text, to be compared with the name in the page's meta-object, so a page
    // of a derived class would not pass.
    struct TCasoEntrada
    {
        const char* legenda;
        TLWOpcaoPagina pagina;
        const char* classe;
    };
    const TCasoEntrada casos[] = {
        {"Geral", TLWOpcaoPagina::Geral, "TFrmOpcaoGeral"},
        {"Validação", TLWOpcaoPagina::Validacao, "TLWFrmOpcaoValida"},
        {"Importação", TLWOpcaoPagina::Importacao, "TfrmOpcaoImportacao"},
        {"Dados Padrão", TLWOpcaoPagina::DadosPadrao, "TFrmOpcaoDadosPadrao"},
        {"Tema Visual", TLWOpcaoPagina::Tema, "TLWFrmTema"},
        {"Servidor Proxy", TLWOpcaoPagina::Proxy, "TLWFrmOpcaoProxy"},
        {"Servidor SMTP", TLWOpcaoPagina::SMTP, "TLWFrmOpcaoSMTP"},
    };
    Abrir();
    QListWidget* nav = dlg->NavBar();
    QStringList legendas;
    // Entries without flags cannot be selected and lead to no page, so they are left out of the
    // comparison. What remains must match the table in number, text and order.
    for (int i = 0; i < nav->count(); ++i)
        if (nav->item(i)->flags() != Qt::NoItemFlags)
            legendas << nav->item(i)->text();
    QStringList esperadas;
    for (const TCasoEntrada& c : casos)
        esperadas << QString::fromUtf8(c.legenda);
    EXPECT_EQ(legendas, esperadas);
    // From the last to the first, so that each click changes the entry ("Geral" is shown first).
    for (auto c = std::rbegin(casos); c != std::rend(casos); ++c) {
        SCOPED_TRACE(c->legenda);
        QListWidgetItem* item = dlg->ItemDaPagina(c->pagina);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(c->legenda));
        nav->setCurrentItem(item);
        ASSERT_NE(dlg->PaginaAtual(), nullptr);
        EXPECT_STREQ(dlg->PaginaAtual()->metaObject()->className(), c->classe);
        // Showing the page must not move the selection to another entry.
        EXPECT_EQ(nav->currentItem(), item);
    }
}

TEST_F(FrmOpcaoTest, SavingOneCompetenceLeavesTheOtherRowsAsTheyWere)
{
    // Gives the edited row known numbers, 1 and 3, and the other month different ones, 2 and 7, so
    // a save that mixed up the rows or numbered them again would show.
    Exec(QStringLiteral("update Opcao set SEQUENCIAL = 3, OpcaoID = 1 where id_operadora = ?"), {kOperadora});
    Insert(QStringLiteral("Opcao"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", QStringLiteral("202304")},
                                     {"OPCAOID", 2}, {"SEQUENCIAL", 7}, {"PASTA_XML", QStringLiteral("/outra/")},
                                     {"ID_SEXO", QStringLiteral("1")}, {"SMTPSERVIDOR", QStringLiteral("smtp.outra")}});
    // The rows outside the edited month are compared whole, column by column, before and after the
    // save.
    const QString outras = QStringLiteral("select * from Opcao where id_trimestre <> ? order by id_trimestre");
    const QStringList antes = Rows(outras, {kTrimestre});
    Abrir();
    auto* dados = Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao);
    // The choice is made by its stored code, not by its position or caption, so the same code can
    // be looked for in the column afterwards.
    dados->cbSexo()->setCurrentIndex(dados->cbSexo()->findData(QStringLiteral("3")));
    // Changing the page here also checks that the choice made on the previous one is kept until
    // OK, though that page is no longer shown.
    auto* geral = Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
    geral->cbIN55()->setCurrentIndex(geral->cbIN55()->findData(QStringLiteral("E")));
    geral->chkVerificarBaseANS()->setChecked(true);
    dlg->btnOK()->click();
    ASSERT_FALSE(Ficou()) << alertas.join('\n').toStdString();
    EXPECT_EQ(Rows(outras, {kTrimestre}), antes);
    EXPECT_EQ(Coluna("ID_SEXO"), QStringLiteral("3"));
    EXPECT_EQ(Coluna("IN55TIPOALERTA"), QStringLiteral("E"));
    EXPECT_EQ(Coluna("SEQUENCIAL").toInt(), 3);
    // The row had no folder: the default one was offered and stored.
    EXPECT_EQ(Coluna("PASTA_XML"), TOpcaoEdicao::PastaXMLPadrao());
    // Still two rows: the save updated the existing row and did not add one.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 2);
    // This switch is stored in another table, by operator alone, so it is not tied to the month
    // being edited.
    EXPECT_EQ(Scalar(QStringLiteral("select VERIFICARBASEANS from OPERADORAOPCAO where OPERADORAID = ?"), {kOperadora})
                  .toString(),
              QStringLiteral("S"));
}

// One way to make the settings invalid, with the alert it must raise. The function changes an open
// dialog, and the message is the full text expected, line break included.
struct TCasoInvalido
{
    const char* nome;
    std::function<void(TfrmOpcao&)> preparar;
    const char* mensagem;
};

// Does the work of Pagina() without the fixture, so that the functions in the table below, which
// capture nothing, can use it. It checks nothing: a page of another class gives null.
template <class P>
P* PaginaDe(TfrmOpcao& d, TLWOpcaoPagina pagina)
{
    d.MostrarPagina(pagina);
    return qobject_cast<P*>(d.PaginaAtual());
}

// Turns SMTP on and fills in the four fields; an empty argument leaves that field missing. The
// texts are read as Latin-1, so pass plain ASCII only.
void Smtp(TfrmOpcao& d, const char* servidor, const char* porta, const char* usuario, const char* senha)
{
    auto* p = PaginaDe<TLWFrmOpcaoSMTP>(d, TLWOpcaoPagina::SMTP);
    p->chkHabilitar()->setChecked(true);
    p->edtServidor()->setText(QString::fromLatin1(servidor));
    p->edtPorta()->setText(QString::fromLatin1(porta));
    p->edtUsuario()->setText(QString::fromLatin1(usuario));
    p->edtSenha()->setText(QString::fromLatin1(senha));
}

// Each case breaks a single rule, so a single alert is expected. In the SMTP cases, for example,
// three of the four fields are filled and the message must name the fourth.
const TCasoInvalido kInvalidos[] = {
    {"Executavel",
     [](TfrmOpcao& d) { PaginaDe<TFrmOpcaoGeral>(d, TLWOpcaoPagina::Geral)->edtExecutavel()->setText(QStringLiteral("/nao/existe/sib")); },
     "O Executável do SIB Client informado não existe\r\nInformado: /nao/existe/sib"},
    {"PastaXML",
     [](TfrmOpcao& d) { PaginaDe<TFrmOpcaoGeral>(d, TLWOpcaoPagina::Geral)->edtPastaXML()->setText(QStringLiteral("/nao/existe/xml")); },
     "A pasta informada para o armazenamento do XML gerado não existe\r\nInformado: /nao/existe/xml"},
    {"ProxyServidor",
     [](TfrmOpcao& d) {
         // Only the port is filled in, so the alert must be about the server; the next case is the
         // reverse.
         auto* p = PaginaDe<TLWFrmOpcaoProxy>(d, TLWOpcaoPagina::Proxy);
         p->chkAtivarProxy()->setChecked(true);
         p->edtPorta()->setText(QStringLiteral("3128"));
     },
     "O servidor Proxy não foi informado."},
    {"ProxyPorta",
     [](TfrmOpcao& d) {
         auto* p = PaginaDe<TLWFrmOpcaoProxy>(d, TLWOpcaoPagina::Proxy);
         p->chkAtivarProxy()->setChecked(true);
         p->edtServidor()->setText(QStringLiteral("proxy.local"));
     },
     "A porta do servidor Proxy não foi informada."},
    {"SmtpServidor", [](TfrmOpcao& d) { Smtp(d, "", "587", "ana", "x"); }, "O servidor SMTP não foi informado."},
    {"SmtpPorta", [](TfrmOpcao& d) { Smtp(d, "smtp.local", "", "ana", "x"); }, "A Porta SMTP não foi informada."},
    {"SmtpSenha", [](TfrmOpcao& d) { Smtp(d, "smtp.local", "587", "ana", ""); }, "A Senha do SMTP não foi informada."},
    {"SmtpUsuario", [](TfrmOpcao& d) { Smtp(d, "smtp.local", "587", "", "x"); }, "O usuário SMTP não foi informado."},
};

TEST_F(FrmOpcaoTest, EveryCheckOfTheSettingsKeepsTheDialogOpenWithItsMessage)
{
    for (const TCasoInvalido& c : kInvalidos) {
        SCOPED_TRACE(c.nome);
        // Taken anew in each round, and compared twice: after the refused OK and after Cancel,
        // neither of which may write.
        const QStringList antes = Rows(QStringLiteral("select * from Opcao"));
        // The recorder lasts for the whole test, so the alert of the previous case would otherwise
        // be counted with this one.
        alertas.clear();
        Abrir();
        c.preparar(*dlg);
        dlg->btnOK()->click();
        EXPECT_TRUE(Ficou());
        EXPECT_EQ(alertas, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(Rows(QStringLiteral("select * from Opcao")), antes);
        dlg->btnCancel()->click();
        EXPECT_EQ(Rows(QStringLiteral("select * from Opcao")), antes);
        // Runs the pending deletes before the next round puts a new dialog in dlg.
        kvtest::FlushDeletes();
    }
}

TEST_F(FrmOpcaoTest, APasswordIsShownPlainAndStoredProtected)
{
    // Starts with one password stored as plain text and one protected, so both forms are read by
    // the same dialog.
    Exec(QStringLiteral("update Opcao set SMTPSENHA = 'antiga', PROXYSENHA = ? where id_operadora = ?"),
         {TOpcaoDAL::ProtegerSenha(QStringLiteral("px")), kOperadora});
    Abrir();
    auto* proxy = Pagina<TLWFrmOpcaoProxy>(TLWOpcaoPagina::Proxy);
    EXPECT_EQ(proxy->edtSenha()->text(), QStringLiteral("px"));
    // The field holds the readable password, but its echo mode hides it on the screen.
    EXPECT_EQ(proxy->edtSenha()->echoMode(), QLineEdit::Password);
    Smtp(*dlg, "smtp.local", "587", "ana", "");
    auto* smtp = Pagina<TLWFrmOpcaoSMTP>(TLWOpcaoPagina::SMTP);
    // Set here and not through Smtp(), whose Latin-1 reading would turn the two UTF-8 bytes of the
    // accented letter into two characters.
    smtp->edtSenha()->setText(QStringLiteral("s3gr3d0 é"));
    dlg->btnOK()->click();
    ASSERT_FALSE(Ficou()) << alertas.join('\n').toStdString();
    const QString smtpGuardada = Coluna("SMTPSENHA");
    EXPECT_NE(smtpGuardada, QStringLiteral("s3gr3d0 é"));
    // Being different from the password is not enough: text that merely wrapped it would pass the
    // check above, so the readable part must not appear either.
    EXPECT_FALSE(smtpGuardada.contains(QStringLiteral("s3gr3d0")));
    EXPECT_EQ(TOpcaoDAL::LerSenha(smtpGuardada), QStringLiteral("s3gr3d0 é"));
    // This password was loaded and saved without being touched. It must still read back as px,
    // which it would not if the save had protected the already protected text.
    EXPECT_EQ(TOpcaoDAL::LerSenha(Coluna("PROXYSENHA")), QStringLiteral("px"));
    EXPECT_EQ(Coluna("SMTPSERVIDOR"), QStringLiteral("smtp.local"));
    EXPECT_EQ(Coluna("SMTPPORTA").toInt(), 587);
}

TEST_F(FrmOpcaoTest, AStoredPlainPasswordIsShownAndSavedProtected)
{
    // All the SMTP fields are filled in, so OK passes its checks and the password is the only
    // thing in question.
    Exec(QStringLiteral("update Opcao set HABILITARSMTP = 'S', SMTPSERVIDOR = 's', SMTPPORTA = 25, SMTPUSUARIO = 'u', "
                        "SMTPSENHA = 'antiga' where id_operadora = ?"),
         {kOperadora});
    Abrir();
    EXPECT_EQ(Pagina<TLWFrmOpcaoSMTP>(TLWOpcaoPagina::SMTP)->edtSenha()->text(), QStringLiteral("antiga"));
    dlg->btnOK()->click();
    ASSERT_FALSE(Ficou()) << alertas.join('\n').toStdString();
    // Saving is what converts an old plain password: nothing was typed, yet the column no longer
    // holds the readable text, and LerSenha() still gives it back.
    EXPECT_NE(Coluna("SMTPSENHA"), QStringLiteral("antiga"));
    EXPECT_EQ(TOpcaoDAL::LerSenha(Coluna("SMTPSENHA")), QStringLiteral("antiga"));
}

TEST_F(FrmOpcaoTest, AnUnknownMunicipalityIsClearedWhenLeftAKnownOneIsNamed)
{
    Abrir();
    auto* dados = Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao);
    EXPECT_EQ(dados->edtDescricaoMunicipio()->text(), QStringLiteral("?"));
    // Typed a digit at a time, the code is kept until the field is left.
    dados->edtMunicipio()->setText(QStringLiteral("35"));
    // setText() does not emit editingFinished, so the unfinished code is not looked up or cleared
    // yet.
    EXPECT_EQ(dados->edtMunicipio()->text(), QStringLiteral("35"));
    dados->edtMunicipio()->setText(QStringLiteral("999999"));
    // Leaving the field is what triggers the lookup. The code 999999 is not found, so the text is
    // cleared, the name goes back to the question mark and the record holds 0.
    emit dados->edtMunicipio()->editingFinished();
    EXPECT_TRUE(dados->edtMunicipio()->text().isEmpty());
    EXPECT_EQ(dados->edtDescricaoMunicipio()->text(), QStringLiteral("?"));
    EXPECT_EQ(dlg->Opcao().ID_Municipio, 0);
    dados->edtMunicipio()->setText(QStringLiteral("355030"));
    emit dados->edtMunicipio()->editingFinished();
    // Only the two ends of the description are checked, the name and the state; what stands
    // between them is left open.
    EXPECT_TRUE(dados->edtDescricaoMunicipio()->text().startsWith(QStringLiteral("São Paulo - ")))
        << dados->edtDescricaoMunicipio()->text().toStdString();
    EXPECT_TRUE(dados->edtDescricaoMunicipio()->text().endsWith(QStringLiteral("[SP]")));
    EXPECT_EQ(dlg->Opcao().ID_Municipio, 355030);
    // Made again, the page shows what was typed.
    Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
    EXPECT_EQ(Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao)->edtMunicipio()->text(), QStringLiteral("355030"));
}

TEST_F(FrmOpcaoTest, TheImportPageStoresTheHeaderSwitchAndKeepsTheFolderInTheIni)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("dovrin.ini"));
    ASSERT_TRUE(kvtest::writeFile(ini, "[OPTIONS]\n"));
    // The dialog finds the ini file through this variable, so it must be set before opening. The
    // folder variable is emptied as well, so that the value read at the end can only come from
    // this save.
    KVApp->SetVar(QStringLiteral("nome_arquivo_ini"), ini);
    KVApp->SetVar(QStringLiteral("PastaImportacao"), QString());
    Abrir();
    auto* imp = Pagina<TfrmOpcaoImportacao>(TLWOpcaoPagina::Importacao);
    imp->chkCabecalho()->setChecked(true);
    imp->chkNaoValidarPlano()->setChecked(true);
    // Answers the folder dialog with the temporary folder. The handler refers to a local of this
    // test, so it is removed as soon as the choice is made.
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Selecione uma pasta"));
        return pasta.path();
    });
    imp->EscolherPasta();
    KVWindows::SetFileDialogHandler({});
    EXPECT_EQ(imp->edtPasta()->text(), pasta.path());
    dlg->btnOK()->click();
    ASSERT_FALSE(Ficou()) << alertas.join('\n').toStdString();
    // The two switches are stored differently: the header one as the number 1, the plan one as the
    // letter S.
    EXPECT_EQ(Coluna("CABECALHO_ARQUIVO_IMPORTACAO").toInt(), 1);
    EXPECT_EQ(Coluna("NAO_VALIDAR_CODIGO_PLANO"), QStringLiteral("S"));
    // The folder goes to the ini file and not to the options row, and the running program's
    // variable must follow it without a restart.
    EXPECT_EQ(TLWIniFile(ini).ReadString(QStringLiteral("OPTIONS"), QStringLiteral("PASTAIMPORTACAO"), QString()), pasta.path());
    EXPECT_EQ(KVApp->VarTextOrEmpty(QStringLiteral("PastaImportacao")), pasta.path());
    // The ini file disappears with the temporary folder, so the variable must not go on naming it.
    KVApp->SetVar(QStringLiteral("nome_arquivo_ini"), QString());
}

TEST_F(FrmOpcaoTest, TheProgramPickerTakesOnlyAnExecutableFile)
{
    QTemporaryDir pasta;
    const QString texto = pasta.filePath(QStringLiteral("leia.txt"));
    ASSERT_TRUE(kvtest::writeFile(texto, "x"));
    const QString programa = pasta.filePath(QStringLiteral("sibclient"));
    ASSERT_TRUE(kvtest::writeFile(programa, "#!/bin/sh\n"));
    // The file has no extension to tell it by; the execute permission set here is what makes it a
    // program.
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Abrir();
    auto* geral = Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
    QString escolha;
    // The handler returns escolha by reference to the local, so each assignment to it below
    // decides the next answer.
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        EXPECT_EQ(r.filter, QStringLiteral("Programas|*"));
        return escolha;
    });
    kvtest::TMessageRecorder boxes;
    escolha = texto;
    geral->EscolherExecutavel();
    EXPECT_TRUE(geral->edtExecutavel()->text().isEmpty());
    // The refused file leaves the field empty and is explained in one message box.
    EXPECT_EQ(boxes.requests.size(), 1);
    escolha = programa;
    geral->EscolherExecutavel();
    KVWindows::SetFileDialogHandler({});
    EXPECT_EQ(geral->edtExecutavel()->text(), programa);
    // The record already holds the path, though OK has not been pressed.
    EXPECT_EQ(dlg->Opcao().EXECUTAVEL_SIBCLIENTE, programa);
}

// The dependency relations are read with the rows when the dialog opens: a failure is said
// and the dialog never shows; once open, making the page again reads nothing that can fail.
TEST_F(FrmOpcaoTest, TheRelationsAreReadWhenTheDialogOpens)
{
    Exec(QStringLiteral("update Opcao set ID_MUNICIPIO = 355030"));
    Abrir();
    QStringList esperadas;
    // The row with code 0 is left out here, as the blank entries of the list are in the function
    // below, so that only the named relations are compared.
    for (const QVariant& v : Column(QStringLiteral("select DESCRICAO from TB_RELACAO_DEPENDENCIA "
                                                   "where ID_RELACAO_DEPENDENCIA <> 0")))
        esperadas << v.toString();
    // Two empty lists would be equal and prove nothing.
    ASSERT_FALSE(esperadas.isEmpty());
    // Shows the page each time it is called, so a call made after leaving the page reads a list
    // that was filled again.
    const auto relacoes = [this] {
        QStringList l;
        QComboBox* combo = Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao)->cbRelacaoDependencia();
        for (int i = 0; i < combo->count(); ++i)
            if (!combo->itemText(i).isEmpty())
                l << combo->itemText(i);
        return l;
    };
    EXPECT_EQ(relacoes(), esperadas);
    // From here on a new reading of either table fails, so the list can only be filled from what
    // the dialog read when it opened.
    ApagarTabela(QStringLiteral("TB_RELACAO_DEPENDENCIA"));
    ApagarTabela(QStringLiteral("TB_MUNICIPIO"));
    Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
    EXPECT_EQ(relacoes(), esperadas);
    // The municipality's name is only a help beside the code: unknown, it shows as an unknown code.
    auto* dados = Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao);
    EXPECT_EQ(dados->edtMunicipio()->text(), QStringLiteral("355030"));
    EXPECT_EQ(dados->edtDescricaoMunicipio()->text(), QStringLiteral("?"));
    // Deleting the dialog sets dlg to null, so TearDown will not delete it a second time.
    delete dlg.data();

    kvtest::TMessageRecorder caixas;
    kvtest::TJanelasVistas<TfrmOpcao> abertos;
    // Opening again has to read the relations, whose table is gone: the call must return false
    // after a single message that names the table.
    EXPECT_FALSE(TfrmOpcao::Executar(nullptr, kPar));
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_EQ(caixas.requests[0].caption, QStringLiteral("Opções"));
    EXPECT_TRUE(caixas.requests[0].text.contains(QStringLiteral("TB_RELACAO_DEPENDENCIA"), Qt::CaseInsensitive))
        << caixas.requests[0].text.toStdString();
    // Pending deletes are run before the count, which must show that no dialog of this class
    // appeared, not even for a moment.
    kvtest::FlushDeletes();
    EXPECT_EQ(abertos.Vistas(), 0);
}

} // namespace

TEST_F(FrmOpcaoTest, TheIN55ListShowsTheStoredChoiceOrErrosWhenNoneIsStored)
{
    struct Caso
    {
        const char* nome;
        const char* armazenado; // null: the column is NULL; "-": the pair has no row
        const char* mostrado;
        const char* gravado;
    };
    const Caso casos[] = {
        {"Aviso", "A", "Aviso", "A"},
        {"Nenhum", "N", "Nenhum", "N"},
        {"Erro", "E", "Erro", "E"},
        {"Nulo", nullptr, "Erro", "E"},
        {"Vazio", "", "Erro", "E"},
        {"SemLinha", "-", "Erro", "E"},
    };
    // Each round sets the stored value again, because the OK of the previous one has written its
    // own.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Three kinds of absence are kept apart: no row at all, a NULL, bound as a null variant of
        // string type, and an empty text. All three must show Erro.
        if (c.armazenado && QByteArray(c.armazenado) == "-")
            Exec(QStringLiteral("delete from Opcao"));
        else
            Exec(QStringLiteral("update Opcao set IN55TIPOALERTA = ? where id_operadora = ?"),
                 {c.armazenado ? QVariant(QString::fromLatin1(c.armazenado)) : QVariant(QMetaType(QMetaType::QString)),
                  kOperadora});
        Abrir();
        auto* geral = Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
        ASSERT_NE(geral, nullptr);
        EXPECT_EQ(geral->cbIN55()->currentText(), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(geral->cbIN55()->count(), 3);
        // Another page and back: the list still shows it.
        Pagina<TFrmOpcaoDadosPadrao>(TLWOpcaoPagina::DadosPadrao);
        // The page was made again, so its pointer has to be fetched again too.
        geral = Pagina<TFrmOpcaoGeral>(TLWOpcaoPagina::Geral);
        EXPECT_EQ(geral->cbIN55()->currentText(), QString::fromUtf8(c.mostrado));
        dlg->btnOK()->click();
        ASSERT_FALSE(Ficou()) << alertas.join('\n').toStdString();
        // For the absent values the choice shown is also the one stored: OK writes E though nobody
        // touched the list, and with no row it must add one, or this would read as empty.
        EXPECT_EQ(Coluna("IN55TIPOALERTA"), QString::fromLatin1(c.gravado));
        // Harmless when the dialog is already gone, since dlg is then null. It must be gone before
        // the next round opens another.
        delete dlg.data();
        kvtest::FlushDeletes();
    }
}
