// Hostile files through the program's own importers (movements, beneficiaries, plans), each run
// on the same database: lines over the line bound (65,537 characters each); a quote that never
// closes followed by lines of 1,000 characters; lines of 1,000 characters that each open a quote
// and keep an open one open (a";"...). Every line is rejected. Each run prints
// its time, the database's growth per rejected line and the peak memory; the baseline is the
// time of reading the file through the importers' reader alone. REJEITADAS_LONGAS and
// REJEITADAS_CURTAS set the numbers of lines (full size: 100,000 and 1,000,000, 6.5 GB and 1 GB
// of files: mind the disk); REJEITADAS_CASOS (a comma list of longlines, openquote, strayquotes)
// runs only those files. REJEITADAS_CACHE_PADRAO=1 holds the file open from before the
// program's first import on an attachment the program does not know, so that the engine keeps the
// cache it had, whatever the imports ask for. The files are removed at the end.
#include "BenchSupport.h"

#include "GenericoValida.h"
#include "ImportaBeneficiario.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaPlano.h"
#include "KV.Data.Unidac.h"
#include "KV.Patterns.h"
#include "KV.TextFile.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <optional>
#include <memory>

namespace {

long Tamanho(const char* variavel, long cheio, long pequeno)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : kvbench::sized(cheio, pequeno);
}

void Exec(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void Escrever(const QString& nome, const QByteArray& primeira, const QByteArray& linha, long linhas)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(nome));
        std::exit(1);
    }
    f.write(primeira);
    for (long i = 0; i < linhas; ++i)
        f.write(linha);
}

double LerSo(const QString& nome)
{
    return kvbench::timeIt([&] {
        TKVLeitorCSV leitor;
        if (!leitor.Abrir(nome))
            std::exit(1);
        TKVLinhaCSV l;
        long n = 0;
        while (leitor.Proxima(l))
            ++n;
        std::printf("  reader alone: %ld records\n", n);
    });
}

