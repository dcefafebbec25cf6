/*
 * Brings the open database up to the current schema, sets up a second connection modelled on the
 * default one, and builds the requests of the generic lookup. DatabaseUpdate takes the stored
 * version, runs the later steps in list order, and checks and stamps each one before the next
 * begins. While it runs, progress goes to the observers and the failed statements gather in the
 * context's log. The script connection is only created by the constructor, so
 * ConfigurarCopiaConexaoDBConnection has to run before scripts use it. Lookups draw nothing
 * themselves: they pass a request to one process-wide presenter.
 */
#include "uDmDb.h"

#include "KV.DBUpdate.h"
#include "KV.Data.Motivo.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"
#include "uDmDb.Steps.h"

#include <QSqlError>
#include <QSqlQuery>

Tdmdb* dmdb = nullptr;

namespace {

Tdmdb::PesquisaPresenter& Presenter()
{
    // A function-local static is built on first use, so a presenter can be installed at any moment
    // of the start-up, whatever order the units are initialised in.
    static Tdmdb::PesquisaPresenter presenter;
    return presenter;
}

} // namespace

void TDBUpgradeProgress::Notificar(const QString& texto, int posicao, int maximo)
{
    // The three values are set before NotifyObservers, so an observer that reads the subject finds
    // text, position and maximum of the same notice.
    FSubjectInfo.Max = maximo;
    FSubjectInfo.Position = posicao;
    FSubjectInfo.VarText = texto;
    NotifyObservers();
}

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
    context.OnProgress = [this](const QString& texto, int posicao, int maximo) {
        FProgresso.Notificar(texto, posicao, maximo);
    };

    QString version = update.GetDBVersion();
    // A blank stamp sends the run to the old table, and the version found there is stamped before
    // any step. If that gives 0.0.0, a step 1.0 compares above it and runs.
    if (version.trimmed().isEmpty()) {
        version = GetVersaoAntiga();
        update.UpdateDBVersion(version);
    }

    for (const TDBUpgradeStep& step : DBUpgradeSteps()) {
        // The comparison uses the version read at the start, which the loop does not advance. With
        // 1.2 stored, a step 1.2.0 counts as equal and is skipped, while 1.10 runs because 10 is
        // above 2.
        if (CompareDBVersions(version, step.Version) >= 0)
            continue;
        // Recorded before the step runs, so a step that throws is listed too.
        FStepsRun << step.Version;
        try {
            step.Run(context);
        } catch (...) {
            // The context is local and goes away as the exception leaves, so its log is copied out
            // first.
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
    // Closed first, because CopiarConexao replaces the connection's properties and then connects
    // again.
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
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(query.lastError()));
    if (query.next())
        return query.value(QStringLiteral("versao")).toString();
    QSqlQuery insert(work->Database());
    if (!insert.exec(QStringLiteral("insert into versao (versao) values ('0.0.0')")))
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(insert.lastError()));
    return QStringLiteral("0.0.0");
}

TPesquisaRequest Tdmdb::MontarPesquisa(const QStringList& aPesq, const QStringList& aFields)
{
    TPesquisaRequest request;
    request.Titulo = QStringLiteral("Pesquisar - ") + aPesq.value(0);
    request.SQL = aPesq.value(1);
    request.CampoRetorno = aPesq.value(2);
    request.CampoPesquisa = aPesq.value(3);
    for (const QString& entry : aFields) {
        // The entry "cnpj;CNPJ;##.###.###/####-##;20" gives a masked column 20 wide. In
        // "nome;Nome;" the third part is empty and the fourth absent, so there is no mask and
        // Largura stays -1.
        const QStringList parts = entry.split(QLatin1Char(';'));
        TPesquisaColuna column;
        column.Campo = parts.value(0).trimmed();
        if (column.Campo.isEmpty())
            continue;
        column.Titulo = parts.value(1);
        // whatever the third part says, a non-empty one asks for the CNPJ mask
        if (!parts.value(2).isEmpty())
            column.Mascara = QStringLiteral("##.###.###/####-##;0; ");
        bool ok = false;
        const int width = parts.value(3).trimmed().toInt(&ok);
        if (ok)
            column.Largura = width;
        request.Colunas.push_back(column);
    }
    return request;
}

QString Tdmdb::Pesquisa(const QStringList& aPesq, const QStringList& aFields) const
{
    // Calling an empty std::function would throw, so the missing presenter is caught here.
    if (!Presenter())
        return QString();
    return Presenter()(MontarPesquisa(aPesq, aFields));
}

QString Tdmdb::Pesquisa_Operadora() const
{
    return Pesquisa({QStringLiteral("Operadora"),
                     QStringLiteral("SELECT Operadora.id_operadora, Operadora.nome, Operadora.cnpj FROM Operadora "
                                    "GROUP BY Operadora.id_operadora, Operadora.nome, Operadora.cnpj "
                                    "ORDER BY Operadora.nome"),
                     QStringLiteral("id_operadora"), QStringLiteral("nome")},
                    {QStringLiteral("id_operadora;Código;"), QStringLiteral("nome;Nome;"),
                     QStringLiteral("cnpj;CNPJ;##.###.###/####-##;20")});
}

void Tdmdb::SetPesquisaPresenter(PesquisaPresenter presenter)
{
    Presenter() = std::move(presenter);
}
