/*
 * Registers an operator for a competence, or edits the row of a pair already stored. FormShow
 * settles the mode once, on the first show, and keeps the row as read in FAntes. ParaTela and
 * DaTela convert between model and fields; the search among stored operators and the cloud search
 * both end in ParaTela, so they change the screen and store nothing. btnOKClick validates what
 * DaTela reads, compares it with FAntes on an edit, and closes the window once the write has
 * succeeded.
 */
#include "Frm.NovaCompetencia.h"

#include "KV.Data.h"
#include "KV.Espera.h"
#include "KV.HttpClientUI.h"
#include "KV.MaskEdit.h"
#include "KV.System.Strings.h"
#include "KV.ValidadorTexto.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Competencia.h"
#include "LW.Icones.h"
#include "NovaCompetencia.Nuvem.h"
#include "NovaCompetencia.Regras.h"
#include "Operadora.Entity.h"
#include "uDmDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both on the check boxes and for the question at the save, so that the user meets the same
// words in both places.
const char* const kCaptionAtualizacao = "Inexistência de Atualização cadastral na Competência";
const char* const kCaptionBeneficiario = "Inexistência de beneficiários na Competência";

// Drops the mask's punctuation and blanks: "12.345.678/0001-95" gives "12345678000195", and a mask
// with nothing typed gives an empty string.
QString digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}
} // namespace

TfrmNovaCompetencia::TfrmNovaCompetencia(std::optional<TParTrabalho> par, QWidget* parent)
    : TKVfrmDialog(parent), FPar(std::move(par)), FdbeId_Operadora(new QLineEdit(ClientArea())), FbtnPesquisa(new QToolButton(ClientArea())),
      FbtnOperadoraNuvem(new QToolButton(ClientArea())), FdbeCNPJ(new QLineEdit(ClientArea())),
      FdbeNome(new QLineEdit(ClientArea())),
      FchkAtualizacao(new QCheckBox(QString::fromUtf8(kCaptionAtualizacao), ClientArea())),
      FchkBeneficiario(new QCheckBox(QString::fromUtf8(kCaptionBeneficiario), ClientArea())),
      FcbPeriodo(new QComboBox(ClientArea()))
{
    setObjectName(QStringLiteral("frmNovaCompetencia"));
    setWindowTitle(QStringLiteral("Nova Operadora e Competência"));
    FdbeId_Operadora->setObjectName(QStringLiteral("dbeId_Operadora"));
    FbtnPesquisa->setObjectName(QStringLiteral("btnPesquisaOperadora"));
    FbtnOperadoraNuvem->setObjectName(QStringLiteral("btnOperadoraNuvem"));
    FdbeCNPJ->setObjectName(QStringLiteral("dbeCNPJ"));
    FdbeNome->setObjectName(QStringLiteral("dbeNome"));
    FchkAtualizacao->setObjectName(QStringLiteral("chkInexistenciaAtualizacao"));
    FchkBeneficiario->setObjectName(QStringLiteral("chkInexistenciaBeneficiario"));
    FcbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));

    KVMaskEdit::SetInputMask(FdbeId_Operadora, QStringLiteral("99999-9; "));
    FdbeId_Operadora->setFixedWidth(80);
    KVMaskEdit::SetInputMask(FdbeCNPJ, QStringLiteral("99.999.999/9999-99; "));
    FdbeCNPJ->setFixedWidth(140);
    FdbeNome->setMaxLength(60);
    for (QLineEdit* edit : {FdbeId_Operadora, FdbeCNPJ, FdbeNome})
        TKVValidadorTexto::Instalar(edit);
    FbtnPesquisa->setText(QStringLiteral("..."));
    FbtnPesquisa->setToolTip(QStringLiteral("Pesquisar operadora"));
    FbtnOperadoraNuvem->setIcon(TLWIcones::Icone(QStringLiteral("KV_CLOUD16")));
    FbtnPesquisa->setIcon(TLWIcones::Icone(QStringLiteral("KV_FIND16")));
    FbtnOperadoraNuvem->setToolTip(QStringLiteral("Buscar a operadora no VortaleCloud"));
    FcbPeriodo->addItems(TNovaCompetenciaRegras::Periodos());
    FcbPeriodo->setFixedWidth(100);
    // The buttons beside the number are reached with the mouse; Tab goes from field to field.
    FbtnPesquisa->setFocusPolicy(Qt::ClickFocus);
    FbtnOperadoraNuvem->setFocusPolicy(Qt::ClickFocus);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 6);
    auto* form = new QFormLayout();
    auto* registro = new QHBoxLayout();
    registro->addWidget(FdbeId_Operadora);
    registro->addWidget(FbtnPesquisa);
    registro->addWidget(FbtnOperadoraNuvem);
    registro->addStretch(1);
    form->addRow(QStringLiteral("Registro ANS:"), registro);
    form->addRow(QStringLiteral("CNPJ:"), FdbeCNPJ);
    form->addRow(QStringLiteral("Razão Social:"), FdbeNome);
    form->addRow(QStringLiteral("Competência:"), FcbPeriodo);
    layout->addLayout(form);

    auto* grupo = new QGroupBox(QStringLiteral("Inexistência de Movimento"), ClientArea());
    auto* g = new QVBoxLayout(grupo);
    auto* lblAtualizacao = new QLabel(
        QStringLiteral("Para operadoras que tenham beneficiários ATIVOS no cadastro da  ANS, mas não tiveram movimentação"),
        grupo);
    lblAtualizacao->setWordWrap(true);
    auto* lblBeneficiario =
        new QLabel(QStringLiteral("Para operadoras que não tenham beneficiários ATIVOS no cadastro da ANS"), grupo);
    lblBeneficiario->setWordWrap(true);
    g->addWidget(lblAtualizacao);
    g->addWidget(FchkAtualizacao);
    g->addSpacing(6);
    g->addWidget(lblBeneficiario);
    g->addWidget(FchkBeneficiario);
    layout->addWidget(grupo);
    layout->addStretch(1);
    setTabOrder(FdbeId_Operadora, FdbeCNPJ);
    setTabOrder(FdbeCNPJ, FdbeNome);
    setTabOrder(FdbeNome, FcbPeriodo);
    setTabOrder(FcbPeriodo, FchkAtualizacao);
    setTabOrder(FchkAtualizacao, FchkBeneficiario);
    setMinimumWidth(520);
    adjustSize();

    // At most one of the two marks.
    connect(FchkAtualizacao, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box fires its own toggled with false, which this test ignores, so
        // the two handlers do not chase each other. Both boxes may be off.
        if (on)
            FchkBeneficiario->setChecked(false);
    });
    connect(FchkBeneficiario, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            FchkAtualizacao->setChecked(false);
    });
    connect(FdbeId_Operadora, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes with Enter and when the field loses the focus. On an edit the
        // look-up would overwrite the row being edited with the data of the operator's last
        // competence.
        if (FAction == acInsert)
            CarregarOperadora();
    });
    connect(FbtnOperadoraNuvem, &QToolButton::clicked, this, &TfrmNovaCompetencia::btnOperadoraNuvemClick);
    connect(FbtnPesquisa, &QToolButton::clicked, this, &TfrmNovaCompetencia::btnPesquisaOperadoraClick);
}

