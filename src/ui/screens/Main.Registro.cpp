#include "Main.Registro.h"

#include "Beneficiario.Edit.View.h"
#include "Beneficiario.List.View.h"
#include "Frm.LocalizaBeneficiario.h"
#include "Frm.Opcao.h"
#include "Frm.RelBeneficiario.h"
#include "Frm.RelPlano.h"
#include "Frm.RelatoriosRpx.h"
#include "GenericoValida.h"
#include "KV.DBUpdate.Dialog.h"
#include "KV.FrmAlertList.h"
#include "KV.Report.AlertList.h"
#include "LW.MailUI.h"
#include "LW.ReportMail.h"
#include "LW.Settings.h"
#include "Movimento.List.View.h"
#include "Pesquisa.h"
#include "Plano.List.View.h"
#include "Processos.Telas.h"
#include "Rpt.Erro.Impressao.h"
#include "SIB.Telas.h"

void TMainRegistro::RegistrarServicos()
{
    // The domain model's checks run the regulator's critique rules.
    TGenericoValida::Registrar();
    // The alert window prints its list through the report preview.
    KVReportAlertList::Registrar();
    // The schema upgrade reports its failures in the error dialog.
    KVInstallDBUpdateErrorDialog();
    // The error dialog mails its report through the account of the options.
    TLWMailUI::Registrar();
    // Reports mail through the same account.
    TLWReportMail::Registrar();
    // The reports' save dialog starts where the last save went, after a restart too.
    TLWSettings::RegistrarPastaRelatorios();
    // The critique window opens at the size the user gave it, after a restart too.
    TKVFrmAlertList::SetArmazemTamanho({[] { return TLWSettings::TamanhoErrosAvisos(); },
                                        [](const QSize& tamanho) { TLWSettings::SalvarTamanhoErrosAvisos(tamanho); }});
    // The look-up window behind the data module's and the editors' "..." buttons.
    TfrmPesquisa::Registrar();
    // The beneficiary editor and the locate dialog of the critique lists.
    TBeneficiarioEditView::InstalarEdicao();
    TfrmLocalizaBeneficiario::InstalarLocalizacao();
}

void TMainRegistro::RegistrarJanelas(const TParEmVigor& par)
{
    TBeneficiarioListView::Registrar(par);
    TSIBTelas::Registrar(par);
    TProcessosTelas::Registrar(par);
    // The beneficiary editor, the movement entry forms and the delete of a competence's movements.
    TBeneficiarioEditView::Registrar(par);
    TMovimentoListView::Registrar(par);
    TPlanoListView::Registrar(par);
    TfrmOpcao::Registrar(par);
    // The reports' option dialogs behind "Imprimir".
    TFrmRelBeneficiario::Registrar(par);
    TfrmRelPlano::Registrar(par);
    TfrmRelatoriosRpx::Registrar(par);
    // The critique reports behind "Imprimir" of the critique lists and of the rejected-line list.
    TRptErroImpressao::Registrar();
}
