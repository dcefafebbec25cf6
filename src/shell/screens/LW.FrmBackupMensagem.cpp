/*
 * Reports a finished backup and offers to open its folder or mail it. The constructor builds the
 * whole window and measures the files once, so the sizes, the mail button and the warning strip
 * all describe that moment. The buttons lead to AbrirLocalArquivo and EnviarSuporte, which work
 * from FDestino and not from the text box, whose text also carries the size.
 */
#include "LW.FrmBackupMensagem.h"

#include "KV.MailMessage.h"
#include "KV.ScreenImages.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Lib.h"
#include "LW.MailUI.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A read-only box still lets the user select and copy the path. The cursor goes back to the start
// because a new text leaves it at the end, which would show only the tail of a long path.
QLineEdit* caixa(const QString& nome, const QString& texto, QWidget* parent)
{
    auto* edit = new QLineEdit(texto, parent);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    return edit;
}
} // namespace

// Divides by 1024 twice and keeps one decimal: 5767168 bytes give 5.5 and so " (5,5MB)".
// QString::number writes a point whatever the locale, which is why replacing it is enough. There
// is no thousands separator, and a small file such as 20000 bytes shows as 0,0.
QString TLWFrmBackupMensagem::TextoTamanho(qint64 bytes)
{
    // QFileInfo gives size 0 for a file that does not exist, so the box then shows the path alone.
    if (bytes <= 0)
        return {};
    const double mb = double(bytes) / 1024.0 / 1024.0;
    return QStringLiteral(" (") + QString::number(mb, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))
           + QStringLiteral("MB)");
}

