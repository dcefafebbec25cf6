/*
 * Asks the user what to do about the automatic backup: make it now, be asked again after some
 * days, or stop being asked. The radio buttons drive EscolhaMudou, which keeps the days box in
 * step with the choice. OK carries out the chosen action through TLWBackupLib, or through the
 * backup wizard, and lets the dialog finish only when that action went through. A refusal, a
 * cancel or an error brings the user back to the dialog.
 */
#include "LW.FrmBackupConfirma.h"

#include "KV.ScreenImages.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "LW.BackupLib.h"
#include "LW.FrmBackupFazer.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TLWFrmBackupConfirma::TLWFrmBackupConfirma(const QString& operadora, QWidget* parent, const QString& appKey)
    : TKVfrmDialog(parent), FAppKey(appKey), FOperadora(operadora), FlblDescricao(new QLabel(ClientArea())),
      FrbnFazerAgora(new QRadioButton(QStringLiteral("Fazer agora"), ClientArea())),
      FrbnFazerDepois(new QRadioButton(QStringLiteral("Fazer depois, perguntar novamente daqui"), ClientArea())),
      FrbnNaoFazer(new QRadioButton(QStringLiteral("Não desejo mais solicitação automática de Backup"), ClientArea())),
      FedtQTDDias(new QSpinBox(ClientArea()))
{
    setObjectName(QStringLiteral("LWFrmBackupConfirma"));
    setWindowTitle(QStringLiteral("Backup Automático"));
    FlblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    FrbnFazerAgora->setObjectName(QStringLiteral("rbnFazerAgora"));
    FrbnFazerDepois->setObjectName(QStringLiteral("rbnFazerDepois"));
    FrbnNaoFazer->setObjectName(QStringLiteral("rbnNaoFazer"));
    FedtQTDDias->setObjectName(QStringLiteral("edtQTDDias"));
    // 0 shows as a blank box: the number of days is cleared at every change of choice.
    FedtQTDDias->setRange(0, 90);
    FedtQTDDias->setSpecialValueText(QStringLiteral(" "));
    FedtQTDDias->setFixedWidth(60);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(14, 12, 14, 6);
    auto* topo = new QHBoxLayout();
    auto* imagem = new QLabel(ClientArea());
    imagem->setObjectName(QStringLiteral("imgBackup"));
    imagem->setPixmap(KVScreenImage(QStringLiteral("KV_BACKUP32"), 32));
    imagem->setAlignment(Qt::AlignTop);
    topo->addWidget(imagem);
    auto* textos = new QVBoxLayout();
    textos->addWidget(FlblDescricao);
    auto* conselho = new QLabel(QStringLiteral(" É extremamente aconselhável fazer um bakup atualizado  "), ClientArea());
    conselho->setObjectName(QStringLiteral("lblAconselhavel"));
    QFont bold = conselho->font();
    bold.setBold(true);
    conselho->setFont(bold);
    textos->addWidget(conselho);
    topo->addLayout(textos, 1);
    layout->addLayout(topo);
    layout->addSpacing(8);

    auto* grupo = new QButtonGroup(this);
    grupo->addButton(FrbnFazerAgora);
    grupo->addButton(FrbnFazerDepois);
    grupo->addButton(FrbnNaoFazer);
    layout->addWidget(FrbnFazerAgora);
    auto* depois = new QHBoxLayout();
    depois->addWidget(FrbnFazerDepois);
    depois->addWidget(FedtQTDDias);
    depois->addWidget(new QLabel(QStringLiteral("dia(s)."), ClientArea()));
    depois->addStretch(1);
    layout->addLayout(depois);
    layout->addWidget(FrbnNaoFazer);
    layout->addStretch(1);

    // The first choice is set before the signal is connected, so EscolhaMudou does not run for it;
    // the days box is therefore disabled and cleared by hand.
    FrbnFazerAgora->setChecked(true);
    FedtQTDDias->setEnabled(false);
    FedtQTDDias->setValue(0);
    // A change of choice toggles two buttons, the old one off and the new one on. Reacting only to
    // the checked one runs EscolhaMudou once per change.
    connect(grupo, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            EscolhaMudou();
    });

    // A failed read does not keep the dialog from opening: the description is then built from an
    // invalid date, as no last backup date is known.
    try {
        FDtUltimoBackup = TLWBackupLib(FAppKey, FOperadora).GetDataUltimoBackup();
    } catch (const std::exception&) {
        FDtUltimoBackup = QDate();
    }
    FlblDescricao->setText(TLWBackupLib::TextoUltimoBackup(FDtUltimoBackup, QDate::currentDate()));
    resize(470, 220);
}

void TLWFrmBackupConfirma::EscolhaMudou()
{
    // Days typed earlier are dropped at each change. With 5 typed under "Fazer depois", going to
    // "Fazer agora" and back shows the stored number again, not 5. If that number cannot be read
    // the box stays at 0, blank, and btnOKClick refuses it until days are typed.
    FedtQTDDias->setValue(0);
    const bool depois = FrbnFazerDepois->isChecked();
    FedtQTDDias->setEnabled(depois);
    if (!depois)
        return;
    try {
        FedtQTDDias->setValue(TLWBackupLib(FAppKey, FOperadora).GetQtdDiasBackup());
    } catch (const std::exception&) {
        // The user types the days.
    }
    FedtQTDDias->setFocus();
}

void TLWFrmBackupConfirma::btnOKClick()
{
    const TLWBackupLib lib(FAppKey, FOperadora);
    try {
        if (FrbnFazerAgora->isChecked()) {
            auto* wizard = new TLWFrmBackupFazer(FOperadora, this, FAppKey);
            // A wizard that was not accepted returns to this dialog with the choice still open,
            // and the base date is not updated: that step belongs to a completed backup only.
            if (wizard->exec() != QDialog::Accepted)
                return;
            lib.AtualizarDataBase();
        } else if (FrbnFazerDepois->isChecked()) {
            const int dias = FedtQTDDias->value();
            // The box has to allow 0 because 0 is its blank state, so the lower limit is enforced
            // here; what reaches SetQtdDiasBackup is between 1 and 90.
            if (dias <= 0) {
                KVWindows::MessageBox(QStringLiteral("A quantidade de Dias deve ser maior que zero"),
                                      QStringLiteral("Quantidade de Dias Inválido"), KVMB::MB_ICONWARNING);
                FedtQTDDias->setFocus();
                return;
            }
            lib.SetQtdDiasBackup(dias);
        } else {
            // Reached with the third button, as the exclusive group keeps one of the three
            // checked. Any answer but Yes goes back to the dialog with nothing written.
            if (KVWindows::MessageBox(QStringLiteral("Você solicitou o cancelamento do Backup Automático.\r\n\r\n"
                                                     "Confirma?"),
                                      QStringLiteral("Cancelar Backup Automático"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
                != KVMB::IDYES)
                return;
            lib.SetBackupAutomatico(false);
        }
    } catch (const std::exception& e) {
        // Errors from the wizard or from the calls on lib in this block end up here, and the
        // dialog stays open so that the user can try again or choose otherwise.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Backup Automático"), KVMB::MB_ICONWARNING);
        return;
    }
    TKVfrmDialog::btnOKClick();
}
