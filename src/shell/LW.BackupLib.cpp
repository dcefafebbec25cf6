/*
 * Keeps one operator's backup settings in table BackupConfig, works out when the next backup is
 * due, and checks file names and settings before they are used. Each statement is built by
 * consulta with the operator from GetOperadoraID, so an unknown application key raises before a
 * query is created. In a settings edit, Carregar fills a TLWBackupConfig, AlterarAutomatico and
 * RecalcularPrevista change it in memory, ValidarConfig checks it and Salvar writes it. After a
 * backup, SalvarDadosBackup records what was done, while AtualizarDataBase moves the schedule;
 * neither calls the other.
 */
#include "LW.BackupLib.h"

#include "KV.Data.h"
#include "KV.IO.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.AppInfo.h"
#include "LW.Lib.h"

#include <QFileInfo>

namespace {
const char* const kBr = "\r\n";
// The width of column Pasta.
constexpr int kTamanhoPasta = 255;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A null column becomes an invalid QDate, which stands for "no date" throughout this class. A
// column that arrives as date and time loses its time part, so later comparisons are by whole
// days.
QDate dateOf(const TKVQuery& qry, const char* field)
{
    const QVariant v = qry.FieldByName(QString::fromLatin1(field));
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// The counterpart of dateOf: an invalid date is written as NULL, so "no date" survives being read
// and saved again.
void bindDate(TKVQuery& qry, const char* name, const QDate& date)
{
    if (date.isValid())
        qry.SetParamDate(QString::fromLatin1(name), KVDate::FromQDate(date));
    else
        qry.SetParamNull(QString::fromLatin1(name));
}

} // namespace

// A key text that resolves to lwkUnknow is kept without complaint here; the exception comes later,
// from GetOperadoraID.
TLWBackupLib::TLWBackupLib(const QString& appKey, const QString& operadora)
    : FAppKey(TLWLib::GetAppkey(appKey)), FOperadora(operadora)
{
}

QString TLWBackupLib::GetOperadoraID() const
{
    if (FAppKey == TLWAppKey::lwkUnknow)
        throw EKVException(QStringLiteral("O AppKey não foi definido"));
    return FOperadora;
}

namespace {
// A statement on the operator's row, its parameter bound as text.
std::unique_ptr<TKVQuery> consulta(const QStringList& sql, const QString& operadora, bool abrir)
{
    // With abrir true the Select is already open on return. Statements that write come back
    // unexecuted, so the caller can bind the remaining parameters and must then call ExecSQL. The
    // caller owns the query.
    auto qry = KVData::CreateQuery();
    qry->SQL() = sql;
    qry->SetParam(QStringLiteral("pOperadoraID"), operadora);
    if (abrir)
        qry->Open();
    return qry;
}
} // namespace

bool TLWBackupLib::VerificarDTBackupAutomatico(const QDateTime& agora) const
{
    try {
        auto qry = consulta({QStringLiteral("Select BackupAutomatico, DataPrevista from BackupConfig where OperadoraID = "
                                            ":pOperadoraID")},
                            GetOperadoraID(), true);
        // No row and a row with the automatic backup switched off give the same answer: nothing is
        // due.
        if (qry->Eof() || !KVString::ToBoolean(qry->FieldAsString(QStringLiteral("BackupAutomatico"))))
            return false;
        const QDate prevista = dateOf(*qry, "DataPrevista");
        // Only the date part of agora counts. With DataPrevista 10/05/2024, 09/05/2024 at 23:59
        // gives false and 10/05/2024 at 00:00 gives true.
        return !prevista.isValid() || agora.date() >= prevista;
    } catch (const std::exception& e) {
        throw EKVException(QStringLiteral("Ocorreu um erro ao tentar acessar a tabela BackupConfig.")
                           + QLatin1String(kBr) + QLatin1String(kBr) + QString::fromUtf8(e.what()));
    }
}

bool TLWBackupLib::SalvarDadosBackup(const QString& pasta, const QDateTime& agora) const
{
    const QString operadora = GetOperadoraID();
    auto existe = consulta({QStringLiteral("Select OperadoraID from BackupConfig where OperadoraID = :pOperadoraID")},
                           operadora, true);
    // The Update below changes nothing when the operator has no row, so a row holding just the key
    // is inserted first.
    if (existe->Eof())
        consulta({QStringLiteral("Insert into BackupConfig (OperadoraID) values (:pOperadoraID)")}, operadora, false)
            ->ExecSQL();
    existe->Close();
    const QString folder = NormalizarPasta(pasta);
    // Measured after normalising, because the added "/" counts too: a folder of 255 characters
    // without a final "/" becomes 256 and is not written. The date and time of the backup are
    // recorded either way.
    const bool gravaPasta = !folder.isEmpty() && folder.size() <= kTamanhoPasta;
    QStringList sql{QStringLiteral("Update BackupConfig set DataUltimoBackup = :pDataUltimoBackup,"),
                    QStringLiteral("HoraUltimoBackup = :pHoraUltimoBackup")};
    // The column enters the statement only together with its value. The same flag guards the
    // SetParam below, and the two must stay in step so that each placeholder is bound.
    if (gravaPasta)
        sql << QStringLiteral(", Pasta = :pPasta");
    sql << QStringLiteral("where OperadoraID = :pOperadoraID");
    auto update = consulta(sql, operadora, false);
    bindDate(*update, "pDataUltimoBackup", agora.date());
    // Stored as text without separators: 14:05:09 becomes "140509".
    update->SetParam(QStringLiteral("pHoraUltimoBackup"), agora.time().toString(QStringLiteral("HHmmss")));
    if (gravaPasta)
        update->SetParam(QStringLiteral("pPasta"), folder);
    update->ExecSQL();
    return true;
}

QDate TLWBackupLib::GetDataPrevista(int qtdDias) const
{
    auto qry = consulta({QStringLiteral("Select DataStart from BackupConfig where OperadoraID = :pOperadoraID")},
                        GetOperadoraID(), true);
    if (qry->Eof())
        return {};
    const QDate start = dateOf(*qry, "DataStart");
    // Worked out from DataStart, without reading the stored DataPrevista. With DataStart
    // 01/05/2024, 7 days give 08/05/2024; a null DataStart gives an invalid date.
    return qtdDias > 0 && start.isValid() ? start.addDays(qtdDias) : start;
}

QDate TLWBackupLib::GetDataUltimoBackup() const
{
    auto qry = consulta({QStringLiteral("Select DataStart, DataUltimoBackup from BackupConfig where OperadoraID = "
                                        ":pOperadoraID")},
                        GetOperadoraID(), true);
    if (qry->Eof())
        return {};
    // DataStart is the period's base, not a backup: it stands in only for rows with no backup.
    const QDate ultimo = dateOf(*qry, "DataUltimoBackup");
    return ultimo.isValid() ? ultimo : dateOf(*qry, "DataStart");
}

int TLWBackupLib::GetQtdDiasBackup() const
{
    auto qry = consulta({QStringLiteral("Select DiasBackup from BackupConfig where OperadoraID = :pOperadoraID")},
                        GetOperadoraID(), true);
    // A missing row also gives 0, the value that switching the automatic backup off stores, so
    // callers cannot tell the two apart by this number.
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("DiasBackup"));
}

