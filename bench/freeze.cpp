// How long the window goes without news during the two runs that touch a million rows at once:
// the movement validation of a competence of 1,000,000 movements (its first seconds: the reset
// of the earlier critiques and marks comes first) and the delete of a register of 1,000,000
// beneficiaries with their critiques. Ours is the longest gap between two notifications (the
// start and the end count as one, so the delete's final commit is a gap too); the baseline is
// one chunk of 20,000 rows of the same statement, timed alone and rolled back. The closing line
// reports the run whose gap is the larger multiple of its chunk.
//
// Then a line "freezegaps repaint=S still=S": a beneficiary import of as many lines run as the
// windows run it, a job on its own attachment, while the window's thread turns its event loop:
// the longest time that thread went without processing an event, and the longest time the
// progress it would show (position, phase, count) stood still.
#include "BenchImportacao.h"
#include "BenchSupport.h"
#include "RawInsert.h"

#include "Beneficiario.Entity.h"
#include "ImportaBeneficiario.h"
#include "KV.ObservadorTarefa.h"
#include "KV.Tarefa.h"
#include "KV.Data.Unidac.h"
#include "KV.Patterns.h"
#include "KV.Windows.Application.h"
#include "ValidaMovimento.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// FREEZE_ROWS=N runs it at another size (rows of each table; critiques a fifth of it).
long tamanho(long full, long small)
{
    const long pedido = qEnvironmentVariableIntValue("FREEZE_ROWS");
    return pedido > 0 ? std::max(1L, pedido * small / 2000) : kvbench::sized(full, small);
}
const long kMovimentos = tamanho(1000000, 2000);
const long kBeneficiarios = tamanho(1000000, 2000);
const long kCriticas = tamanho(200000, 400);
// The validation is followed this long, then cancelled: its first notifications are the point.
constexpr double kSegundosValidacao = 5.0;
const char* const kOperadora = kvbench::kOperadoraImportacao;
const char* const kTrimestre = kvbench::kTrimestreImportacao;

void fail(const QString& what)
{
    std::fprintf(stderr, "freeze: %s\n", qPrintable(what));
    std::exit(1);
}

using kvbench::letterName;
using kvbench::zeros;

void fillMovements(const QString& path)
{
    kvbench::RawInsert raw(path);
    const char* sql = "insert into Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, "
                      "ID_TIPO_MOVIMENTO, NOME, NOME_MAE_BENEFICIARIO, DATA_NASCIMENTO, ID_SEXO, CPF, TIPO_ENDERECO, "
                      "ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, ID_MUNICIPIO, ID_RELACAO_DEPENDENCIA, RESIDE_EXTERIOR, "
                      "DATA_ADESAO, COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, RPS) values "
                      "(?, ?, ?, ?, '1', ?, 'MAE DO MOVIMENTO', ?, ?, ?, '1', 'AVENIDA CENTRAL', '42', 'JARDIM', "
                      "'20040020', 330455, 1, '0', ?, '0', '0', '123456789')";
    const bool ok = raw.run(sql, kMovimentos, [](kvbench::RawInsert& r, long i) {
        const QByteArray codigo = "N" + zeros(i, 9);
        const QByteArray nome = letterName("MOVIMENTO ", i % 100000);
        const std::string cpf = kvbench::Cpf(i);
        int f = 0;
        r.setInt(f++, i + 1);
        r.setText(f++, kOperadora, 6);
        r.setText(f++, kTrimestre, 6);
        r.setText(f++, codigo.data(), int(codigo.size()));
        r.setText(f++, nome.data(), int(nome.size()));
        r.setDate(f++, 1970 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28));
        r.setText(f++, i % 2 ? "1" : "3", 1);
        r.setText(f++, cpf.data(), 11);
        r.setDate(f++, 2016, 1 + int(i % 12), 1);
    });
    if (!ok)
        fail(raw.error());
}

void fillRegister(const QString& path)
{
    kvbench::fillImportRegister(path, kBeneficiarios, kMovimentos);
    kvbench::RawInsert erros(path);
    const bool ok = erros.run("insert into BeneficiarioErro (BENEFICIARIOERROID, BENEFICIARIOID, ERROID, CONTEUDOCAMPO) "
                   "values (?, ?, '0101', 'X')",
                   kCriticas, [](kvbench::RawInsert& r, long i) {
                       r.setInt(0, i + 1);
                       r.setInt(1, (i * 5) % kBeneficiarios + 1);
                   });
    if (!ok)
        fail(erros.error());
}

