// Import of a 1,000,000-line beneficiary CSV file through the import process the wizard runs,
// on a database that already holds a register of 1,000,000 beneficiaries (with critiques) for
// the operator: the old register's replace is part of the run's transaction and of its time.
// First with the rules off ("importar com erros"), then with the regulator's rules on, which
// replace the register the first run stored. The baseline is the raw insert loop on the engine's
// client library writing the same rows into an empty register.
//
// The second run also pays for the garbage the first left (the old register's deleted rows,
// collected by the engine as the replace walks over them), as every replace of a register that
// an import stored does. BENIMPORT_LINHAS sets the number of lines; BENIMPORT_ASYNC=1 runs both
// databases without synchronous writes, to see the processor's share alone. BENIMPORT_NOVO=1 is
// an operator's first month instead: one run with the rules into a new database, which holds no
// register and opens with the engine's smallest cache. BENIMPORT_CACHE_PADRAO=1 holds the file
// open from before the program's connection on an attachment the program does not know, so that
// the engine keeps its default cache throughout, as before the program sized it.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "GenericoValida.h"
#include "ImportaBeneficiario.h"
#include "KV.Data.Unidac.h"
#include "KV.Patterns.h"
#include "KV.Windows.Application.h"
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
#include <optional>
#include <memory>
#include <string>