QString TLWBackupLib::GetPasta() const
{
    auto qry = consulta({QStringLiteral("Select Pasta from BackupConfig where OperadoraID = :pOperadoraID")},
                        GetOperadoraID(), true);
    // Normalised on reading as well, since a stored folder may still hold "\" separators.
    return qry->Eof() ? QString() : NormalizarPasta(qry->FieldAsString(QStringLiteral("Pasta")));
}

// An Update alone: without a row nothing is written. BackupAutomatico is left as it is, so this
// does not switch the automatic backup on.
void TLWBackupLib::SetQtdDiasBackup(int qtdDias, const QDate& hoje) const
{
    auto qry = consulta({QStringLiteral("Update BackupConfig set DiasBackup = :pDiasBackup,     "),
                         QStringLiteral("DataStart = :pDataStart,     "),
                         QStringLiteral("DataPrevista = :pDataPrevista     "),
                         QStringLiteral("where OperadoraID = :pOperadoraID")},
                        GetOperadoraID(), false);
    qry->SetParam(QStringLiteral("pDiasBackup"), qtdDias);
    bindDate(*qry, "pDataStart", hoje);
    // The due date is stored, not derived on reading, so it must be written together with its
    // base: 7 days from 10/05/2024 store 17/05/2024.
    bindDate(*qry, "pDataPrevista", hoje.addDays(qtdDias));
    qry->ExecSQL();
}