// The time of each step the run names (its phases), in the order they came.
class TFases : public IObserver
{
public:
    TFases() { FRelogio.start(); }
    void Update(TSubject* s) override { Marcar(s->SubjectInfo().Fase); }
    void UpdateFase(TSubject* s) override { Marcar(s->SubjectInfo().Fase); }
    bool UserCanceled() const override { return false; }
    void Imprimir()
    {
        Marcar(QStringLiteral("(fim)"));
        QString texto;
        for (int i = 0; i + 1 < FMarcas.size(); ++i)
            texto += QStringLiteral("%1 %2s; ").arg(FMarcas[i].first.isEmpty() ? QStringLiteral("(início)") : FMarcas[i].first).arg((FMarcas[i + 1].second - FMarcas[i].second) / 1e9, 0, 'f', 1);
        std::printf("    phases: %s\n", qUtf8Printable(texto));
    }

private:
    void Marcar(QString fase)
    {
        // "Removendo os registros anteriores: 840.000" is the step of "Removendo os registros anteriores".
        fase = fase.section(QStringLiteral(": "), 0, 0);
        if (FMarcas.isEmpty() || FMarcas.last().first != fase)
            FMarcas.append({fase, FRelogio.nsecsElapsed()});
    }
    QElapsedTimer FRelogio;
    QList<std::pair<QString, qint64>> FMarcas;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("rejeitadas")));
    const QString banco = kvbench::upgradedDatabase(QStringLiteral("rejeitadas"), QStringLiteral("ours.fdb"));
    Exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'BENCH')"));
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE) values ('005711', '202401')"));
    // REJEITADAS_ASYNC=1: the database without synchronous writes, to see the processor's share.
    if (qEnvironmentVariableIntValue("REJEITADAS_ASYNC") == 1) {
        TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
        conn->Disconnect();
        QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QStringLiteral("async"), banco,
                                                            QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        conn->Connect();
    }
    std::optional<kvbench::CacheRetido> retido;
    if (qEnvironmentVariableIntValue("REJEITADAS_CACHE_PADRAO") == 1)
        retido.emplace(banco);
    auto dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    dmdb = dm.get();
    TGenericoValida::Registrar();
    const TParTrabalho par{QStringLiteral("005711"), QStringLiteral("202401")};

    const long longas = Tamanho("REJEITADAS_LONGAS", 100000, 20);
    const long curtas = Tamanho("REJEITADAS_CURTAS", 1000000, 200);
    const QString arquivoLongas = dir.filePath(QStringLiteral("longas.csv"));
    const QString arquivoAspas = dir.filePath(QStringLiteral("aspas.csv"));
    const QString arquivoSoltas = dir.filePath(QStringLiteral("soltas.csv"));
    Escrever(arquivoLongas, {}, QByteArray(TKVTextFile::MaxLineLength + 1, '1') + "\n", longas);
    Escrever(arquivoAspas, "1;\"ABERTA\n", "1;" + QByteArray(997, 'B') + "\n", curtas);
    Escrever(arquivoSoltas, {}, "a\";\"" + QByteArray(995, 'B') + "\n", curtas);

    double pior = 0;
    double leitura = 0;
    const struct
    {
        const char* nome;
        QString arquivo;
    } arquivos[] = {{"longlines", arquivoLongas}, {"openquote", arquivoAspas}, {"strayquotes", arquivoSoltas}};
    // REJEITADAS_CASOS=openquote,strayquotes runs only the files named.
    const QStringList casos = qEnvironmentVariable("REJEITADAS_CASOS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const auto& a : arquivos) {
        if (!casos.isEmpty() && !casos.contains(QLatin1String(a.nome)))
            continue;
        const double lido = LerSo(a.arquivo);
        leitura += lido;
        std::printf("%s: %.0f MB, read in %.1fs\n", a.nome, QFileInfo(a.arquivo).size() / 1e6, lido);
        const struct
        {
            const char* nome;
            std::function<std::pair<bool, int>(TFases&)> executar;
        } importacoes[] = {
            {"movements",
             [&](TFases& f) {
                 TImportaMovimentoCSV p(par);
                 p.AddObserver(&f);
                 const bool ok = p.Executar(a.arquivo);
                 return std::pair{ok, p.QtdRejeitados()};
             }},
            {"beneficiaries",
             [&](TFases& f) {
                 TImportaBeneficiario p(par);
                 p.AddObserver(&f);
                 p.FImportarComErro = true;
                 const bool ok = p.Execute(a.arquivo);
                 return std::pair{ok, p.QtdRejeitados()};
             }},
            {"plans",
             [&](TFases& f) {
                 TImportaPlano p(par);
                 p.AddObserver(&f);
                 const bool ok = p.Execute(a.arquivo);
                 return std::pair{ok, p.QtdRejeitados()};
             }},
        };
        for (const auto& imp : importacoes) {
            const qint64 antes = QFileInfo(banco).size();
            std::pair<bool, int> r;
            TFases fases;
            const double t = kvbench::timeIt([&] { r = imp.executar(fases); });
            pior = std::max(pior, t);
            const qint64 depois = QFileInfo(banco).size();
            std::printf("  %s: %.1fs, %d rejected, database +%.1f MB (%.0f bytes a rejected line), peak %.0f MB, "
                        "cache %lld pages\n",
                        imp.nome, t, r.second, (depois - antes) / 1e6,
                        r.second > 0 ? double(depois - antes) / r.second : 0.0, kvbench::peakRssMb(),
                        static_cast<long long>(TKVDBConnection::GetInstance()->GetConnection()->PaginasEmCache()));
            fases.Imprimir();
        }
    }
    QFile::remove(arquivoLongas);
    QFile::remove(arquivoAspas);
    QFile::remove(arquivoSoltas);
    dmdb = nullptr;
    dm.reset();
    retido.reset();
    kvbench::report(QStringLiteral("rejeitadas"), pior, leitura);
    return 0;
}
