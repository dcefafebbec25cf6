#include "uDmDb.h"

#include "KV.DBUpdate.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"
#include "uDmDb.Steps.h"

#include <QSqlError>
#include <QSqlQuery>

Tdmdb* dmdb = nullptr;

namespace {

QString EngineText(const QSqlError& error)
{
    return (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
}

} // namespace

Tdmdb::Tdmdb() : FConnScript(std::make_unique<TKVConnection>()), FNomeTabelaBase(QStringLiteral("Beneficiario_ans"))
{
}

Tdmdb::~Tdmdb()
{
    if (FConnScript)
        FConnScript->Disconnect();
}

void Tdmdb::DatabaseUpdate()
{
    FStepsRun.clear();
    FUpdateLog.clear();
    TKVConnection* work = TKVDBConnection::GetInstance()->GetConnection();
    if (!work->Connected())
        work->Connect();
    TKVDBUpdate update;
    TDBUpgradeContext context(update, *work);

    QString version = update.GetDBVersion();
    if (version.trimmed().isEmpty()) {
        version = GetVersaoAntiga();
        update.UpdateDBVersion(version);
    }

    for (const TDBUpgradeStep& step : DBUpgradeSteps()) {
        if (CompareDBVersions(version, step.Version) >= 0)
            continue;
        FStepsRun << step.Version;
        try {
            step.Run(context);
        } catch (...) {
            FUpdateLog = context.LogLines();
            throw;
        }
        const QString missing = step.Check ? step.Check(context) : QString();
        if (!missing.isEmpty()) {
            FUpdateLog = context.LogLines();
            const QString text = QStringLiteral("A atualização do banco de dados para a versão %1 não foi concluída: %2.")
                                     .arg(step.Version, missing);
            FUpdateLog << text;
            throw EKVDatabaseError(text + KVEnvironment::NewLine(2) + context.LogLines().join(KVEnvironment::NewLine()));
        }
        update.UpdateDBVersion(step.Version);
    }
    FUpdateLog = context.LogLines();
}

void Tdmdb::ConfigurarCopiaConexaoDBConnection()
{
    FConnScript->Disconnect();
    CopiarConexao(*FConnScript);
}

void Tdmdb::CopiarConexao(TKVConnection& target)
{
    const TKVConnection* source = TKVDBConnection::GetInstance()->GetConnection();
    target.ProviderName = source->ProviderName;
    target.Username = source->Username;
    target.Password = source->Password;
    target.DatabaseName = source->DatabaseName;
    target.Server = source->Server;
    target.Port = source->Port;
    target.SpecificOptions += source->SpecificOptions;
    target.Connect();
}

QString Tdmdb::GetDescricaoTipoContratacao(int id_TipoContratacao)
{
    switch (id_TipoContratacao) {
    case 1: return QStringLiteral("Individual ou Familiar");
    case 2: return QStringLiteral("Coletivo Empresarial");
    case 3: return QStringLiteral("Coletivo por Adesão");
    default: return QString();
    }
}

QString Tdmdb::GetVersaoAntiga()
{
    TKVConnection* work = TKVDBConnection::GetInstance()->GetConnection();
    QSqlQuery query(work->Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select * from versao")))
        throw EKVDatabaseError(EngineText(query.lastError()));
    if (query.next())
        return query.value(QStringLiteral("versao")).toString();
    QSqlQuery insert(work->Database());
    if (!insert.exec(QStringLiteral("insert into versao (versao) values ('0.0.0')")))
        throw EKVDatabaseError(EngineText(insert.lastError()));
    return QStringLiteral("0.0.0");
}
