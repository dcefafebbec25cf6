/*
 * Drives the options dialog through its own widgets on a working database and checks what reaches
 * the Opcao row. Abrir loads the stored row, fills the navigation list, hands the row over and
 * shows the dialog without running it modally, so a test can go on working with it. Edits on a
 * page land in the model that Opcao() returns, and a click on OK carries them to the database,
 * where Coluna or Rows reads them back. Alerts and message boxes are caught by recorders.
 */
#include "LW.FrmOpcao.h"

#include "DmUI.KV.h"
#include "KV.Windows.AlertList.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.FrmOpcaoSMTP.h"
#include "LW.FrmOpcaoValida.h"
#include "LW.FrmTema.h"
#include "Opcao.Entity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

// Geral is not listed here, which is why asking for that page fails in the first test.
const QList<TLWOpcaoEntrada> kPaginas = {{QStringLiteral("Validação"), TLWOpcaoPagina::Validacao},
                                          {QStringLiteral("Tema Visual"), TLWOpcaoPagina::Tema},
                                          {QStringLiteral("Servidor Proxy"), TLWOpcaoPagina::Proxy},
                                          {QStringLiteral("Servidor SMTP"), TLWOpcaoPagina::SMTP}};

class LWFrmOpcaoTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
    }
    void TearDown() override
    {
        // The QPointer turns null when the dialog has already been destroyed, so only one still
        // alive is deleted, and that happens while the database fixture is still up.
        if (dlg)
            delete dlg.data();
        kvtest::FlushDeletes();
        KVWorkingDatabaseTest::TearDown();
    }
    // The pair goes to the dialog, but the loaded row is the one of kOperadora and kTrimestre
    // whatever the pair is; the failed-save test depends on that difference. A second call
    // overwrites dlg, so the earlier dialog must be gone by then.
    TLWFrmOpcao* Abrir(const TParTrabalho& par = TParTrabalho{kOperadora, kTrimestre})
    {
        TOpcaoModel opcao;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(TOpcaoDAL(kPar).Find(kOperadora, kTrimestre, opcao));
        dlg = new TLWFrmOpcao(par);
        dlg->CarregarNavBar(kPaginas);
        dlg->DefinirOpcao(opcao, false);
        dlg->show();
        return dlg;
    }
    // The column name is pasted into the statement because a name cannot be bound as a parameter.
    // A null column reads as an empty string.
    QString Coluna(const char* coluna)
    {
        return Scalar(QStringLiteral("select %1 from Opcao where id_operadora = ? and id_trimestre = ?").arg(QLatin1String(coluna)),
                      {kOperadora, kTrimestre})
            .toString();
    }

    QPointer<TLWFrmOpcao> dlg;
    kvtest::TAlertRecorder gravador;
    // Refers into gravador, so it has to stay declared after it.
    QStringList& alertas = gravador.textos;
};

TEST_F(LWFrmOpcaoTest, TheNavigationListHasASeparatorJustAboveTheProxyPage)
{
    Abrir();
    QListWidget* nav = dlg->NavBar();
    ASSERT_EQ(nav->count(), kPaginas.size() + 1);
    const int proxy = nav->row(dlg->ItemDaPagina(TLWOpcaoPagina::Proxy));
    // With these entries Validação is row 0, Tema Visual 1, the separator 2 and Servidor Proxy 3,
    // so the two lookups below read rows 2 and 1.
    ASSERT_GT(proxy, 0);
    EXPECT_EQ(nav->item(proxy - 1)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(nav->item(proxy - 2)->text(), QStringLiteral("Tema Visual"));
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Opções do ")));
    // A click on an entry shows its page.
    nav->setCurrentItem(dlg->ItemDaPagina(TLWOpcaoPagina::Validacao));
    auto* valida = qobject_cast<TLWFrmOpcaoValida*>(dlg->PaginaAtual());
    ASSERT_NE(valida, nullptr);
    EXPECT_FALSE(valida->lblAviso()->text().contains(QStringLiteral("%COMPANYNAME%")));
    EXPECT_TRUE(valida->lblAviso()->text().startsWith(QStringLiteral("Esta opção permite gerar o arquivo XML")));
    valida->chkEnviarSemValidar()->setChecked(true);
    // The check box writes to the model at once as "S", without waiting for OK.
    EXPECT_EQ(dlg->Opcao().ENVIAR_XML_SEM_VALIDAR, QStringLiteral("S"));
    EXPECT_FALSE(dlg->MostrarPagina(TLWOpcaoPagina::Geral));
}

TEST_F(LWFrmOpcaoTest, CancelGivesBackThePreviousThemeAndOkStoresTheChosenOne)
{
    TdmUIKV ui;
    ui.SetSkin(QStringLiteral("Office2007Green"));
    // Cancel has to run first: its pass expects TEMA to be still empty, and the OK pass is the one
    // that fills it.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancelar");
        Abrir();
        ASSERT_TRUE(dlg->MostrarPagina(TLWOpcaoPagina::Tema));
        auto* tema = qobject_cast<TLWFrmTema*>(dlg->PaginaAtual());
        ASSERT_NE(tema, nullptr);
        EXPECT_EQ(tema->lstTema()->currentItem()->text(), QStringLiteral("Verde"));
        tema->Escolher(QStringLiteral("Preto"));
        // The choice is applied as a preview before either button is clicked.
        EXPECT_EQ(ui.SkinName(), QStringLiteral("Office2010Black"));
        (ok ? dlg->btnOK() : dlg->btnCancel())->click();
        EXPECT_EQ(ui.SkinName(), ok ? QStringLiteral("Office2010Black") : QStringLiteral("Office2007Green"));
        EXPECT_EQ(Coluna("TEMA"), ok ? QStringLiteral("Office2010Black") : QString());
        // The dialog of this pass must be gone before Abrir reuses dlg, and the green theme must
        // be back because each pass expects "Verde" as the current entry.
        kvtest::FlushDeletes();
        ui.SetSkin(QStringLiteral("Office2007Green"));
    }
}