namespace {

const int kLinhas = qEnvironmentVariableIntValue("BENIMPORT_LINHAS") > 0 ? qEnvironmentVariableIntValue("BENIMPORT_LINHAS")
                                                                          : int(kvbench::sized(1000000, 2000));
const QString kOperadora = QStringLiteral("005711");

void Exec(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void Gfix(const QString& path, const char* modo)
{
    QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QString::fromLatin1(modo), path,
                                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
}

// The values of line i that the register stores.
struct TLinha
{
    std::string codigo, nome, mae, cpf, endereco;
    int ano, mes, dia;
    char sexo;
};

TLinha Linha(long i)
{
    static const char* const nomes[] = {"JOÃO DA SILVA", "MARIA CONCEIÇÃO", "JOSÉ D'ÁVILA", "ANA LÚCIA", "PEDRO HENRIQUE",
                                        "FRANCISCA ALVES", "LUÍS FERNANDO"};
    TLinha l;
    l.codigo = "B" + std::to_string(1000000 + i);
    // Names carry no digits: a letter suffix tells them apart.
    std::string sufixo;
    for (long v = i; sufixo.size() < 4; v /= 26)
        sufixo += static_cast<char>('A' + v % 26);
    l.nome = std::string(nomes[i % 7]) + " " + sufixo;
    l.mae = std::string(nomes[(i + 3) % 7]) + " MAE";
    l.cpf = kvbench::Cpf(i);
    l.endereco = "RUA DAS FLORES " + std::to_string(i % 500);
    l.ano = 1950 + static_cast<int>(i % 60);
    l.mes = 1 + static_cast<int>(i % 12);
    l.dia = 1 + static_cast<int>(i % 28);
    l.sexo = i % 2 ? '1' : '3';
    return l;
}

// The phases of a run as the window sees them: the replace notifies with no count yet, the
// reading with the lines read so far; what follows the last notification of the reading is the
// commit (and the garbage the engine collects on the way).
class TFases : public IObserver
{
public:
    void Update(TSubject* s) override
    {
        const qint64 agora = FRelogio.nsecsElapsed();
        if (s->SubjectInfo().VarText.isEmpty() || s->SubjectInfo().VarText.startsWith(QLatin1Char('0')))
            FFimSubstituicao = agora;
        else if (s->SubjectInfo().Position < s->SubjectInfo().Max)
            FFimLeitura = agora;
    }
    bool UserCanceled() const override { return false; }
    void Iniciar() { FRelogio.start(); }
    void Imprimir(double total) const
    {
        std::printf("  phases: replace %.1fs, read-check-store %.1fs, commit %.1fs\n", FFimSubstituicao / 1e9,
                    (FFimLeitura - FFimSubstituicao) / 1e9, total - FFimLeitura / 1e9);
    }

private:
    QElapsedTimer FRelogio;
    qint64 FFimSubstituicao = 0;
    qint64 FFimLeitura = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("benimport")));
    const QString ours = kvbench::upgradedDatabase(QStringLiteral("benimport"), QStringLiteral("ours.fdb"));
    const QString raw = dir.filePath(QStringLiteral("raw.fdb"));
    Exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'BENCH')"));
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE) values ('005711', '202401')"));
    Exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values ('005711', "
                        "'RPS', '123456789', 1)"));
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();
    QFile::remove(raw);
    QFile::copy(ours, raw);
    QFile::setPermissions(raw, QFile::ReadOwner | QFile::WriteOwner);

    // The register to replace, with a critique for every tenth beneficiary; filling is set-up,
    // so it skips the synchronous writes, which the measured runs have again.
    const bool novo = qEnvironmentVariableIntValue("BENIMPORT_NOVO") == 1;
    Gfix(ours, "async");
    conn->Connect();
    const double preenchimento = novo ? 0.0 : kvbench::timeIt([&] {
        Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                            "INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, SITUACAO, "
                            "TEMERRO) VALUES (:i, '005711', 'A' || :i, 'ANTIGO ' || :i, LPAD(:i, 11, '0'), '1', 'S'); "
                            "IF (MOD(:i, 10) = 0) THEN INSERT INTO BeneficiarioErro (BENEFICIARIOERROID, BENEFICIARIOID, "
                            "ERROID, TIPOALERTA) VALUES (:i / 10, :i, '0101', 'Erro'); i = i + 1; END END")
                 .arg(kLinhas));
    });
    conn->Disconnect();
    // BENIMPORT_ASYNC=1 leaves both databases without synchronous writes, to see the processor's
    // share alone (a profile); a database made by the program writes synchronously.
    const bool assincrono = qEnvironmentVariableIntValue("BENIMPORT_ASYNC") == 1;
    Gfix(ours, assincrono ? "async" : "sync");
    Gfix(raw, assincrono ? "async" : "sync");
    if (novo)
        std::printf("new database: no register\n");
    else
        std::printf("old register: %d beneficiaries, %d critiques in %.1fs\n", kLinhas, kLinhas / 10, preenchimento);

    QFile csv(dir.filePath(QStringLiteral("beneficiarios.csv")));
    csv.open(QIODevice::WriteOnly);
    for (long i = 0; i < kLinhas; ++i) {
        const TLinha l = Linha(i);
        char data[11];
        std::snprintf(data, sizeof data, "%02d/%02d/%04d", l.dia, l.mes, l.ano);
        // cco;cpf;dn;pis;cns;nome;sexo;nascimento;mae;endereco;numero;complemento;bairro;municipio;
        // residencia;cep;tipo;exterior;codigo;relacao;titular;adesao;reativacao;cancelamento;motivo;
        // rps;origem;scpa;cobertura;itens;cnpj;cei;caepf;situacao
        const std::string linha = ";" + l.cpf + ";;;;" + l.nome + ";" + l.sexo + ";" + data + ";" + l.mae + ";"
                                  + l.endereco + ";10;;CENTRO;3550308;3550308;01001000;1;0;" + l.codigo
                                  + ";1;;05/01/2024;;;;123456789;;;0;0;;;;1\r\n";
        csv.write(linha.data(), static_cast<qint64>(linha.size()));
    }
    csv.close();

    const TParTrabalho par{kOperadora, QStringLiteral("202401")};
    TGenericoValida::Registrar();

    // Baseline: the same rows and values, through the raw loop.
    const char* sql =
        "insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, CPF, NOME, ID_SEXO, DATA_NASCIMENTO, "
        "NOME_MAE_BENEFICIARIO, ENDERECO, NUMERO_ENDERECO, BAIRRO, ID_MUNICIPIO, ID_MUNICIPIO_RESIDENCIA, CEP, "
        "TIPO_ENDERECO, RESIDE_EXTERIOR, ID_BENEFICIARIO, ID_RELACAO_DEPENDENCIA, DATA_ADESAO, RPS, COBERTURA_PARCIAL, "
        "ITENS_EXCLUIDO_COBERTURA, SITUACAO, TEMERRO) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    long long paginasBaseline = -1;
    const double cpuAntesBaseline = kvbench::cpuSeconds();
    // The raw loop's engine gets the page cache the program gives the register's database for
    // the file it imports.
    const QByteArray configuracao = TKVEmbeddedEngine::Configuracao(ours, QFileInfo(csv.fileName()).size());
    std::printf("engine configuration: %s\n", configuracao.constData());
    const double baseline = kvbench::timeIt([&] {
        kvbench::RawInsert w(raw, configuracao);
        const bool ok = w.run(sql, kLinhas, [&](kvbench::RawInsert& r, long i) {
            const TLinha l = Linha(i);
            const auto t = [&](int c, const std::string& s) { r.setText(c, s.data(), static_cast<int>(s.size())); };
            r.setInt(0, i + 1);
            r.setText(1, "005711", 6);
            t(2, l.cpf);
            t(3, l.nome);
            r.setText(4, &l.sexo, 1);
            r.setDate(5, l.ano, l.mes, l.dia);
            t(6, l.mae);
            t(7, l.endereco);
            r.setText(8, "10", 2);
            r.setText(9, "CENTRO", 6);
            r.setInt(10, 355030);
            r.setInt(11, 355030);
            r.setText(12, "01001000", 8);
            r.setText(13, "1", 1);
            r.setText(14, "0", 1);
            t(15, l.codigo);
            r.setInt(16, 1);
            r.setDate(17, 2024, 1, 5);
            r.setText(18, "123456789", 9);
            r.setText(19, "0", 1);
            r.setText(20, "0", 1);
            r.setText(21, "1", 1);
            r.setText(22, "S", 1);
        });
        if (!ok) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(w.error()));
            std::exit(1);
        }
        paginasBaseline = w.pageWrites();
    });
    const double cpuBaseline = kvbench::cpuSeconds() - cpuAntesBaseline;

    std::optional<kvbench::CacheRetido> retido;
    if (qEnvironmentVariableIntValue("BENIMPORT_CACHE_PADRAO") == 1)
        retido.emplace(ours);
    kvbench::connectDefault(ours);
    const auto cache = [](const char* quando) {
        std::printf("engine cache %s: %lld pages\n", quando,
                    static_cast<long long>(TKVDBConnection::GetInstance()->GetConnection()->PaginasEmCache()));
    };
    cache("at the opening");
    auto dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    dmdb = dm.get();
    // Processor seconds and pages written of the last run.
    double cpu = 0;
    long long paginas = 0;
    const auto importar = [&](bool regras) {
        int importados = 0, rejeitados = 0;
        bool resultado = false;
        TFases fases;
        const long long paginasAntes = kvbench::pageWrites();
        const double cpuAntes = kvbench::cpuSeconds();
        const double tempo = kvbench::timeIt([&] {
            TImportaBeneficiario p(par);
            p.AddObserver(&fases);
            fases.Iniciar();
            p.FImportarComErro = !regras;
            resultado = p.Execute(csv.fileName());
            importados = p.QtdImportados();
            rejeitados = p.QtdRejeitados();
            if (!resultado)
                std::printf("  %s\n", qPrintable(p.MensagemErro()));
        });
        cpu = kvbench::cpuSeconds() - cpuAntes;
        paginas = kvbench::pageWrites() - paginasAntes;
        std::printf("rules %s: lines %d, imported %d, rejected %d, result %d, %.1fs, cpu %.1fs, pages written %lld\n",
                    regras ? "on" : "off", kLinhas, importados, rejeitados, resultado ? 1 : 0, tempo, cpu, paginas);
        fases.Imprimir(tempo);
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        q.exec(QStringLiteral("select first 5 ERROID, count(*), max(CONTEUDOCAMPO) from ImportaCritica group by ERROID "
                              "order by 2 desc"));
        while (q.next())
            std::printf("  critique %s: %d (%s)\n", qPrintable(q.value(0).toString()), q.value(1).toInt(),
                        qPrintable(q.value(2).toString()));
        return tempo;
    };
    const double semRegras = novo ? 0.0 : importar(false);
    const double comRegras = importar(true);
    cache("after the runs");
    const double cpuComRegras = cpu;
    const long long paginasComRegras = paginas;
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    retido.reset();
    QFile::remove(ours);
    QFile::remove(raw);
    QFile::remove(csv.fileName());
    const auto linha = [&](double nosso, const char* regras) {
        std::printf("benimport ratio=%.3f ours=%.3fs baseline=%.3fs peak_rss=%.0fMB rules=%s\n", nosso / baseline, nosso,
                    baseline, kvbench::peakRssMb(), regras);
    };
    std::printf("raw: %.1fs, cpu %.1fs, pages written %lld\n", baseline, cpuBaseline, paginasBaseline);
    std::printf("benimportpages import=%lld raw=%lld\n", paginasComRegras, paginasBaseline);
    std::printf("benimportcpu ratio=%.3f ours=%.3fs baseline=%.3fs peak_rss=%.0fMB\n", cpuComRegras / cpuBaseline,
                cpuComRegras, cpuBaseline, kvbench::peakRssMb());
    if (!novo)
        linha(semRegras, "off");
    linha(comRegras, "on");
    std::fflush(stdout);
    return 0;
}