// One chunk of the statement, on the default connection, undone afterwards.
double chunk(const QString& sql)
{
    QSqlDatabase db = TKVDBConnection::GetInstance()->GetConnection()->Database();
    if (!db.transaction())
        fail(db.lastError().text());
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(q.lastError().text());
    q.addBindValue(QString::fromLatin1(kOperadora));
    if (sql.contains(QLatin1String("ID_TRIMESTRE")))
        q.addBindValue(QString::fromLatin1(kTrimestre));
    const double t = kvbench::timeIt([&] {
        if (!q.exec())
            fail(q.lastError().text());
    });
    q.finish();
    db.rollback();
    return t;
}

// The moments of a run's notifications; it asks the run to stop once the time is up.
class TRelogio : public IObserver
{
public:
    explicit TRelogio(double limite = -1) : m_limite(limite) { m_t.start(); }
    void Update(TSubject*) override { m_momentos.push_back(m_t.nsecsElapsed() / 1e9); }
    bool UserCanceled() const override { return m_limite > 0 && m_t.nsecsElapsed() / 1e9 > m_limite; }
    void Marcar() { m_momentos.push_back(m_t.nsecsElapsed() / 1e9); }
    // The time from the last notification to the end (for the delete: its commit).
    double Final(double fim) const { return fim - (m_momentos.empty() ? 0 : m_momentos.back()); }
    // The longest gap, the start and the end included.
    double MaiorIntervalo(double fim) const
    {
        double anterior = 0, maior = 0;
        for (double m : m_momentos) {
            maior = std::max(maior, m - anterior);
            anterior = m;
        }
        return std::max(maior, fim - anterior);
    }
    double Agora() const { return m_t.nsecsElapsed() / 1e9; }
    // The gaps in order, two decimals each.
    QByteArray Intervalos() const
    {
        QByteArray out;
        double anterior = 0;
        for (double m : m_momentos) {
            out += QByteArray::number(m - anterior, 'f', 2) + ' ';
            anterior = m;
        }
        return out;
    }
    size_t Quantos() const { return m_momentos.size(); }
    double Primeiro() const { return m_momentos.empty() ? -1 : m_momentos.front(); }

private:
    QElapsedTimer m_t;
    std::vector<double> m_momentos;
    double m_limite;
};