void TfrmNovaCompetencia::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // FShownOnce covers a later show by the program. Loading again in either case would discard
    // what the user has typed.
    if (!FShownOnce && !event->spontaneous()) {
        FShownOnce = true;
        FormShow();
    }
}

void TfrmNovaCompetencia::FormShow()
{
    QString competencia;
    FAntes = TOperadoraModel();
    // Asking for an edit is not enough: with no pair, or when CarregarAtual finds no row, the form
    // falls to the insert branch. FAction is changed there because btnOKClick and the number's
    // handler go by it.
    if (FAction == acEdit && FPar && TNovaCompetenciaRegras::CarregarAtual(*FPar, FAntes)) {
        ParaTela(FAntes);
        competencia = FAntes.ID_TRIMESTRE;
    } else {
        FAction = acInsert;
        TOperadoraModel novo;
        if (FPar)
            novo.ID_OPERADORA = FPar->Operadora;
        novo.INEXISTENCIA_BENEFICIARIO = QStringLiteral("N");
        novo.INEXISTENCIA_ATUALIZACAO = QStringLiteral("N");
        FAntes = novo;
        ParaTela(novo);
        // Runs after ParaTela because it takes the number from the field, not from a parameter.
        // When a row is found, its name, CNPJ and marks replace the defaults just shown.
        CarregarOperadora();
        // A new row starts at the competence of today's date, even if CarregarOperadora has just
        // filled the fields from another one.
        competencia = TLWVigenciaMensalBase::DataParaCompetencia(QDate::currentDate(), false);
    }
    // A period missing from the list gives index -1, which leaves the combo box with nothing
    // selected; DaTela then reads an empty text from it.
    FcbPeriodo->setCurrentIndex(FcbPeriodo->findText(TNovaCompetenciaRegras::PeriodoExibido(competencia)));
    FdbeId_Operadora->setFocus();
    if (FAction == acEdit) {
        setWindowTitle(QStringLiteral("Editar Operadora e Competência"));
        // The save takes the pair to write from the screen, so on an edit the number and the
        // period must stay as loaded. The two buttons go as well, since each could put another
        // operator into the fields.
        FdbeId_Operadora->setReadOnly(true);
        FbtnPesquisa->hide();
        FcbPeriodo->setEnabled(false);
        FbtnOperadoraNuvem->hide();
        FdbeCNPJ->setFocus();
    }
    CenterForm();
}