void TLWBackupLib::SetBackupAutomatico(bool backupAutomatico) const
{
    QStringList sql{QStringLiteral("Update BackupConfig set BackupAutomatico = :pBackupAutomatico ")};
    // Switching off clears the period in the same statement as the flag, so the row never holds
    // one without the other. Switching on writes the flag alone and keeps the stored period. The
    // placeholders added here are bound under the same condition below.
    if (!backupAutomatico)
        sql << QStringLiteral(", DiasBackup = :pDiasBackup,") << QStringLiteral("DataStart = :pDataStart,")
            << QStringLiteral("DataPrevista = :pDataPrevista");
    sql << QStringLiteral("where OperadoraID = :pOperadoraID");
    auto qry = consulta(sql, GetOperadoraID(), false);
    qry->SetParam(QStringLiteral("pBackupAutomatico"), backupAutomatico ? QStringLiteral("S") : QStringLiteral("N"));
    if (!backupAutomatico) {
        qry->SetParam(QStringLiteral("pDiasBackup"), 0);
        qry->SetParamNull(QStringLiteral("pDataStart"));
        qry->SetParamNull(QStringLiteral("pDataPrevista"));
    }
    qry->ExecSQL();
}

// Reads the stored due date and length, lets AvancarPeriodo find the next period and writes both
// dates back. Without a row it ends with nothing written. DiasBackup itself is not changed.
void TLWBackupLib::AtualizarDataBase(const QDate& hoje) const
{
    const QString operadora = GetOperadoraID();
    auto qry = consulta({QStringLiteral("Select DataStart, DataPrevista, DiasBackup from BackupConfig where "
                                        "OperadoraID = :pOperadoraID")},
                        operadora, true);
    if (qry->Eof())
        return;
    const TLWPeriodoBackup periodo =
        AvancarPeriodo(dateOf(*qry, "DataPrevista"), qry->FieldAsInteger(QStringLiteral("DiasBackup")), hoje);
    qry->Close();
    auto update = consulta({QStringLiteral("Update BackupConfig set DataStart = :pDataStart, DataPrevista = "
                                           ":pDataPrevista where OperadoraID = :pOperadoraID")},
                           operadora, false);
    bindDate(*update, "pDataStart", periodo.DataStart);
    bindDate(*update, "pDataPrevista", periodo.DataPrevista);
    update->ExecSQL();
}

TLWBackupConfig TLWBackupLib::Carregar() const
{
    auto qry = consulta({QStringLiteral("Select * from BackupConfig where OperadoraID = :pOperadoraID")},
                        GetOperadoraID(), true);
    TLWBackupConfig config;
    if (qry->Eof())
        return config;
    // Set only once a row has been found, so a caller can tell stored values from the defaults.
    config.Existe = true;
    config.BackupAutomatico = KVString::Equals(qry->FieldAsString(QStringLiteral("BackupAutomatico")).trimmed(),
                                               QStringLiteral("S"));
    config.DiasBackup = qry->FieldAsInteger(QStringLiteral("DiasBackup"));
    config.DataStart = dateOf(*qry, "DataStart");
    config.DataPrevista = dateOf(*qry, "DataPrevista");
    config.Pasta = NormalizarPasta(qry->FieldAsString(QStringLiteral("Pasta")));
    config.DataUltimoBackup = dateOf(*qry, "DataUltimoBackup");
    config.HoraUltimoBackup = qry->FieldAsString(QStringLiteral("HoraUltimoBackup")).trimmed();
    return config;
}

// DataUltimoBackup and HoraUltimoBackup are left out on purpose of the statement: they belong to
// SalvarDadosBackup, and writing them from a config loaded earlier could undo a newer record. The
// matching clause picks the row to update, or inserts one if there is none. No checks are made
// here; those are in ValidarConfig.
void TLWBackupLib::Salvar(const TLWBackupConfig& config) const
{
    auto qry = consulta({QStringLiteral("Update or insert into BackupConfig (OperadoraID, BackupAutomatico, "
                                        "DiasBackup, DataStart, DataPrevista, Pasta)"),
                         QStringLiteral("values (:pOperadoraID, :pBackupAutomatico, :pDiasBackup, :pDataStart, "
                                        ":pDataPrevista, :pPasta) matching (OperadoraID)")},
                        GetOperadoraID(), false);
    qry->SetParam(QStringLiteral("pBackupAutomatico"),
                  config.BackupAutomatico ? QStringLiteral("S") : QStringLiteral("N"));
    qry->SetParam(QStringLiteral("pDiasBackup"), config.DiasBackup);
    bindDate(*qry, "pDataStart", config.DataStart);
    bindDate(*qry, "pDataPrevista", config.DataPrevista);
    qry->SetParam(QStringLiteral("pPasta"), NormalizarPasta(config.Pasta));
    qry->ExecSQL();
}