TEST_F(LWFrmOpcaoTest, SwitchingMailOffEmptiesTheAccount)
{
    // Every account column starts filled, so one that is not emptied shows up below.
    Exec(QStringLiteral("update Opcao set HABILITARSMTP = 'S', SMTPSERVIDOR = 's', SMTPPORTA = 25, SMTPUSUARIO = 'u', "
                        "SMTPSENHA = 'p', SMTPTIPOCONEXAO = 'SSL', SMTPNOME = 'n', SMTPEMAIL = 'e@x' where id_operadora = ?"),
         {kOperadora});
    Abrir();
    ASSERT_TRUE(dlg->MostrarPagina(TLWOpcaoPagina::SMTP));
    auto* smtp = qobject_cast<TLWFrmOpcaoSMTP*>(dlg->PaginaAtual());
    ASSERT_NE(smtp, nullptr);
    EXPECT_EQ(smtp->cbTipoConexao()->currentText(), QStringLiteral("SSL"));
    EXPECT_EQ(smtp->edtSenha()->text(), QStringLiteral("p"));
    smtp->chkHabilitar()->setChecked(false);
    EXPECT_FALSE(smtp->edtServidor()->isEnabled());
    EXPECT_FALSE(smtp->btnTestar()->isEnabled());
    EXPECT_TRUE(smtp->edtServidor()->text().isEmpty());
    dlg->btnOK()->click();
    // The port is stored as 0 while the text columns become null. The password is checked apart,
    // through LerSenha, because what counts is the value the program reads back.
    EXPECT_EQ(Rows(QStringLiteral("select HABILITARSMTP, SMTPSERVIDOR, SMTPPORTA, SMTPUSUARIO, SMTPTIPOCONEXAO, SMTPNOME, "
                                  "SMTPEMAIL from Opcao where id_operadora = ?"),
                   {kOperadora}),
              QStringList{QStringLiteral("N|<null>|0|<null>|<null>|<null>|<null>")});
    EXPECT_TRUE(TOpcaoDAL::LerSenha(Coluna("SMTPSENHA")).isEmpty());
}

TEST_F(LWFrmOpcaoTest, AMailTestWithMissingSettingsListsThemAndSendsNothing)
{
    Abrir();
    ASSERT_TRUE(dlg->MostrarPagina(TLWOpcaoPagina::SMTP));
    auto* smtp = qobject_cast<TLWFrmOpcaoSMTP*>(dlg->PaginaAtual());
    smtp->chkHabilitar()->setChecked(true);
    smtp->edtServidor()->setText(QStringLiteral("smtp.local"));
    smtp->edtPorta()->setText(QStringLiteral("587"));
    smtp->edtUsuario()->setText(QStringLiteral("ana"));
    smtp->cbTipoConexao()->setCurrentIndex(smtp->cbTipoConexao()->findText(QStringLiteral("TLS")));
    kvtest::TMessageRecorder boxes;
    EXPECT_FALSE(smtp->Testar());
    // Server, port, user and connection type are filled in, so the password is the one setting
    // reported.
    EXPECT_EQ(alertas, QStringList{QStringLiteral("Informe a senha")});
    EXPECT_TRUE(boxes.requests.isEmpty());
    EXPECT_EQ(dlg->Opcao().SMTPTipoConexao, QStringLiteral("TLS"));
}

TEST_F(LWFrmOpcaoTest, AFailedSaveIsShownRolledBackAndTheDialogStays)
{
    // An operator id too long for its column: the flag's row cannot be written.
    Abrir(TParTrabalho{QStringLiteral("0057119999999"), kTrimestre});
    // Puts the valid operator in the model, so the overlong id comes only from the pair given to
    // the dialog.
    dlg->Opcao().ID_Operadora = kOperadora;
    dlg->Opcao().Tema = QStringLiteral("Seven");
    kvtest::TMessageRecorder boxes;
    dlg->btnOK()->click();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(boxes.requests.first().text.contains(QStringLiteral("\r\n\r\nOperadoraID: 0057119999999")))
        << boxes.requests.first().text.toStdString();
    EXPECT_TRUE(dlg->isVisible());
    // A theme found here would mean that part of the failed save was kept.
    EXPECT_TRUE(Coluna("TEMA").isEmpty());
}

} // namespace
