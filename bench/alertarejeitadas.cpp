// What the rejected-lines window waits for when it opens right after a large refused
// beneficiary import over a large register: the import is run twice as the windows run it (a job
// on its own attachment; the second run's store deletes the first run's rows in the background
// and its register delete is rolled back), then the window's reads (the totals, the list's count
// and first part, the first line's text and critiques) are timed on the window's connection,
// with the pages the engine wrote and the record versions it collected meanwhile. The same reads
// are timed again: the baseline. Each attachment's pages written and versions collected are
// printed after each step (the engine's garbage collector and cache writer by name).
// ALERTA_CADASTRO and ALERTA_LINHAS set the sizes (1,000,000 and 200,000); ALERTA_EXECUCOES=1
// runs the import once (no older run to delete); ALERTA_LEITURAS=N times the reads again N times;
// ALERTA_RELER=1 reads the tables the run touched back in full before the window's reads;
// ALERTA_JANELA=1 first opens the window itself and tells the longest time its thread went
// without handling an event while the window read what it opens with.
#include "BenchImportacao.h"
#include "BenchSupport.h"
#include "RawInsert.h"

#include "ImportaBeneficiario.h"
#include "Frm.ImportaErro.h"
#include "ImportaErro.Leitura.h"
#include "KV.Data.Unidac.h"
#include "KV.LeitorKeyset.h"
#include "KV.Tarefa.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

long tamanho(const char* variavel, long cheio, long pequeno)
{
    const long v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : kvbench::sized(cheio, pequeno);
}
const long kCadastro = tamanho("ALERTA_CADASTRO", 1000000, 2000);
const long kLinhas = tamanho("ALERTA_LINHAS", 200000, 400);
const char* const kOperadora = kvbench::kOperadoraImportacao;
const char* const kTrimestre = kvbench::kTrimestreImportacao;

void fail(const QString& what)
{
    std::fprintf(stderr, "alertarejeitadas: %s\n", qPrintable(what));
    std::exit(1);
}

double importar(const TParTrabalho& par, const QString& arquivo)
{
    TImportaBeneficiario importacao(par);
    bool ok = true;
    QString erro;
    TKVTarefa tarefa(TKVTarefa::NoAnexo(
        [&](TKVTarefa::TExecucao&) {
            try {
                ok = importacao.Execute(arquivo);
                erro = importacao.MensagemErro();
            } catch (const EKVException& e) {
                erro = e.message();
            }
        },
        QFileInfo(arquivo).size()));
    QEventLoop laco;
    QElapsedTimer relogio;
    relogio.start();
    tarefa.Iniciar(&laco, [&laco](const TKVTarefa::TFim&) { laco.quit(); });
    laco.exec();
    const double s = relogio.nsecsElapsed() / 1e9;
    std::printf("import: %s, %d rejected in %.3fs (%s)\n", ok ? "stored" : "refused", importacao.QtdRejeitados(), s,
                qPrintable(erro.left(80)));
    return s;
}

// The engine's counters: pages written by the database and by the window's attachment, and the
// record versions this attachment collected (backouts, purges, expunges).
struct TContas
{
    long long PaginasBanco = 0, PaginasAnexo = 0, Coletas = 0;
};

TContas contas()
{
    TContas c;
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select (select MON$PAGE_WRITES from MON$IO_STATS where MON$STAT_GROUP = 0), "
                               "i.MON$PAGE_WRITES, r.MON$RECORD_BACKOUTS + r.MON$RECORD_PURGES + r.MON$RECORD_EXPUNGES "
                               "from MON$ATTACHMENTS a join MON$IO_STATS i on i.MON$STAT_ID = a.MON$STAT_ID "
                               "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                               "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        || !q.next())
        fail(q.lastError().text());
    c.PaginasBanco = q.value(0).toLongLong();
    c.PaginasAnexo = q.value(1).toLongLong();
    c.Coletas = q.value(2).toLongLong();
    return c;
}

// Each attachment's pages written and versions collected (backouts+purges+expunges) since the
// last call, the engine's own (garbage collector, cache writer) by name.
QString anexos()
{
    static QMap<QString, QPair<long long, long long>> antes;
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select a.MON$ATTACHMENT_ID, coalesce(a.MON$REMOTE_PROCESS, a.MON$USER), a.MON$SYSTEM_FLAG, "
                               "i.MON$PAGE_WRITES, r.MON$RECORD_BACKOUTS + r.MON$RECORD_PURGES + r.MON$RECORD_EXPUNGES, "
                               "iif(a.MON$ATTACHMENT_ID = CURRENT_CONNECTION, 1, 0) "
                               "from MON$ATTACHMENTS a join MON$IO_STATS i on i.MON$STAT_ID = a.MON$STAT_ID "
                               "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID order by 1")))
        fail(q.lastError().text());
    QString texto;
    while (q.next()) {
        const QString nome = q.value(2).toInt() ? q.value(1).toString().trimmed()
                                                : (q.value(5).toInt() ? QStringLiteral("window") : QStringLiteral("attachment ") + q.value(0).toString());
        const long long escritas = q.value(3).toLongLong(), coletas = q.value(4).toLongLong();
        const auto anterior = antes.value(nome);
        texto += QStringLiteral(" [%1: %2 pages, %3 versions]").arg(nome).arg(escritas - anterior.first).arg(coletas - anterior.second);
        antes[nome] = {escritas, coletas};
    }
    return texto;
}

