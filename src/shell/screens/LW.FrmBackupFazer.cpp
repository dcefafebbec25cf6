#include "LW.FrmBackupFazer.h"

#include "KV.Backup.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.BackupLib.h"
#include "LW.Icones.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString messageOf(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

QString databaseName()
{
    TKVApplication* app = TKVApplication::GetInstance();
    return app->HasVar(QStringLiteral("nome_banco_dados")) ? app->GetVar(QStringLiteral("nome_banco_dados")).toString()
                                                            : QString();
}
} // namespace

TLWFrmBackupFazer::TLWFrmBackupFazer(QWidget* parent, const QString& appKey)
    : TLWFrmAssistente(parent), FAppKey(appKey), FedtPasta(new QLineEdit(this)), FbtnProcurar(new QToolButton(this)),
      FlblConcluir(new QLabel(QStringLiteral("Clique em concluir"), this)), FProgresso(CriarProgresso(this))
{
    setObjectName(QStringLiteral("LWFrmBackupFazer"));
    setWindowTitle(QStringLiteral("Fazer Backup"));
    SetImageHeader(QStringLiteral("KV_BACKUP32"));

    auto* pagina1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(pagina1);
    auto* rotulo = new QLabel(QStringLiteral("Informe o nome do arquivo de Backup a ser gerado"), pagina1);
    rotulo->setBuddy(FedtPasta);
    l1->addWidget(rotulo);
    auto* linha = new QHBoxLayout();
    FedtPasta->setObjectName(QStringLiteral("edtPasta"));
    FbtnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    FbtnProcurar->setIcon(TLWIcones::Icone(QStringLiteral("KV_FILEOPEN16")));
    FbtnProcurar->setToolTip(QStringLiteral("Procurar"));
    linha->addWidget(FedtPasta, 1);
    linha->addWidget(FbtnProcurar);
    l1->addLayout(linha);
    l1->addStretch(1);
    AddPage(pagina1, QStringLiteral("Fazer Backup"), QStringLiteral("Informe o nome do arquivo para ser gerado o  Backup"));

    auto* pagina2 = new QWidget(this);
    auto* l2 = new QVBoxLayout(pagina2);
    FlblConcluir->setObjectName(QStringLiteral("lblConcluir"));
    l2->addWidget(FlblConcluir);
    l2->addWidget(FProgresso);
    l2->addStretch(1);
    AddPage(pagina2, QStringLiteral("Concluir"), QStringLiteral("Clique no botão Concluir para gerar o backup"));
    SetCurrentPage(0);

    connect(FbtnProcurar, &QToolButton::clicked, this, [this] { Procurar(); });
    try {
        const TLWBackupLib lib(FAppKey);
        FedtPasta->setText(lib.GetPastaProposta() + lib.GetNomeArquivoBackup());
    } catch (const std::exception& e) {
        // Without the operator's settings there is no proposal; the user types the name.
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Fazer Backup"), KVMB::MB_ICONWARNING);
    }
}

void TLWFrmBackupFazer::Procurar()
{
    const TLWBackupLib lib(FAppKey);
    const QFileInfo atual(FedtPasta->text().trimmed());
    const QString escolhido = KVWindows::SaveDialog(lib.GetFilterBKDefault(), lib.GetBKDefaultExtension(),
                                                    atual.absolutePath(), QStringLiteral("Fazer Backup"),
                                                    atual.fileName());
    if (escolhido.isEmpty())
        return;
    FedtPasta->setText(escolhido);
    // The save dialog has asked before an existing file was chosen.
    FSubstituicaoConfirmada = QFileInfo::exists(escolhido) ? escolhido : QString();
}

bool TLWFrmBackupFazer::ValidarPagina(int index)
{
    if (index != 0)
        return true;
    const QString arquivo = FedtPasta->text().trimmed();
    const TLWAviso aviso = TLWBackupLib(FAppKey).ValidarArquivoBackup(arquivo);
    if (!aviso.Vazio()) {
        KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING);
        FedtPasta->setFocus();
        return false;
    }
    // Two backups in the same minute get the same proposed name.
    if (QFileInfo::exists(arquivo) && arquivo != FSubstituicaoConfirmada
        && KVWindows::MessageBox(QStringLiteral("O arquivo \"") + arquivo
                                     + QStringLiteral("\" já existe. Deseja substituí-lo?"),
                                 QStringLiteral("Arquivo já existe"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
               != KVMB::IDYES)
        return false;
    return true;
}

void TLWFrmBackupFazer::Concluir()
{
    const QString alvo = FedtPasta->text().trimmed();
    const QString origem = databaseName();
    TKVConnection* conn = KVData::DefaultConnection();
    const bool conectado = conn && conn->Connected();
    FlblConcluir->setVisible(false);
    FProgresso->setVisible(true);
    TKVBackup::FecharConexoes();
    TKVBackup backup(origem, alvo, FAppKey);
    const TKVWorkerTask::TResult result = ExecutarTrabalho([&backup](const std::atomic_bool& cancel) {
        try {
            return TKVWorkerTask::TResult{backup.Compactar(&cancel), QString()};
        } catch (const std::exception& e) {
            return TKVWorkerTask::TResult{false, QStringLiteral("Erro ao gerar o Backup\r\n") + messageOf(e)};
        }
    });
    FProgresso->setVisible(false);
    FlblConcluir->setVisible(true);
    // The backup is recorded in the database; the rest of the reopening is the caller's.
    if (conectado) {
        try {
            conn->Connect();
        } catch (const std::exception&) {
            // The caller's reopening says why.
        }
    }
    if (result.ok) {
        try {
            TLWBackupLib(FAppKey).SalvarDadosBackup(QFileInfo(alvo).absolutePath());
        } catch (const std::exception& e) {
            KVWindows::MessageBox(QStringLiteral("O Backup foi gerado, mas não foi possível registrá-lo nas "
                                                 "configurações do Backup.\r\n\r\n")
                                      + messageOf(e),
                                  QStringLiteral("Fazer Backup"), KVMB::MB_ICONWARNING);
        }
        FFileTarget = alvo;
        FNomeBancoDados = origem;
        accept();
        return;
    }
    if (result.message.isEmpty()) {
        reject();
        return;
    }
    KVWindows::MessageBox(result.message, QStringLiteral("Erro ao gerar Backup"), KVMB::MB_ICONWARNING);
}
