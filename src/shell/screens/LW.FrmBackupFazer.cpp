/*
 * Turns a file name given on the wizard's first page into a finished backup of the open database.
 * The constructor proposes a name, Procurar can replace it through the save dialog, ValidarPagina
 * checks it and Concluir does the work. They share the text of edtPasta, read again and trimmed at
 * every step, so a typed name counts as much as a chosen one. Concluir leaves its results in the
 * public fields only when the backup was made.
 */
#include "LW.FrmBackupFazer.h"

#include "KV.Backup.h"
#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.BackupLib.h"

#include <QFileInfo>
#include <QLineEdit>

TLWFrmBackupFazer::TLWFrmBackupFazer(const QString& operadora, QWidget* parent, const QString& appKey)
    : TLWFrmBackupAssistente(parent, appKey, operadora,
                             {QStringLiteral("Fazer Backup"), QStringLiteral("KV_BACKUP32"), QStringLiteral("Fazer Backup"),
                              QStringLiteral("Informe o nome do arquivo para ser gerado o  Backup"),
                              QStringLiteral("Informe o nome do arquivo de Backup a ser gerado"),
                              QStringLiteral("edtPasta"), QStringLiteral("Clique no botão Concluir para gerar o backup")})
{
    setObjectName(QStringLiteral("LWFrmBackupFazer"));
    try {
        // Folder and file name are joined as they are, so the folder must bring its own closing
        // separator.
        const TLWBackupLib lib(FAppKey, FOperadora);
        edtPasta()->setText(lib.GetPastaProposta() + lib.GetNomeArquivoBackup());
    } catch (const std::exception& e) {
        // Without the operator's settings there is no proposal; the user types the name.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Fazer Backup"), KVMB::MB_ICONWARNING);
    }
}

void TLWFrmBackupFazer::Procurar()
{
    const TLWBackupLib lib(FAppKey, FOperadora);
    const QFileInfo atual(edtPasta()->text().trimmed());
    const QString escolhido = KVWindows::SaveDialog(lib.GetFilterBKDefault(), lib.GetBKDefaultExtension(),
                                                    atual.absolutePath(), QStringLiteral("Fazer Backup"),
                                                    atual.fileName());
    // A cancelled dialog leaves both the name and an earlier replacement answer untouched.
    if (escolhido.isEmpty())
        return;
    edtPasta()->setText(escolhido);
    // The save dialog has asked before an existing file was chosen.
    FSubstituicaoConfirmada = QFileInfo::exists(escolhido) ? escolhido : QString();
}

// Only page 0 has input to check. The last test stops at the first condition that holds: a free
// name, a name already confirmed in the save dialog, or a Yes here. Confirming a.x in the dialog
// and then typing the existing b.x asks again, because the comparison is with the exact text
// confirmed.
bool TLWFrmBackupFazer::ValidarPagina(int index)
{
    if (index != 0)
        return true;
    const QString arquivo = edtPasta()->text().trimmed();
    const TLWAviso aviso = TLWBackupLib(FAppKey, FOperadora).ValidarArquivoBackup(arquivo);
    if (!aviso.Vazio()) {
        KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING);
        edtPasta()->setFocus();
        return false;
    }
    // Two backups in the same minute get the same proposed name.
    return !QFileInfo::exists(arquivo) || arquivo == FSubstituicaoConfirmada
           || KVWindows::MessageBox(QStringLiteral("O arquivo \"") + arquivo
                                        + QStringLiteral("\" já existe. Deseja substituí-lo?"),
                                    QStringLiteral("Arquivo já existe"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
                  == KVMB::IDYES;
}

void TLWFrmBackupFazer::Concluir()
{
    const QString alvo = edtPasta()->text().trimmed();
    const QString origem = TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("nome_banco_dados"));
    TKVConnection* conn = KVData::DefaultConnection();
    // Read before the work, which closes the database; asked afterwards, it could not tell whether
    // there was a connection to restore.
    const bool conectado = conn && conn->Connected();
    TKVBackup backup(origem, alvo, FAppKey);
    const TKVTarefa::TFim fim =
        ExecutarArquivo([&backup](const std::atomic_bool& cancel) { return backup.Compactar(&cancel); });
    // The backup is recorded in the database; the rest of the reopening is the caller's.
    if (conectado) {
        // Done before the outcome is looked at, so a failed or cancelled backup gets the
        // connection back too.
        try {
            conn->Connect();
        } catch (const std::exception&) {
            // The caller's reopening says why.
        }
    }
    if (fim.Ok()) {
        try {
            TLWBackupLib(FAppKey, FOperadora).SalvarDadosBackup(QFileInfo(alvo).absolutePath());
        } catch (const std::exception& e) {
            // The file already exists at this point, so a failure to record it only warns and the
            // wizard still ends with OK.
            KVWindows::MessageBox(QStringLiteral("O Backup foi gerado, mas não foi possível registrá-lo nas "
                                                 "configurações do Backup.\r\n\r\n")
                                      + QString::fromUtf8(e.what()),
                                  QStringLiteral("Fazer Backup"), KVMB::MB_ICONWARNING);
        }
        FFileTarget = alvo;
        FNomeBancoDados = origem;
        accept();
    } else if (fim.Erro.isEmpty()) {
        // No success and no error text closes the wizard as cancelled; with an error text it stays
        // open, so the user can try again.
        reject();
    } else {
        KVWindows::MessageBox(QStringLiteral("Erro ao gerar o Backup\r\n") + fim.Erro,
                              QStringLiteral("Erro ao gerar Backup"), KVMB::MB_ICONWARNING);
    }
}