// Leaves the period alone, because the model may come from another competence or from the cloud
// search, which brings none. The caller chooses the period itself.
void TfrmNovaCompetencia::ParaTela(const TOperadoraModel& model)
{
    FdbeId_Operadora->setText(model.ID_OPERADORA);
    FdbeCNPJ->setText(model.CNPJ);
    FdbeNome->setText(model.NOME);
    FchkAtualizacao->setChecked(KVString::ToBoolean(model.INEXISTENCIA_ATUALIZACAO));
    // If a row carried both marks, checking this box would uncheck the one above through its
    // toggled handler, and the beneficiary mark alone would remain.
    FchkBeneficiario->setChecked(KVString::ToBoolean(model.INEXISTENCIA_BENEFICIARIO));
}

// Gives the values in their stored form, not as displayed: the number normalized, the period
// without its bar, the CNPJ as digits and the marks as "S" or "N". Whatever else the model holds
// keeps its initial value.
TOperadoraModel TfrmNovaCompetencia::DaTela() const
{
    TOperadoraModel model;
    model.ID_OPERADORA = TNovaCompetenciaRegras::NormalizarRegistroANS(FdbeId_Operadora->text());
    model.ID_TRIMESTRE = TLWCompetenciaBase::ExcluirBarra(FcbPeriodo->currentText());
    model.NOME = FdbeNome->text().trimmed();
    model.CNPJ = digitsOf(FdbeCNPJ->text());
    model.INEXISTENCIA_ATUALIZACAO = FchkAtualizacao->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    model.INEXISTENCIA_BENEFICIARIO = FchkBeneficiario->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    return model;
}

void TfrmNovaCompetencia::CarregarOperadora()
{
    const QString id = TNovaCompetenciaRegras::NormalizarRegistroANS(FdbeId_Operadora->text());
    if (id.isEmpty())
        return;
    // Written back even when no earlier row turns up, so the field shows the number in the same
    // form DaTela will give it.
    FdbeId_Operadora->setText(id);
    TOperadoraModel ultima;
    if (!TNovaCompetenciaRegras::CarregarUltimaCompetencia(id, ultima))
        return;
    // ParaTela writes the number field again, so the number searched for is put into the model
    // first and stays on the screen.
    ultima.ID_OPERADORA = id;
    ParaTela(ultima);
}

void TfrmNovaCompetencia::btnPesquisaOperadoraClick()
{
    // The operators already stored, in the look-up window.
    const QString id = dmdb ? dmdb->Pesquisa_Operadora() : QString();
    // Empty when there is no dmdb or the look-up gave no operator; the fields then stay as they
    // are.
    if (id.isEmpty())
        return;
    FdbeId_Operadora->setText(id);
    // setText does not emit editingFinished, so the operator's data has to be loaded explicitly.
    CarregarOperadora();
}

