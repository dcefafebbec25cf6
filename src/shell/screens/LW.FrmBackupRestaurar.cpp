#include "LW.FrmBackupRestaurar.h"

#include "KV.Backup.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.BackupLib.h"
#include "LW.Icones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kBr = "\r\n";

QString messageOf(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}
} // namespace

TLWFrmBackupRestaurar::TLWFrmBackupRestaurar(QWidget* parent, const QString& appKey)
    : TLWFrmAssistente(parent), FAppKey(appKey), FedtRestore(new QLineEdit(this)), FbtnProcurar(new QToolButton(this)),
      FlblConcluir(new QLabel(QStringLiteral("Clique em concluir"), this)), FProgresso(CriarProgresso(this))
{
    setObjectName(QStringLiteral("LWFrmBackupRestaurar"));
    setWindowTitle(QStringLiteral("Restaurar Backup"));
    SetImageHeader(QStringLiteral("KV_DATABASERESTORE32"));

    auto* pagina1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(pagina1);
    auto* rotulo = new QLabel(QStringLiteral("Nome do arquivo"), pagina1);
    rotulo->setBuddy(FedtRestore);
    l1->addWidget(rotulo);
    auto* linha = new QHBoxLayout();
    FedtRestore->setObjectName(QStringLiteral("edtRestore"));
    FbtnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    FbtnProcurar->setIcon(TLWIcones::Icone(QStringLiteral("KV_FILEOPEN16")));
    FbtnProcurar->setToolTip(QStringLiteral("Procurar"));
    linha->addWidget(FedtRestore, 1);
    linha->addWidget(FbtnProcurar);
    l1->addLayout(linha);
    l1->addStretch(1);
    AddPage(pagina1, QStringLiteral("Restaurar Backup"),
            QStringLiteral("Escolha o nome do arquivo de Backup a ser Restaurado"));

    auto* pagina2 = new QWidget(this);
    auto* l2 = new QVBoxLayout(pagina2);
    FlblConcluir->setObjectName(QStringLiteral("lblConcluir"));
    l2->addWidget(FlblConcluir);
    l2->addWidget(FProgresso);
    l2->addStretch(1);
    AddPage(pagina2, QStringLiteral("Concluir"), QStringLiteral("Clique no botão Concluir para importar os dados"));
    SetCurrentPage(0);

    connect(FbtnProcurar, &QToolButton::clicked, this, [this] { Procurar(); });
}

void TLWFrmBackupRestaurar::Procurar()
{
    const TLWBackupLib lib(FAppKey);
    QString pasta;
    try {
        pasta = lib.GetPastaProposta();
    } catch (const std::exception&) {
        pasta = TKVApplication::DataDirectory();
    }
    const QString escolhido = KVWindows::OpenDialog(lib.GetFilterBKDialog(), lib.GetBKDefaultExtension(), pasta,
                                                    QStringLiteral("Restaurar Backup"));
    if (!escolhido.isEmpty())
        FedtRestore->setText(escolhido);
}

bool TLWFrmBackupRestaurar::ValidarPagina(int index)
{
    if (index != 0)
        return true;
    const TLWAviso aviso = TLWBackupLib(FAppKey).ValidarArquivoRestauracao(FedtRestore->text());
    if (aviso.Vazio())
        return true;
    KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING);
    FedtRestore->setFocus();
    return false;
}

void TLWFrmBackupRestaurar::Concluir()
{
    const QString backupFile = FedtRestore->text().trimmed();
    TKVApplication* app = TKVApplication::GetInstance();
    const QString banco = app->HasVar(QStringLiteral("nome_banco_dados"))
                              ? app->GetVar(QStringLiteral("nome_banco_dados")).toString()
                              : QString();
    FlblConcluir->setVisible(false);
    FProgresso->setVisible(true);
    TKVBackup::FecharConexoes();
    TKVBackup restore(backupFile, banco, FAppKey);
    const TKVWorkerTask::TResult result = ExecutarTrabalho([&restore](const std::atomic_bool& cancel) {
        try {
            return TKVWorkerTask::TResult{restore.Descompactar(&cancel), QString()};
        } catch (const std::exception& e) {
            return TKVWorkerTask::TResult{false, messageOf(e)};
        }
    });
    FProgresso->setVisible(false);
    FlblConcluir->setVisible(true);
    if (!result.ok) {
        if (result.message.isEmpty()) {
            reject();
            return;
        }
        KVWindows::MessageBox(result.message, QStringLiteral("Erro ao Restaurar Backup"), KVMB::MB_ICONWARNING);
        return;
    }
    FArquivoAnterior = restore.ArquivoAnterior();
    if (FConfirmar) {
        QString motivo;
        if (!FConfirmar(FArquivoAnterior, motivo)) {
            FArquivoAnterior.clear();
            KVWindows::MessageBox(motivo, QStringLiteral("Erro ao Restaurar Backup"), KVMB::MB_ICONWARNING);
            return;
        }
        FArquivoAnterior.clear();
    }
    const QString br = QLatin1String(kBr);
    KVWindows::MessageBox(QStringLiteral("O arquivo de backup foi restaurado com sucesso.") + br + br
                              + QStringLiteral("Backup: ") + backupFile + br + br + QStringLiteral("Restaurado: ") + banco,
                          QStringLiteral("Backup Restaurado"), KVMB::MB_ICONWARNING);
    FNomeBackup = backupFile;
    FNomeBancoDados = banco;
    accept();
}
