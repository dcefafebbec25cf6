/*
 * Edits one operator's backup schedule through a working copy, FConfig. A change of the check box,
 * the days or the base date goes through LerControles into FConfig, then through a TLWBackupLib
 * rule, and Mostrar writes the outcome back to the controls. FMostrando keeps those writes from
 * starting the same round again. Carregar has to run before the dialog is shown, as the
 * constructor only displays a default configuration. OK repeats the round, validates, saves, and
 * only then lets the dialog finish.
 */
#include "LW.FrmBackupConfig.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "LW.Icones.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kFormatoData = "dd/MM/yyyy";


// Makes an edit for display only: it takes no focus and borrows the parent's window colour as its
// background, so that it does not look like a field to type in.
QLineEdit* somenteLeitura(const char* nome, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(nome));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    edit->setPalette(p);
    return edit;
}

// "HHmmss" as "HH:mm:ss"; other texts as they are.
QString hora(const QString& hhmmss)
{
    // "093005" becomes "09:30:05". Only the length is checked, so an empty text passes through and
    // shows as a blank field.
    if (hhmmss.size() != 6)
        return hhmmss;
    return hhmmss.left(2) + QLatin1Char(':') + hhmmss.mid(2, 2) + QLatin1Char(':') + hhmmss.mid(4, 2);
}
} // namespace