void TfrmNovaCompetencia::btnOperadoraNuvemClick()
{
    QString registro = FdbeId_Operadora->text();
    // The mask's dash can be in the text even when no digit was typed, so it is removed before the
    // test for an empty number.
    registro.remove(QLatin1Char('-'));
    if (registro.trimmed().isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Para buscar a operadora no VortaleCloud é necessário informar o Registro ANS"),
                              QStringLiteral("Registro ANS Não Informado"), KVMB::MB_ICONWARNING);
        return;
    }
    TKVAPIServerClient client;
    if (dmdb) {
        client = dmdb->KVAPIClient();
    } else {
        SiteClientLoadServer(client);
        SiteClientSetDefaultPort(client);
        SiteClientPrepareRequest(QString(), client);
    }
    // The job asks the server with a copy of the client; the window waits for it.
    auto resultado = std::make_shared<TNuvemResultado>();
    TKVTarefa tarefa([client, registro = registro.trimmed(), resultado](TKVTarefa::TExecucao& execucao) mutable {
        // Ties the request to the job's cancellation, so that a cancel during the wait can reach
        // the search. It is set on the job's own copy, which is why the lambda is mutable.
        client.Cancel = &execucao.Cancelamento();
        *resultado = TNovaCompetenciaNuvem::Buscar(client, registro);
        // A search the cancel cut short is a cancel (the wait says so), not a connection error.
        if (resultado->Tipo != TNuvemResultado::Encontrada)
            execucao.PararSeCancelada();
    });
    TKVOpcoesEspera espera;
    espera.Titulo = windowTitle();
    const QPointer<TfrmNovaCompetencia> self(this);
    const bool buscou = TKVEspera::Executar(tarefa, espera).Ok();
    // self turns null if the dialog was destroyed during the wait, and it is tested before any
    // member is used again. A wait that did not end well leaves the fields untouched.
    if (!self || !buscou)
        return;
    const TNuvemResultado& r = *resultado;
    switch (r.Tipo) {
    case TNuvemResultado::Firewall:
        TKVHttpClientUI::MessageBox(r.JSONErro);
        break;
    case TNuvemResultado::Encontrada: {
        // The cloud gives just the number, the CNPJ and the name; the period chosen on the screen
        // stays, and nothing is stored until OK.
        TOperadoraModel model;
        model.ID_OPERADORA = r.IdOperadora;
        model.CNPJ = r.Cnpj;
        model.NOME = r.Nome;
        ParaTela(model);
        break;
    }
    // The other outcomes bring their own title, text and details for the message.
    default:
        KVWindows::MessageBox(r.Texto, r.Titulo, KVMB::MB_ICONWARNING, r.Detalhes);
        break;
    }
}

void TfrmNovaCompetencia::btnOKClick()
{
    TOperadoraModel model = DaTela();
    const bool inserindo = FAction == acInsert;
    TOperadoraBLL bll;
    // Checked before the question below, so the user is not asked to confirm a change that would
    // then be refused.
    if (!bll.IsValid(model, inserindo)) {
        KVWindows::AlertBox(&bll.GetAlertList(), QStringLiteral("Informações inválidas"));
        return;
    }
    bool excluirMovimentos = false;
    if (!inserindo) {
        // Compares the row as read with the screen and gives the caption of the mark that needs
        // confirming, or an empty text when none does. Only a yes sets excluirMovimentos; any
        // other answer returns to the open form with nothing written.
        const QString caption = TNovaCompetenciaRegras::MarcaCritica(
            FAntes, model, QString::fromUtf8(kCaptionAtualizacao), QString::fromUtf8(kCaptionBeneficiario));
        if (!caption.isEmpty()) {
            if (KVWindows::MessageBox(TNovaCompetenciaRegras::PerguntaCritica(caption), QStringLiteral("Atenção"),
                                      KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
                != KVMB::IDYES)
                return;
            excluirMovimentos = true;
        }
    }
    // Keeps the marks exclusive in the row as well. If both were "S", this sets the update mark to
    // "N", the next test no longer holds, and the beneficiary mark wins.
    if (model.INEXISTENCIA_BENEFICIARIO == QStringLiteral("S"))
        model.INEXISTENCIA_ATUALIZACAO = QStringLiteral("N");
    if (model.INEXISTENCIA_ATUALIZACAO == QStringLiteral("S"))
        model.INEXISTENCIA_BENEFICIARIO = QStringLiteral("N");
    try {
        // The pair of the row stored (on an edit the one read, whose fields are read-only).
        TNovaCompetenciaRegras::Gravar({model.ID_OPERADORA, model.ID_TRIMESTRE}, model, inserindo, excluirMovimentos);
    } catch (const EKVException& e) {
        // The window stays open with the fields as typed, so the user can correct them and press
        // OK again.
        KVWindows::MessageBox(e.message(), QStringLiteral("Erro ao gravar"), KVMB::MB_ICONWARNING);
        return;
    }
    done(QDialog::Accepted);
}

// Nothing is written before Gravar in btnOKClick, so leaving here has nothing to undo.
void TfrmNovaCompetencia::btnCancelClick() { done(QDialog::Rejected); }