TLWFrmBackupMensagem::TLWFrmBackupMensagem(const QString& origem, const QString& destino, const TOPCP& operadora,
                                           QWidget* parent)
    : TKVfrmForm(parent), FOrigem(origem), FDestino(destino), FOperadora(operadora),
      FedtOrigem(caixa(QStringLiteral("edtOrigem"), origem + TextoTamanho(QFileInfo(origem).size()), this)),
      FedtDestino(caixa(QStringLiteral("edtDestino"), destino + TextoTamanho(QFileInfo(destino).size()), this)),
      FbtnAbrirLocal(new QPushButton(QStringLiteral("Abrir Local do Arquivo"), this)),
      FbtnEnviarSuporte(new QPushButton(QStringLiteral("Enviar para Suporte"), this)),
      FbtnOK(new QPushButton(QStringLiteral("OK"), this)), FpnlAvisoTamanho(new QFrame(this))
{
    setObjectName(QStringLiteral("LWFrmBackupMensagem"));
    setWindowTitle(QStringLiteral("Backup Concluído"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("PHeader"));
    header->setFixedHeight(56);
    // A plain child frame does not paint its own background unless told to. The text colour is
    // fixed together with the white, so a dark theme cannot leave light text on it.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(12, 6, 12, 6);
    auto* check = new QLabel(header);
    check->setObjectName(QStringLiteral("imgHeader"));
    check->setPixmap(KVScreenImage(QStringLiteral("KV_OK32"), 32));
    hl->addWidget(check);
    auto* titulo = new QLabel(QStringLiteral("O Arquivo de backup foi gerado com sucesso"), header);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    hl->addWidget(titulo, 1);
    layout->addWidget(header);
    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linha);

    auto* corpo = new QWidget(this);
    auto* form = new QVBoxLayout(corpo);
    form->setContentsMargins(12, 10, 12, 6);
    form->addWidget(new QLabel(QStringLiteral("Nome do arquivo de Origem"), corpo));
    // Laying the box out here makes corpo its parent in place of the window; it is still destroyed
    // along with the window.
    form->addWidget(FedtOrigem);
    form->addSpacing(4);
    form->addWidget(new QLabel(QStringLiteral("Nome do arquivo Backup"), corpo));
    form->addWidget(FedtDestino);
    layout->addWidget(corpo);

    FpnlAvisoTamanho->setObjectName(QStringLiteral("pnlAvisoTamanho"));
    auto* al = new QHBoxLayout(FpnlAvisoTamanho);
    al->setContentsMargins(12, 0, 12, 0);
    auto* icone = new QLabel(FpnlAvisoTamanho);
    icone->setPixmap(KVScreenImage(QStringLiteral("KV_WARNING16"), 16));
    al->addWidget(icone);
    auto* aviso = new QLabel(QStringLiteral("O tamanho máximo permitido para anexo é 10MB"), FpnlAvisoTamanho);
    aviso->setObjectName(QStringLiteral("lblAvisoTamanho"));
    al->addWidget(aviso, 1);
    FpnlAvisoTamanho->setFixedHeight(25);
    layout->addWidget(FpnlAvisoTamanho);

    auto* botoes = new QHBoxLayout();
    botoes->setContentsMargins(12, 8, 12, 10);
    FbtnAbrirLocal->setObjectName(QStringLiteral("btnAbrirLocal"));
    FbtnAbrirLocal->setIcon(KVScreenIcon(QStringLiteral("KV_FILEOPEN16"), 16));
    FbtnEnviarSuporte->setObjectName(QStringLiteral("btnEnviarSuporte"));
    FbtnEnviarSuporte->setIcon(KVScreenIcon(QStringLiteral("KV_MAILSEND16"), 16));
    FbtnOK->setObjectName(QStringLiteral("btnOK"));
    FbtnOK->setMinimumWidth(75);
    // Push buttons in a dialog are auto-default by themselves; turned off, none of them becomes
    // the dialog's default button for Enter by taking the focus.
    for (QPushButton* b : {FbtnAbrirLocal, FbtnEnviarSuporte, FbtnOK})
        b->setAutoDefault(false);
    botoes->setSpacing(8);
    botoes->addWidget(FbtnAbrirLocal);
    botoes->addWidget(FbtnEnviarSuporte);
    botoes->addStretch(1);
    botoes->addWidget(FbtnOK);
    layout->addLayout(botoes);

    // Exactly 10485760 bytes may still be mailed; one byte more disables the button and shows the
    // strip. One flag drives the button, the strip and the window height, so they cannot disagree.
    const bool grande = QFileInfo(destino).size() > kTamanhoMaximoAnexo;
    FbtnEnviarSuporte->setEnabled(!grande);
    FpnlAvisoTamanho->setVisible(grande);

    connect(FbtnAbrirLocal, &QPushButton::clicked, this, [this] { AbrirLocalArquivo(); });
    connect(FbtnEnviarSuporte, &QPushButton::clicked, this, [this] { EnviarSuporte(); });
    connect(FbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    FbtnOK->setFocus();
    // The 25 extra pixels are the fixed height of the warning strip.
    resize(680, grande ? 235 : 210);
}

void TLWFrmBackupMensagem::AbrirLocalArquivo()
{
    // The folder has to go through fromLocalFile below: parsed as a plain URL, a path's drive
    // letter would be taken for the scheme.
    const QString pasta = QFileInfo(FDestino).absolutePath();
    // The file manager opens the folder; it cannot be told to select the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)))
        KVWindows::MessageBox(QStringLiteral("Não foi possível abrir a pasta \"") + pasta + QStringLiteral("\"."),
                              QStringLiteral("Abrir Local do Arquivo"), KVMB::MB_ICONWARNING);
}

// Builds the subject and the body, then hands them over with the backup's path. The operator's
// data comes from the copy taken when the window was made, so the text itself needs no reading
// from the database.
void TLWFrmBackupMensagem::EnviarSuporte()
{
    const TOPCP& opcp = FOperadora;
    // Without an application object the product name is simply left out of the subject.
    const QString product = KVApp ? KVApp->ProductName() : QString();
    const QString assunto =
        QStringLiteral("Backup ") + product + QStringLiteral("  ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString br = QStringLiteral("\r\n");
    // Plain text: the lines would run together in an HTML body.
    const QString corpo = QStringLiteral("Registro ANS: ") + KVString::FormatMask(opcp.FOperadoraID, TFormatMask::fmRegistroANS)
                          + br + QStringLiteral("CNPJ: ") + KVString::FormatMask(opcp.FCNPJ, TFormatMask::fmCNPJ) + br
                          + QStringLiteral("Nome: ") + opcp.FRazaoSocial;
    try {
        // A failure is shown and goes no further, so the window stays open and its other buttons
        // still work.
        TLWMailUI::ComporEmail(TKVMailAddress(), TLWLib::GetEmailSuporte(), FDestino, assunto, corpo, this);
    } catch (const std::exception& e) {
        // The mail account is in the options, which need the database.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Enviar para Suporte"), KVMB::MB_ICONWARNING);
    }
}
