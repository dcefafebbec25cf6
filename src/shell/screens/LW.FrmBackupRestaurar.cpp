/*
 * Replaces the open database with the content of a chosen backup file. Procurar and ValidarPagina
 * settle the file name; Concluir then asks, locks the database, expands the backup and lets
 * FConfirmar judge the result. That order matters: the question comes before any change, and the
 * lock spans everything from the expansion to the acceptance. The wizard ends with OK only after
 * all of it succeeded, and the result fields are meant to be read then.
 */
#include "LW.FrmBackupRestaurar.h"

#include "KV.Backup.h"
#include "KV.IO.Manutencao.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.BackupLib.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <optional>

TLWFrmBackupRestaurar::TLWFrmBackupRestaurar(const QString& operadora, QWidget* parent, const QString& appKey)
    : TLWFrmBackupAssistente(parent, appKey, operadora,
                             {QStringLiteral("Restaurar Backup"), QStringLiteral("KV_DATABASERESTORE32"),
                              QStringLiteral("Restaurar Backup"),
                              QStringLiteral("Escolha o nome do arquivo de Backup a ser Restaurado"),
                              QStringLiteral("Nome do arquivo"), QStringLiteral("edtRestore"),
                              QStringLiteral("Clique no botão Concluir para importar os dados")})
{
    setObjectName(QStringLiteral("LWFrmBackupRestaurar"));
}

void TLWFrmBackupRestaurar::Procurar()
{
    const TLWBackupLib lib(FAppKey, FOperadora);
    QString pasta;
    try {
        pasta = lib.GetPastaProposta();
    } catch (const std::exception&) {
        // Only the folder where the dialog starts is at stake, so the data directory stands in
        // without a message.
        pasta = TKVApplication::DataDirectory();
    }
    const QString escolhido = KVWindows::OpenDialog(lib.GetFilterBKDialog(), lib.GetBKDefaultExtension(), pasta,
                                                    QStringLiteral("Restaurar Backup"));
    if (!escolhido.isEmpty())
        edtRestore()->setText(escolhido);
}

bool TLWFrmBackupRestaurar::ValidarPagina(int index)
{
    if (index != 0)
        return true;
    const TLWAviso aviso = TLWBackupLib(FAppKey, FOperadora).ValidarArquivoRestauracao(edtRestore()->text());
    if (aviso.Vazio())
        return true;
    KVWindows::MessageBox(aviso.Texto, aviso.Titulo, KVMB::MB_ICONWARNING);
    edtRestore()->setFocus();
    return false;
}

// Takes the last two groups of digits before the extension: 1234_31122020_0905.x gives 31122020
// and 0905, hence 31/12/2020 09:05. The pattern is tied to the end of the name, so underscores
// further left do no harm. Eight digits that form no real date, such as 99999999, fall through to
// the file's last change.
QDateTime TLWFrmBackupRestaurar::DataDoBackup(const QString& arquivo)
{
    static const QRegularExpression nome(QStringLiteral("_(\\d{8})_(\\d{4})\\.[^.]*$"));
    const QRegularExpressionMatch m = nome.match(QFileInfo(arquivo).fileName());
    if (m.hasMatch()) {
        const QDateTime feito(QDate::fromString(m.captured(1), QStringLiteral("ddMMyyyy")),
                              QTime::fromString(m.captured(2), QStringLiteral("HHmm")));
        if (feito.isValid())
            return feito;
    }
    return QFileInfo(arquivo).lastModified();
}

// Only builds the text and touches nothing. A date that cannot be found reads "desconhecida", and
// without a database name the line about the replaced database is left out.
QString TLWFrmBackupRestaurar::Pergunta(const QString& backup, const QString& banco)
{
    const QString br = QStringLiteral("\r\n");
    const QDateTime data = DataDoBackup(backup);
    QString texto = QStringLiteral("O banco de dados será substituído pelo conteúdo do backup.") + br + br
                    + QStringLiteral("Backup: ") + backup + br + QStringLiteral("Data do backup: ")
                    + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("desconhecida"));
    if (!banco.isEmpty())
        texto += br + br + QStringLiteral("Banco de dados substituído: ") + banco;
    return texto + br + br + QStringLiteral("Deseja restaurar o backup?");
}

void TLWFrmBackupRestaurar::Concluir()
{
    const QString backupFile = edtRestore()->text().trimmed();
    TKVApplication* app = TKVApplication::GetInstance();
    const QString banco = app->HasVar(QStringLiteral("nome_banco_dados"))
                              ? app->GetVar(QStringLiteral("nome_banco_dados")).toString()
                              : QString();
    // The restore replaces what the database holds now: nothing is touched before a Yes.
    if (KVWindows::MessageBox(Pergunta(backupFile, banco), QStringLiteral("Restaurar Backup"),
                              KVMB::MB_YESNO | KVMB::MB_ICONQUESTION | KVMB::MB_DEFBUTTON2)
        != KVMB::IDYES)
        return;
    // Locked before the database is closed, and held until the restored file is open (or the old one
    // back): no other copy of the program opens it in between.
    std::optional<TKVTrava> trava;
    // Without a database name there is nothing to lock and the optional stays empty. Being
    // declared before restore, the lock is released after it on every way out, since locals are
    // destroyed in reverse order.
    if (!banco.trimmed().isEmpty())
        trava.emplace(banco.trimmed());
    TKVBackup restore(backupFile, banco, FAppKey);
    const TKVTarefa::TFim fim =
        ExecutarArquivo([&restore](const std::atomic_bool& cancel) { return restore.Descompactar(&cancel); });
    // An empty error text means the work ended without a failure to report, and the wizard closes
    // as cancelled. With a text the wizard stays open and another file can be tried.
    if (!fim.Ok()) {
        if (fim.Erro.isEmpty())
            reject();
        else
            KVWindows::MessageBox(fim.Erro, QStringLiteral("Erro ao Restaurar Backup"), KVMB::MB_ICONWARNING);
        return;
    }
    // Stored before the callback runs, which receives it as the name of the previous copy.
    FArquivoAnterior = restore.ArquivoAnterior();
    if (FConfirmar) {
        QString motivo;
        // The callback runs with the lock still held and fills motivo when it refuses; that text
        // is what the user sees next.
        const bool aceito = FConfirmar(FArquivoAnterior, motivo);
        // Accepted, the kept copy stays as the database's previous copy; refused, it is the
        // database again.
        FArquivoAnterior.clear();
        if (!aceito) {
            KVWindows::MessageBox(motivo, QStringLiteral("Erro ao Restaurar Backup"), KVMB::MB_ICONWARNING);
            return;
        }
    }
    const QString br = QStringLiteral("\r\n");
    KVWindows::MessageBox(QStringLiteral("O arquivo de backup foi restaurado com sucesso.") + br + br
                              + QStringLiteral("Backup: ") + backupFile + br + br + QStringLiteral("Restaurado: ") + banco,
                          QStringLiteral("Backup Restaurado"), KVMB::MB_ICONWARNING);
    // Set only on this path, so a refused or failed restore leaves both names as they were.
    FNomeBackup = backupFile;
    FNomeBancoDados = banco;
    accept();
}