// Operator "123" on 05/03/2024 at 14:07 gives "123_05032024_1407." plus the extension. The name is
// precise to the minute, so two calls within one minute give the same name.
QString TLWBackupLib::GetNomeArquivoBackup(const QDateTime& agora) const
{
    return GetOperadoraID() + QLatin1Char('_') + agora.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_')
           + agora.toString(QStringLiteral("HHmm")) + QLatin1Char('.') + GetBKDefaultExtension();
}

QString TLWBackupLib::GetPastaProposta() const
{
    const QString pasta = GetPasta();
    // The stored folder may have been removed or belong to another machine, so it is proposed only
    // if it is a folder here and now.
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir())
        return pasta;
    return NormalizarPasta(TKVApplication::DataDirectory());
}

QString TLWBackupLib::GetFilterBKDialog() const { return TLWAppInfo(FAppKey).GetFilterBKDialog(); }

QString TLWBackupLib::GetFilterBKDefault() const { return TLWAppInfo(FAppKey).GetFilterBKDefault(); }

// The extension is copied into the result because the TLWAppInfo it comes from is a temporary.
QString TLWBackupLib::GetBKDefaultExtension() const { return TLWAppInfo(FAppKey).BKDefaultExtension(); }

// Counts from the old due date rather than from hoje, so the schedule keeps its rhythm when a
// backup is made late.
TLWPeriodoBackup TLWBackupLib::AvancarPeriodo(const QDate& dataPrevista, int dias, const QDate& hoje)
{
    // Also keeps a zero length away from the division below.
    if (dias <= 0)
        return {hoje, hoje.addDays(1)};
    const QDate due = dataPrevista.isValid() ? dataPrevista : hoje;
    // Whole periods, so that a long absence does not leave the due date in the past.
    const qint64 periodos = due > hoje ? 1 : due.daysTo(hoje) / dias + 1;
    // Due 01/05, 7 days, hoje 20/05: 19 days late is 19 / 7 + 1 = 3 periods, giving base 15/05 and
    // due date 22/05. On the due date itself the count is 1, giving 01/05 and 08/05. A backup made
    // early, with the due date still ahead, also moves on by one period.
    return {due.addDays((periodos - 1) * dias), due.addDays(periodos * dias)};
}

QString TLWBackupLib::TextoUltimoBackup(const QDate& data, const QDate& hoje)
{
    if (!data.isValid())
        return QStringLiteral("Não há registro de um Backup anterior.");
    // A backup date later than hoje, as after a clock change, counts as 0 days instead of a
    // negative number.
    const qint64 dias = qMax<qint64>(0, data.daysTo(hoje));
    QString texto = QStringLiteral("O último Backup foi feito em %DATABACKUP% (%DIAS% atrás).");
    texto.replace(QStringLiteral("%DATABACKUP%"), data.toString(QStringLiteral("dd/MM/yyyy")));
    // 0 and 1 take "dia", 2 and more take "dias": a backup of 01/05/2024 seen on 04/05/2024 reads
    // "(3 dias atrás)".
    texto.replace(QStringLiteral("%DIAS%"),
                  QString::number(dias) + (dias > 1 ? QStringLiteral(" dias") : QStringLiteral(" dia")));
    return texto;
}