TLWFrmBackupConfig::TLWFrmBackupConfig(const QString& operadora, QWidget* parent, const QString& appKey)
    : TKVfrmDialog(parent), FAppKey(appKey), FOperadora(operadora),
      FchkBackupAutomatico(new QCheckBox(QStringLiteral("Executar o Backup automaticamenete a cada "), ClientArea())),
      FedtDiasBackup(new QSpinBox(ClientArea())), FedtDataStart(new QDateEdit(ClientArea())),
      FedtDataPrevista(somenteLeitura("edtDataPrevista", ClientArea())), FedtPasta(new QLineEdit(ClientArea())),
      FbtnPasta(new QToolButton(ClientArea())), FedtDataUltimoBackup(somenteLeitura("edtDataUltimoBackup", ClientArea())),
      FedtHoraUltimoBackup(somenteLeitura("edtHoraUltimoBackup", ClientArea()))
{
    setObjectName(QStringLiteral("LWFrmBackupConfig"));
    setWindowTitle(QStringLiteral("Configurações do Backup"));
    FchkBackupAutomatico->setObjectName(QStringLiteral("chkBackupAutomatico"));
    FedtDiasBackup->setObjectName(QStringLiteral("edtDiasBackup"));
    // 0 (off, or not yet typed) shows as a blank box.
    FedtDiasBackup->setRange(0, 90);
    FedtDiasBackup->setSpecialValueText(QStringLiteral(" "));
    FedtDiasBackup->setFixedWidth(60);
    FedtDataStart->setObjectName(QStringLiteral("edtDataStart"));
    FedtDataStart->setDisplayFormat(QString::fromLatin1(kFormatoData));
    FedtDataStart->setCalendarPopup(true);
    // The smallest date stands for "no date" and shows blank.
    FedtDataStart->setMinimumDate(QDate(1900, 1, 1));
    FedtDataStart->setSpecialValueText(QStringLiteral(" "));
    FedtPasta->setObjectName(QStringLiteral("edtPasta"));
    FbtnPasta->setObjectName(QStringLiteral("btnPasta"));
    FbtnPasta->setIcon(TLWIcones::Icone(QStringLiteral("KV_FILEOPEN16")));
    FbtnPasta->setToolTip(QStringLiteral("Selecione a Pasta"));

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(12, 12, 12, 6);
    auto* linha = new QHBoxLayout();
    linha->addWidget(FchkBackupAutomatico);
    linha->addWidget(FedtDiasBackup);
    linha->addWidget(new QLabel(QStringLiteral("dia(s)"), ClientArea()));
    linha->addStretch(1);
    layout->addLayout(linha);

    auto* proximo = new QGroupBox(QStringLiteral("Próximo Backup:"), ClientArea());
    auto* gp = new QGridLayout(proximo);
    gp->addWidget(new QLabel(QStringLiteral("Data Base:"), proximo), 0, 0);
    gp->addWidget(FedtDataStart, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Prevista:"), proximo), 0, 2);
    gp->addWidget(FedtDataPrevista, 0, 3);
    layout->addWidget(proximo);

    auto* pasta = new QHBoxLayout();
    pasta->addWidget(new QLabel(QStringLiteral("Pasta Padrão:"), ClientArea()));
    pasta->addWidget(FedtPasta, 1);
    pasta->addWidget(FbtnPasta);
    layout->addLayout(pasta);

    auto* ultimo = new QGroupBox(QStringLiteral("Último Backup:"), ClientArea());
    auto* gu = new QGridLayout(ultimo);
    gu->addWidget(new QLabel(QStringLiteral("Data:"), ultimo), 0, 0);
    gu->addWidget(FedtDataUltimoBackup, 0, 1);
    gu->addWidget(new QLabel(QStringLiteral("Hora:"), ultimo), 0, 2);
    gu->addWidget(FedtHoraUltimoBackup, 0, 3);
    layout->addWidget(ultimo);
    layout->addStretch(1);

    // Nothing is read here: Carregar, before the dialog is shown, reads the operator's row.
    Mostrar();

    // The controls are read first, so that days, date and folder as they stand on screen reach
    // FConfig; otherwise Mostrar would put the older values back over them.
    connect(FchkBackupAutomatico, &QCheckBox::toggled, this, [this](bool ligado) {
        if (FMostrando)
            return;
        LerControles();
        TLWBackupLib::AlterarAutomatico(FConfig, ligado, QDate::currentDate());
        Mostrar();
    });
    // Shared by the days and the base date, since the expected date has to follow a change of
    // either.
    auto recalcular = [this] {
        if (FMostrando)
            return;
        LerControles();
        TLWBackupLib::RecalcularPrevista(FConfig);
        Mostrar();
    };
    connect(FedtDiasBackup, qOverload<int>(&QSpinBox::valueChanged), this, recalcular);
    connect(FedtDataStart, &QDateEdit::dateChanged, this, recalcular);
    connect(FbtnPasta, &QToolButton::clicked, this, [this] {
        const QString escolhida = KVWindows::SelectDirectory(QStringLiteral("Selecione a Pasta"), FedtPasta->text());
        // FConfig.Pasta is not touched here: the folder edit has no change handler, and its text
        // is picked up by the next LerControles. A cancelled choice leaves the text alone.
        if (!escolhida.isEmpty())
            FedtPasta->setText(TLWBackupLib::NormalizarPasta(escolhida));
    });
    resize(470, 260);
}

// Everything is read into locals first, so an exception leaves the fields and the controls as they
// were. The expected date is recalculated before it is shown, not taken as stored.
void TLWFrmBackupConfig::Carregar()
{
    const TLWBackupLib lib(FAppKey, FOperadora);
    const QString operadora = lib.GetOperadoraID();
    TLWBackupConfig config = lib.Carregar();
    TLWBackupLib::RecalcularPrevista(config);
    FOperadoraID = operadora;
    FConfig = config;
    Mostrar();
}

void TLWFrmBackupConfig::Mostrar()
{
    // Setting the controls emits the same signals as the user's edits. Without the flag, loading a
    // row with automatic on and 7 days would fail: setChecked(true) would fire the handler,
    // LerControles would read the days box still at 0, and the loaded 7 would be lost.
    FMostrando = true;
    FchkBackupAutomatico->setChecked(FConfig.BackupAutomatico);
    // A value outside the box's range is shown clamped, for example 120 as 90, and the next
    // LerControles takes the clamped value into FConfig.
    FedtDiasBackup->setValue(qBound(0, FConfig.DiasBackup, 90));
    // An invalid date is shown as the minimum, which displays blank; LerControles turns the
    // minimum back into an invalid date, so "no date" survives the round trip.
    FedtDataStart->setDate(FConfig.DataStart.isValid() ? FConfig.DataStart : FedtDataStart->minimumDate());
    FedtDataPrevista->setText(FConfig.DataPrevista.toString(QString::fromLatin1(kFormatoData)));
    // setText moves the cursor to the end and clears the undo history, so it is skipped when the
    // text is already right.
    if (FedtPasta->text() != FConfig.Pasta)
        FedtPasta->setText(FConfig.Pasta);
    FedtDataUltimoBackup->setText(FConfig.DataUltimoBackup.toString(QString::fromLatin1(kFormatoData)));
    FedtHoraUltimoBackup->setText(hora(FConfig.HoraUltimoBackup));
    // The days and the base date can be edited only while the automatic backup is on; the folder
    // stays editable either way.
    FedtDiasBackup->setEnabled(FConfig.BackupAutomatico);
    FedtDataStart->setEnabled(FConfig.BackupAutomatico);
    FMostrando = false;
}

// Takes over only what the user can edit. The expected date and the last backup's date and hour
// stay in FConfig as loaded or calculated.
void TLWFrmBackupConfig::LerControles()
{
    FConfig.BackupAutomatico = FchkBackupAutomatico->isChecked();
    FConfig.DiasBackup = FedtDiasBackup->value();
    const QDate base = FedtDataStart->date();
    FConfig.DataStart = base == FedtDataStart->minimumDate() ? QDate() : base;
    FConfig.Pasta = FedtPasta->text().trimmed();
}

void TLWFrmBackupConfig::btnOKClick()
{
    // Read again because typing in the folder edit updates nothing by itself. Mostrar then shows
    // the exact values that are about to be checked, such as the trimmed folder.
    LerControles();
    TLWBackupLib::RecalcularPrevista(FConfig);
    Mostrar();
    const TLWAviso aviso = TLWBackupLib::ValidarConfig(FConfig, QDate::currentDate());
    if (!aviso.Vazio()) {
        KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING);
        return;
    }
    // A failed save is told to the user and leaves the dialog open with the values in place, so
    // that OK can be pressed again.
    try {
        TLWBackupLib(FAppKey, FOperadora).Salvar(FConfig);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Configurações do Backup"), KVMB::MB_ICONWARNING);
        return;
    }
    // The base's OK handling comes last, so it is reached only with a configuration that passed
    // the check and was saved.
    TKVfrmDialog::btnOKClick();
}
