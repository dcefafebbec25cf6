#pragma once

#include "LW.AberturaBanco.h"
#include "LW.AppInfo.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The operator's row of table BackupConfig as the settings dialog edits it.
struct TLWBackupConfig
{
    bool Existe = false;            // the row was in the table when read
    bool BackupAutomatico = false;  // "S"
    int DiasBackup = 0;
    QDate DataStart;
    QDate DataPrevista;
    QString Pasta;
    QDate DataUltimoBackup;
    QString HoraUltimoBackup;       // "HHmmss"
};

// One schedule period: its base date and the date from which the next backup is due.
struct TLWPeriodoBackup
{
    QDate DataStart;
    QDate DataPrevista;
};

// The per-operator backup settings (table BackupConfig, read and written only here) and the
// backup file's name. The operator is the one the opener gives (the working pair's); every
// statement binds it as text. Folders are stored with "/" and a trailing "/"; a "\" written
// by the Windows product is read as "/".
class TLWBackupLib
{
public:
    // appKey: the application's key text (empty: the running product's). A key of no
    // application makes every operation raise "O AppKey não foi definido". operadora: the
    // operator whose settings are read and written (empty: none, whose row is never there).
    TLWBackupLib(const QString& appKey, const QString& operadora);

    QString GetOperadoraID() const;

    // A backup is due: the row exists, BackupAutomatico is on ("S", "SIM", "TRUE") and agora
    // is not before the start of the day DataPrevista (a row switched on without a date is
    // due). Errors are raised as "Ocorreu um erro ao tentar acessar a tabela BackupConfig."
    // + two line breaks + the reason.
    bool VerificarDTBackupAutomatico(const QDateTime& agora = QDateTime::currentDateTime()) const;
    // Records a backup made into pasta: the row is appended when missing; Pasta, the date and
    // the time ("HHmmss") of the backup. The schedule columns are left alone. A folder longer
    // than the column keeps the stored one.
    bool SalvarDadosBackup(const QString& pasta, const QDateTime& agora = QDateTime::currentDateTime()) const;
    // DataStart + qtdDias (DataStart itself for qtdDias <= 0); invalid without a row.
    QDate GetDataPrevista(int qtdDias) const;
    // The date of the last backup: DataUltimoBackup when set, else the period's base DataStart;
    // invalid without a row.
    QDate GetDataUltimoBackup() const;
    int GetQtdDiasBackup() const;
    // The stored folder with "/" separators; empty without a row.
    QString GetPasta() const;
    // The period restarts today with qtdDias days.
    void SetQtdDiasBackup(int qtdDias, const QDate& hoje = QDate::currentDate()) const;
    // Switches the automatic backup on or off; off also clears the period (0 days, no dates).
    void SetBackupAutomatico(bool backupAutomatico) const;
    // After a backup made through the automatic dialog: the period moves forward by whole
    // lengths until its due date is after today.
    void AtualizarDataBase(const QDate& hoje = QDate::currentDate()) const;

    // The row, or its defaults (Existe false) when missing.
    TLWBackupConfig Carregar() const;
    // Writes the row (inserted when missing).
    void Salvar(const TLWBackupConfig& config) const;

    // Operator + "_" + ddMMyyyy + "_" + HHmm + "." + the backup extension.
    QString GetNomeArquivoBackup(const QDateTime& agora = QDateTime::currentDateTime()) const;
    // The folder a new backup is proposed in, ending in "/": the stored one when it exists on
    // this machine, else the user's data folder.
    QString GetPastaProposta() const;
    QString GetFilterBKDialog() const;
    QString GetFilterBKDefault() const;
    QString GetBKDefaultExtension() const;

    // The next period after a backup made on hoje, from the due date dataPrevista: whole
    // periods of dias days are added until the due date is after hoje; dias <= 0 gives
    // tomorrow. An invalid dataPrevista counts from hoje.
    static TLWPeriodoBackup AvancarPeriodo(const QDate& dataPrevista, int dias, const QDate& hoje);
    // The automatic dialog's sentence for the last backup on data, seen on hoje.
    static QString TextoUltimoBackup(const QDate& data, const QDate& hoje);
    // A folder as stored: "/" separators and a trailing "/".
    static QString NormalizarPasta(const QString& pasta);

    // The checks of the backup wizard on the target's full name; empty Texto when it passes.
    TLWAviso ValidarArquivoBackup(const QString& arquivo) const;
    // The checks of the restore wizard on the backup's full name; empty Texto when it passes.
    TLWAviso ValidarArquivoRestauracao(const QString& arquivo) const;

    // The settings dialog's rules. Switching the automatic backup off clears the period (0
    // days, no dates); switching it on starts the period today.
    static void AlterarAutomatico(TLWBackupConfig& config, bool ligado, const QDate& hoje);
    // DataPrevista follows DataStart + DiasBackup while the automatic backup is on.
    static void RecalcularPrevista(TLWBackupConfig& config);
    // The checks before the row is saved; empty Texto when it passes.
    static TLWAviso ValidarConfig(const TLWBackupConfig& config, const QDate& hoje);

private:
    TLWAppKey FAppKey;
    QString FOperadora;
};