// "C:\Dados " becomes "C:/Dados/". An empty text stays empty, as adding the "/" would turn "no
// folder" into the root. Normalising twice changes nothing more, so it can be applied on both
// reading and writing.
QString TLWBackupLib::NormalizarPasta(const QString& pasta)
{
    QString folder = pasta.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The checks run from folder to name to extension, and the first one that fails supplies the
// message. The file itself need not exist, as it is still to be made.
TLWAviso TLWBackupLib::ValidarArquivoBackup(const QString& arquivo) const
{
    const QString texto = arquivo.trimmed();
    // The split looks for "/" only, so the full name must already use that separator.
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return {QStringLiteral("Informe a pasta onde o arquivo de Backup deve ser gerado"),
                QStringLiteral("Pasta Não Informada"), QString()};
    // For a file directly in the root, left(0) would give an empty folder, so "/" is put in its
    // place.
    const QString pasta = barra == 0 ? QStringLiteral("/") : texto.left(barra);
    const QString nome = texto.mid(barra + 1);
    if (!QFileInfo(pasta).isDir())
        return {QStringLiteral("O nome da pasta informada não existe.") + quoted(pasta),
                QStringLiteral("Pasta não existe"), QString()};
    if (!TKVFile::IsValidName(nome))
        return {QStringLiteral("O nome do arquivo é inválido.") + quoted(nome), QStringLiteral("Arquivo inválido"),
                QString()};
    const QString extensao = TKVPath::GetExtension(nome);
    // Only the default extension is accepted for a new backup, while a restore accepts each one in
    // BKExtensionList.
    const QString valida = QLatin1Char('.') + GetBKDefaultExtension();
    if (!KVString::Equals(extensao.trimmed(), valida))
        return {QStringLiteral("A extensão informada é inválida(") + extensao + QStringLiteral("). ")
                    + QStringLiteral("Extensão válida(") + valida + QStringLiteral(")."),
                QStringLiteral("Extensão inválida"), QString()};
    return {};
}

TLWAviso TLWBackupLib::ValidarArquivoRestauracao(const QString& arquivo) const
{
    const QString texto = arquivo.trimmed();
    if (texto.isEmpty())
        return {QStringLiteral("O Nome do arquivo de Backup não foi informado."), QStringLiteral("Arquivo não informado"),
                QString()};
    const TLWAppInfo info(FAppKey);
    // The extension is checked before the file is looked up, so a wrong extension is reported even
    // when the file does not exist.
    const QString extensao = TKVPath::GetExtension(texto).trimmed();
    bool valida = false;
    for (const QString& e : info.BKExtensionList())
        valida = valida || KVString::Equals(extensao, QLatin1Char('.') + e);
    if (!valida)
        return {QStringLiteral("O arquivo ") + quoted(texto)
                    + QStringLiteral(" não possui uma extensão válida para arquivos de backup. Extensão válida.")
                    + quoted(QLatin1Char('.') + info.BKDefaultExtension()),
                QStringLiteral("Arquivo não encontrado"), QString()};
    // Unlike the target of a new backup, the source of a restore must already exist, and as a file
    // rather than a folder.
    if (!QFileInfo(texto).isFile())
        return {QStringLiteral("O Nome do arquivo não existe. ") + quoted(texto), QStringLiteral("Arquivo inexistente"),
                QString()};
    return {};
}

// Changes the struct only; the row stays as it is until Salvar. DiasBackup is kept when switching
// on.
void TLWBackupLib::AlterarAutomatico(TLWBackupConfig& config, bool ligado, const QDate& hoje)
{
    config.BackupAutomatico = ligado;
    if (ligado) {
        config.DataStart = hoje;
    } else {
        config.DiasBackup = 0;
        config.DataStart = QDate();
    }
    // Must come last, because the due date is derived from the fields set above: switched on 10/05
    // with 7 days, it becomes 17/05.
    RecalcularPrevista(config);
}

void TLWBackupLib::RecalcularPrevista(TLWBackupConfig& config)
{
    // Off clears the due date. On without a valid DataStart leaves DataPrevista untouched, and
    // negative days count as 0.
    if (!config.BackupAutomatico)
        config.DataPrevista = QDate();
    else if (config.DataStart.isValid())
        config.DataPrevista = config.DataStart.addDays(qMax(0, config.DiasBackup));
}

// Returns the first failure only. The folder is checked even when the automatic backup is off; the
// days and the due date matter only when it is on.
TLWAviso TLWBackupLib::ValidarConfig(const TLWBackupConfig& config, const QDate& hoje)
{
    const QString br = QLatin1String(kBr);
    if (config.BackupAutomatico && config.DiasBackup <= 0)
        return {QStringLiteral("A quantidade de Dias deve ser maior que zero"),
                QStringLiteral("Quantidade de Dias Inválido"), QString()};
    const QString pasta = config.Pasta.trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return {QStringLiteral("O Local da pasta indicada não existe.") + br + br + QStringLiteral("Pasta: ") + pasta,
                QStringLiteral("Pasta Inválida"), QString()};
    // Measured on the normalised form, because that is the text Salvar writes to the column.
    if (NormalizarPasta(pasta).size() > kTamanhoPasta)
        return {QStringLiteral("O Local da pasta indicada tem mais de %1 caracteres.").arg(kTamanhoPasta) + br + br
                    + QStringLiteral("Pasta: ") + pasta,
                QStringLiteral("Pasta Inválida"), QString()};
    // A due date of today passes: with hoje 10/05, 09/05 is refused and 10/05 accepted.
    if (config.BackupAutomatico && (!config.DataPrevista.isValid() || config.DataPrevista < hoje)) {
        const QString formato = QStringLiteral("dd/MM/yyyy");
        return {QStringLiteral("A Data Prevista (") + config.DataPrevista.toString(formato)
                    + QStringLiteral(") é menor que a data atual (") + hoje.toString(formato) + QStringLiteral(").") + br
                    + QStringLiteral("Altere a Data Base ou a quantidade de dias."),
                QStringLiteral("A Data Prevista inferior a data atual"), QString()};
    }
    return {};
}
