/*
 * Dialog that starts the remote support program installed on the user's computer. The constructor
 * builds the path field and the instructions and fills the field from the application variable
 * "SuporteRemoto" when there is one. Confirming checks the path, starts the program as a separate
 * process and closes the dialog. Each failure shows a warning and leaves the dialog open, so the
 * path can be corrected.
 */
#include "KV.FrmRemoteSupport.h"

#include "KV.ResourceManager.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Follows a complete sentence in two of the warnings, hence the leading blank line.
const char* const kInstale = "\r\n\r\nInstale o aplicativo indicado pelo suporte e informe o caminho acima.";
}

TKVFrmRemoteSupport::TKVFrmRemoteSupport(QWidget* parent)
    : TKVfrmDialog(parent), FedtCaminho(new QLineEdit(ClientArea())), FcxImage(new QLabel(ClientArea()))
{
    setObjectName(QStringLiteral("KVFrmRemoteSupport"));
    setWindowTitle(QStringLiteral("Suporte Remoto"));
    FedtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    FcxImage->setObjectName(QStringLiteral("cxImage"));
    btnOK()->setText(QStringLiteral("Continuar >"));
    btnOK()->setFixedWidth(90);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 6);
    auto* lblCaminho = new QLabel(QStringLiteral("Caminho do Aplicativo"), ClientArea());
    lblCaminho->setBuddy(FedtCaminho);
    layout->addWidget(lblCaminho);
    layout->addWidget(FedtCaminho);
    for (const char* text :
         {"Através do Suporte Remoto, nossa equipe poderá acessar seu computador para identificar problemas complexos e "
          "de difícil solução. ",
          "Para que seja possível estabelecer a conexão, nos informe por e-mail ou telefone o ID e senha que irão "
          "aparecer no formulário que irá se abrir. ",
          "Você verá uma imagem como no EXEMPLO abaixo:"}) {
        auto* label = new QLabel(QString::fromUtf8(text), ClientArea());
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    TKVResourceManager().GetImage(QStringLiteral("KV_SUPPORT32"), FcxImage);
    FcxImage->setFrameShape(QFrame::NoFrame);
    layout->addWidget(FcxImage, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setMinimumWidth(460);

    const QString setting = QStringLiteral("SuporteRemoto");
    // Without an application object or the variable, the field starts empty and the user types the
    // path.
    if (KVApp && KVApp->HasVar(setting))
        FedtCaminho->setText(KVApp->GetVar(setting).toString());
}

// Trimmed, so a path of blanks alone counts as not configured.
QString TKVFrmRemoteSupport::Caminho() const { return FedtCaminho->text().trimmed(); }

void TKVFrmRemoteSupport::btnOKClick()
{
    const QString path = Caminho();
    if (path.isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Nenhum Aplicativo de Acesso Remoto foi configurado.") + QString::fromUtf8(kInstale),
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    const QFileInfo program(path);
    // Refuses folders as well as missing files. The whole text is taken as one file name, so a
    // path followed by arguments, such as "app.exe -x", is reported as not found. A relative name
    // is looked up in the current directory, not in the system's search path.
    if (!program.isFile()) {
        KVWindows::MessageBox(QStringLiteral("O Aplicativo de Acesso Remoto ") + path + QStringLiteral(" não foi encontrado.")
                                  + QString::fromUtf8(kInstale),
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    // The program itself, no shell and no arguments.
    if (!QProcess::startDetached(program.absoluteFilePath(), {})) {
        KVWindows::MessageBox(QStringLiteral("Não foi possível iniciar o Aplicativo de Acesso Remoto ") + path
                                  + QLatin1Char('.'),
                              QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    // Reached only once the program has started, so Accepted means it was launched. Being
    // detached, it keeps running after this application ends.
    done(QDialog::Accepted);
}