// The import run as the job while this thread turns its event loop; the two longest gaps.
void freezeGaps(const TParTrabalho& par, const QString& arquivo)
{
    TImportaBeneficiario importacao(par);
    importacao.FImportarComErro = true;
    TKVObservadorTarefa visto;
    importacao.AddObserver(&visto);
    bool ok = false;
    QString erro;
    TKVTarefa tarefa(TKVTarefa::NoAnexo(
        [&](TKVTarefa::TExecucao&) {
            try {
                ok = importacao.Execute(arquivo);
                if (!ok)
                    erro = importacao.MensagemErro();
            } catch (const EKVException& e) {
                erro = e.message();
            }
        },
        QFileInfo(arquivo).size()));
    QEventLoop laco;
    QElapsedTimer relogio;
    relogio.start();
    double ultimoEvento = 0, maiorEvento = 0, ultimaMudanca = 0, maiorParado = 0;
    QString mostrado;
    QTimer volta;
    volta.setInterval(0);
    // Where the longest ones were: what the window showed as they began.
    QString ondeEvento, ondeParado;
    QStringList longas;   // the gaps of more than a tenth of a second
    QStringList paradas;  // the stills of more than two seconds
    // A stretch that ends now: the longest one and where it began, and each past its limit.
    const auto anotar = [](double agora, double desde, double limite, const char* onde, const QString& visto,
                           QStringList& lista, double& maior, QString& ondeMaior) {
        const double duracao = agora - desde;
        if (duracao > limite && lista.size() < 20)
            lista += QStringLiteral(" %1s at %2s %3 \"%4\";").arg(duracao, 0, 'f', 2).arg(desde, 0, 'f', 2).arg(onde, visto);
        if (duracao > maior) {
            maior = duracao;
            ondeMaior = QStringLiteral("at %1s %2 \"%3\"").arg(desde, 0, 'f', 2).arg(onde, visto);
        }
    };
    QObject::connect(&volta, &QTimer::timeout, [&] {
        const double agora = relogio.nsecsElapsed() / 1e9;
        anotar(agora, ultimoEvento, 0.1, "after", mostrado, longas, maiorEvento, ondeEvento);
        ultimoEvento = agora;
        const TSubjectInfo info = visto.Info();
        const QString texto = QString::number(info.Position) + QLatin1Char('|') + info.Fase + QLatin1Char('|') + info.VarText;
        if (texto != mostrado) {
            anotar(agora, ultimaMudanca, 2, "on", mostrado, paradas, maiorParado, ondeParado);
            mostrado = texto;
            ultimaMudanca = agora;
        }
    });
    volta.start();
    tarefa.Iniciar(&laco, [&laco](const TKVTarefa::TFim&) { laco.quit(); });
    laco.exec();
    volta.stop();
    const double fim = relogio.nsecsElapsed() / 1e9;
    if (fim - ultimoEvento > maiorEvento) {
        maiorEvento = fim - ultimoEvento;
        ondeEvento = QStringLiteral("at the end");
    }
    if (fim - ultimaMudanca > maiorParado) {
        maiorParado = fim - ultimaMudanca;
        ondeParado = QStringLiteral("at %1s on \"%2\" until the end").arg(ultimaMudanca, 0, 'f', 2).arg(mostrado);
    }
    if (!ok)
        fail(QStringLiteral("import as a job: ") + erro);
    std::printf("import as a job: %d lines in %.3fs\n", importacao.QtdImportados(), fim);
    std::printf("  longest gap of the window's thread %s; longest still %s\n", qPrintable(ondeEvento),
                qPrintable(ondeParado));
    if (!longas.isEmpty())
        std::printf("  gaps over 0.1s:%s\n", qPrintable(longas.join(QString())));
    if (!paradas.isEmpty())
        std::printf("  stills over 2s:%s\n", qPrintable(paradas.join(QString())));
    std::printf("freezegaps repaint=%.3f still=%.3f\n", maiorEvento, maiorParado);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QString path = kvbench::upgradedDatabase(QStringLiteral("freeze"), QStringLiteral("freeze.fdb"));
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();

    QString error;
    if (!kvbench::executeStatements(path, kvbench::importPairStatements(), &error))
        fail(error);
    std::printf("filling %ld movements, %ld beneficiaries and %ld critiques...\n", kMovimentos, kBeneficiarios,
                kCriticas);
    std::fflush(stdout);
    fillMovements(path);
    fillRegister(path);
    conn->Connect();
    const TParTrabalho par{QString::fromLatin1(kOperadora), QString::fromLatin1(kTrimestre)};
    Tdmdb dm;
    dm.ConfigurarCopiaConexaoDBConnection();
    dmdb = &dm;

    // Validation: the reset of the competence's marks is its first long statement.
    const double loteValidacao = chunk(QStringLiteral("update Movimento set TemErro = 'N' where ID_OPERADORA = ? and "
                                                      "ID_TRIMESTRE = ? and TemErro is distinct from 'N' ROWS 20000"));
    TRelogio validacao(kSegundosValidacao);
    TValidaMovimento valida(par);
    valida.Inclusao = true;
    valida.AddObserver(&validacao);
    valida.Validar();
    const double fimValidacao = validacao.Agora();
    const double gapValidacao = validacao.MaiorIntervalo(fimValidacao);
    std::printf("validation: %zu notifications in %.3fs, first after %.3fs, longest gap %.3fs, one chunk %.3fs\n",
                validacao.Quantos(), fimValidacao, validacao.Primeiro(), gapValidacao, loteValidacao);

    // The whole register with its critiques.
    const double loteExclusao = chunk(QStringLiteral("delete from Beneficiario where id_operadora = ? ROWS 20000"));
    TRelogio exclusao;
    int lotes = 0;
    const bool ok = TBeneficiarioDAL(par).DeleteAllOperadora(QString::fromLatin1(kOperadora), [&](qint64) {
        exclusao.Marcar();
        ++lotes;
        return true;
    });
    const double fimExclusao = exclusao.Agora();
    const double gapExclusao = exclusao.MaiorIntervalo(fimExclusao);
    QSqlQuery resto(conn->Database());
    resto.exec(QStringLiteral("select (select count(*) from Beneficiario) + (select count(*) from BeneficiarioErro) "
                              "from rdb$database"));
    const long sobra = resto.next() ? resto.value(0).toLongLong() : -1;
    std::printf("register delete: %s, %d notifications in %.3fs, longest gap %.3fs, one chunk %.3fs, rows left %ld\n",
                ok ? "done" : "cancelled", lotes, fimExclusao, gapExclusao, loteExclusao, sobra);
    std::printf("  gaps between chunks: %s; from the last chunk to the end (the commit): %.2fs\n",
                exclusao.Intervalos().constData(), exclusao.Final(fimExclusao));

    const QString csv = path + QStringLiteral(".csv");
    kvbench::writeBeneficiaryFile(csv, kBeneficiarios, 2 * kMovimentos, "01/02/1980");
    freezeGaps(par, csv);
    QFile::remove(csv);

    dmdb = nullptr;
    conn->Disconnect();
    QFile::remove(path);
    const bool validacaoPior = gapValidacao / loteValidacao >= gapExclusao / loteExclusao;
    kvbench::report(QStringLiteral("freeze"), validacaoPior ? gapValidacao : gapExclusao,
                    validacaoPior ? loteValidacao : loteExclusao);
    return 0;
}