// The window's reads as it opens.
double abrirJanela(const char* rotulo)
{
    const TContas antes = contas();
    QElapsedTimer r;
    r.start();
    const TImportaErroLeitura::TTotais t = TImportaErroLeitura::Totais();
    const double totais = r.nsecsElapsed() / 1e9;
    const TKVLeitorKeyset leitor(TImportaErroLeitura::ConsultaLinhas());
    const int total = leitor.Contar();
    const TKVLinhas linhas = leitor.Ler(TKVLeitorKeyset::TSentido::Crescente, nullptr, false, 100);
    const double lista = r.nsecsElapsed() / 1e9 - totais;
    const QString texto = TImportaErroLeitura::ConteudoOriginal(
        linhas.Valores.empty() ? 0 : linhas.Valores.front().value(linhas.Estrutura.indexOf(QStringLiteral("IMPORTAID"))).toInt());
    const double s = r.nsecsElapsed() / 1e9;
    const TContas depois = contas();
    std::printf("%s: %.3fs (totals %.3fs, list %.3fs) lines=%d errors=%d list=%d shown=%d; pages written %lld "
                "(by the window's attachment %lld), versions collected by it %lld\n",
                rotulo, s, totais, lista, t.Linhas, t.Erros, total, linhas.Count(),
                depois.PaginasBanco - antes.PaginasBanco, depois.PaginasAnexo - antes.PaginasAnexo,
                depois.Coletas - antes.Coletas);
    Q_UNUSED(texto);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kvInitResources();
    const QString path = kvbench::upgradedDatabase(QStringLiteral("alertarejeitadas"), QStringLiteral("alerta.fdb"));
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();
    QString error;
    if (!kvbench::executeStatements(path, kvbench::importPairStatements(), &error))
        fail(error);
    std::printf("filling %ld beneficiaries...\n", kCadastro);
    std::fflush(stdout);
    kvbench::fillImportRegister(path, kCadastro, 0);
    conn->Connect();
    const TParTrabalho par{QString::fromLatin1(kOperadora), QString::fromLatin1(kTrimestre)};
    Tdmdb dm;
    dm.ConfigurarCopiaConexaoDBConnection();
    dmdb = &dm;

    // Every line has an impossible birth date: the run is refused.
    const QString csv = path + QStringLiteral(".csv");
    kvbench::writeBeneficiaryFile(csv, kLinhas, 2 * kCadastro, "31/02/1980");
    const int execucoes = qEnvironmentVariableIsSet("ALERTA_EXECUCOES") ? qEnvironmentVariableIntValue("ALERTA_EXECUCOES") : 2;
    for (int i = 0; i < execucoes; ++i) {
        importar(par, csv);
        std::fflush(stdout);
    }
    QFile::remove(csv);
    std::printf("engine after the import:%s\n", qPrintable(anexos()));
    if (qEnvironmentVariableIntValue("ALERTA_RELER") > 0) {
        // What the import left, read back before the window opens.
        for (const char* tabela : {"Beneficiario", "BeneficiarioErro", "Importa", "ImportaErro"}) {
            QSqlQuery q(conn->Database());
            q.setForwardOnly(true);
            QElapsedTimer r;
            r.start();
            if (!q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))) || !q.next())
                fail(q.lastError().text());
            std::printf("read back %s: %lld rows in %.3fs;%s\n", tabela, q.value(0).toLongLong(), r.nsecsElapsed() / 1e9,
                        qPrintable(anexos()));
        }
    }
    if (qEnvironmentVariableIntValue("ALERTA_JANELA") > 0) {
        // The window itself, opened as the wizard opens it: the longest time its thread went
        // without handling an event while it read what it opens with.
        QElapsedTimer relogio;
        relogio.start();
        double ultimo = 0, maior = 0;
        QTimer volta;
        volta.setInterval(0);
        QObject::connect(&volta, &QTimer::timeout, [&] {
            const double agora = relogio.nsecsElapsed() / 1e9;
            maior = std::max(maior, agora - ultimo);
            ultimo = agora;
        });
        volta.start();
        TfrmImportaErro janela(par, etBeneficiario, tiCSV);
        janela.show();
        const double aberta = relogio.nsecsElapsed() / 1e9;
        volta.stop();
        std::printf("the window: loaded in %.3fs, %s lines, longest gap between two events of its thread %.3fs\n", aberta,
                    qPrintable(janela.lblTotalLinhas()->text()), std::max(maior, aberta - ultimo));
        std::printf("  engine meanwhile:%s\n", qPrintable(anexos()));
    }
    const double primeira = abrirJanela("window's reads right after the import");
    std::printf("  engine meanwhile:%s\n", qPrintable(anexos()));
    double segunda = 0;
    const int leituras = qEnvironmentVariableIsSet("ALERTA_LEITURAS") ? qEnvironmentVariableIntValue("ALERTA_LEITURAS") : 1;
    for (int i = 0; i < leituras; ++i) {
        segunda = abrirJanela("the same reads again");
        std::printf("  engine meanwhile:%s\n", qPrintable(anexos()));
    }

    dmdb = nullptr;
    conn->Disconnect();
    QFile::remove(path);
    kvbench::report(QStringLiteral("alertarejeitadas"), primeira, segunda);
    return 0;
}
