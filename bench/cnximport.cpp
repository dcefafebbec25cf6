// Import of a conference file of 1,000,000 beneficiaries, against the raw insert loop on the
// engine's client library writing the same rows. Beside its line it prints the pages each side
// wrote (MON$IO_STATS); CNXIMPORT_BENEFICIARIOS sets the number of beneficiaries.
// CNXIMPORT_CACHE_PADRAO=1 holds the file open from before the program's connection on an
// attachment the program does not know, so that the engine keeps its default cache throughout;
// CNXIMPORT_CACHE=N does the same with a cache of N pages.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "ImportaSIBConferencia.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Patterns.h"
#include "KV.Structs.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// An unset, non-numeric or non-positive variable reads as 0 or less and falls back to sized. A
// positive count wins even under BENCH_TINY=1.
const long kBeneficiarios = qEnvironmentVariableIntValue("CNXIMPORT_BENEFICIARIOS") > 0
                                ? qEnvironmentVariableIntValue("CNXIMPORT_BENEFICIARIOS")
                                : kvbench::sized(1000000, 2000);

// The values of beneficiary i.
struct TBen
{
    // Everything derives from i alone, so the file writer and the raw loop can each rebuild
    // beneficiary i and get equal values. For i = 0: cco "000000000001", nome "JOAO DA SILVA 0",
    // mae "ANA LUCIA MAE", codigo "B1000000", born 1950-01-01, inactive.
    explicit TBen(long i)
    {
        static const char* const nomes[] = {"JOAO DA SILVA", "MARIA CONCEICAO", "JOSE DAVILA", "ANA LUCIA",
                                            "PEDRO HENRIQUE", "FRANCISCA ALVES", "LUIS FERNANDO"};
        char b[32];
        std::snprintf(b, sizeof b, "%012ld", i + 1);
        cco = b;
        char t[64];
        std::snprintf(t, sizeof t, "%s %ld", nomes[i % 7], i);
        nome = t;
        std::snprintf(t, sizeof t, "%s MAE", nomes[(i + 3) % 7]);
        mae = t;
        cpf = kvbench::Cpf(i);
        std::snprintf(t, sizeof t, "B%ld", 1000000 + i);
        codigo = t;
        ano = 1950 + static_cast<int>(i % 60);
        mes = 1 + static_cast<int>(i % 12);
        // Days stop at 28, so that each year and month combination gives a real date.
        dia = 1 + static_cast<int>(i % 28);
        // One in ten is inactive: i = 0, 10, 20 and so on.
        ativo = i % 10 != 0;
    }
    std::string cco, nome, mae, cpf, codigo;
    int ano, mes, dia;
    bool ativo;
};

// The time of each step the import shows (its Fase), printed when it ends.
class TFases : public IObserver
{
public:
    TFases() { FRelogio.start(); }
    void Update(TSubject*) override {}
    bool UserCanceled() const override { return false; }
    // Closes the running phase before its name is replaced, so the elapsed time goes to the phase
    // that has just ended.
    void UpdateFase(TSubject* s) override
    {
        Fechar();
        FAtual = s->SubjectInfo().Fase;
    }
    // The last phase has no successor to close it, so it is closed here. Call it once: FAtual
    // stays set, and a second call would add another entry for that phase.
    void Imprimir()
    {
        Fechar();
        std::printf("  phases:%s\n", FTexto.c_str());
    }

private:
    // Adds the time since FInicio to the text under the current phase's name and restarts the
    // interval. Before the first phase FAtual is empty, so that stretch is dropped. Milliseconds
    // are cut, not rounded: 1,999,999 ns prints as 1ms.
    void Fechar()
    {
        const qint64 agora = FRelogio.nsecsElapsed();
        if (!FAtual.isEmpty())
            FTexto += " \"" + FAtual.toStdString() + "\" " + std::to_string((agora - FInicio) / 1000000) + "ms;";
        FInicio = agora;
    }
    QElapsedTimer FRelogio;
    qint64 FInicio = 0;
    QString FAtual;
    std::string FTexto;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("cnximport")));
    const QString ours = dir.filePath(QStringLiteral("ours.fdb"));
    const QString raw = dir.filePath(QStringLiteral("raw.fdb"));
    // QFile::copy does not overwrite, so a raw.fdb left by an earlier run would make the copy
    // below fail.
    QFile::remove(ours);
    QFile::remove(raw);
    if (!KVDBTemplate::CreateDatabaseFile(ours))
        return 1;
    kvbench::connectDefault(ours);
    Tdmdb().DatabaseUpdate();
    // The engine must let go of the file before it is copied, so that raw starts from the same
    // complete, upgraded and empty schema as ours.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QFile::copy(ours, raw);
    // The copy takes over the source's permissions; the raw side needs to write to it.
    QFile::setPermissions(raw, QFile::ReadOwner | QFile::WriteOwner);

    QFile cnx(dir.filePath(QStringLiteral("conferencia.cnx")));
    cnx.open(QIODevice::WriteOnly);
    cnx.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mensagemSIB>\n<mensagem>\n<ansParaOperadora>\n"
              "<conferencia>\n");
    for (long i = 0; i < kBeneficiarios; ++i) {
        const TBen b(i);
        // Ten characters and the terminator, as in "1950-01-01".
        char data[11];
        std::snprintf(data, sizeof data, "%04d-%02d-%02d", b.ano, b.mes, b.dia);
        std::string s;
        s.reserve(700);
        // Appends one element, such as <numero>10</numero>, to the record. The value is not
        // escaped, so it must hold no markup characters; the generated ones have just letters,
        // digits, spaces and hyphens.
        const auto e = [&s](const char* nome, const std::string& v) {
            s += '<';
            s += nome;
            s += '>';
            s += v;
            s += "</";
            s += nome;
            s += ">\n";
        };
        s += "<beneficiario cco=\"";
        s += b.cco;
        s += b.ativo ? "\" situacao=\"ATIVO\">\n<identificacao>\n" : "\" situacao=\"INATIVO\">\n<identificacao>\n";
        e("cpf", b.cpf);
        e("nome", b.nome);
        // Odd i gives "1" and even i "3", the same rule as in the raw loop. The address, plan and
        // contract values are also repeated there and must change on both sides together.
        e("sexo", i % 2 ? "1" : "3");
        e("dataNascimento", data);
        e("nomeMae", b.mae);
        s += "</identificacao>\n<endereco>\n";
        e("logradouro", "RUA DAS FLORES");
        e("numero", "10");
        e("bairro", "CENTRO");
        e("codigoMunicipio", "355030");
        e("cep", "01001000");
        s += "</endereco>\n<vinculo>\n";
        e("codigoBeneficiario", b.codigo);
        e("dataContratacao", "2020-01-01");
        e("numeroPlanoANS", "123456789");
        s += "</vinculo>\n</beneficiario>\n";
        cnx.write(s.data(), static_cast<qint64>(s.size()));
    }
    cnx.write("</conferencia>\n</ansParaOperadora>\n</mensagem>\n</mensagemSIB>\n");
    cnx.close();
    std::printf("file %.0f MB\n", QFile(cnx.fileName()).size() / 1048576.0);

    // The 18 placeholders are bound by position, 0 to 17, in the callback below; a column added or
    // moved here shifts those indexes.
    const char* sql =
        "insert into Beneficiario_ANS (BENEFICIARIOID, ID_OPERADORA, CCO, SITUACAO, CPF, NOME, ID_SEXO, DATA_NASCIMENTO, "
        "NOME_MAE_BENEFICIARIO, ENDERECO, NUMERO_ENDERECO, BAIRRO, ID_MUNICIPIO, CEP, ID_BENEFICIARIO, DATA_ADESAO, RPS, "
        "TEMERRO) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    long long paginasRaw = -1;
    const double cpuAntesRaw = kvbench::cpuSeconds();
    const double baseline = kvbench::timeIt([&] {
        // The inserter is created and destroyed inside the timed function, so opening and closing
        // it count towards the baseline.
        kvbench::RawInsert w(raw);
        const bool ok = w.run(sql, kBeneficiarios, [&](kvbench::RawInsert& r, long i) {
            const TBen b(i);
            const auto t = [&](int c, const std::string& s) { r.setText(c, s.data(), static_cast<int>(s.size())); };
            // Ids start at 1, while i starts at 0.
            r.setInt(0, i + 1);
            r.setText(1, "005711", 6);
            t(2, b.cco);
            r.setText(3, b.ativo ? "1" : "3", 1);
            t(4, b.cpf);
            t(5, b.nome);
            r.setText(6, i % 2 ? "1" : "3", 1);
            r.setDate(7, b.ano, b.mes, b.dia);
            t(8, b.mae);
            r.setText(9, "RUA DAS FLORES", 14);
            r.setText(10, "10", 2);
            r.setText(11, "CENTRO", 6);
            r.setInt(12, 355030);
            r.setText(13, "01001000", 8);
            t(14, b.codigo);
            r.setDate(15, 2020, 1, 1);
            r.setText(16, "123456789", 9);
            r.setText(17, "S", 1);
        });
        if (!ok) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(w.error()));
            std::exit(1);
        }
        // Read while w still exists, since the counter is asked of the inserter itself.
        paginasRaw = w.pageWrites();
    });
    const double cpuRaw = kvbench::cpuSeconds() - cpuAntesRaw;

    // Stays empty unless a variable asks for it. It must be filled before connectDefault below,
    // because the first attachment decides the cache. When both variables are set, a positive
    // CNXIMPORT_CACHE gives the size.
    std::optional<kvbench::CacheRetido> retido;
    const int cacheFixo = qEnvironmentVariableIntValue("CNXIMPORT_CACHE");
    if (qEnvironmentVariableIntValue("CNXIMPORT_CACHE_PADRAO") == 1 || cacheFixo > 0)
        retido.emplace(ours, cacheFixo);
    kvbench::connectDefault(ours);
    TKVConnection* conexao = TKVDBConnection::GetInstance()->GetConnection();
    // Taken after connecting, so that pages written before the import can be subtracted.
    const long long paginasAntes = kvbench::pageWrites();
    const qint64 cacheAntes = conexao->PaginasEmCache();
    const double cpuAntes = kvbench::cpuSeconds();
    bool ok = false;
    int quantidade = 0;
    TFases fases;
    const double nosso = kvbench::timeIt([&] {
        TImportaSIBConferencia p(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")});
        // fases is declared outside the timed function and so outlives the import that notifies
        // it.
        p.AddObserver(&fases);
        p.SetExcluirBeneficiario(true);
        ok = p.Execute(cnx.fileName());
        // Copied out here, as p is gone once the timed function returns.
        quantidade = p.QtdBeneficiario();
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(p.MensagemErro()));
    });
    const double cpu = kvbench::cpuSeconds() - cpuAntes;
    fases.Imprimir();
    // The engine's counters start afresh when the import opens the file again for a larger cache.
    const qint64 cacheDepois = conexao->PaginasEmCache();
    const long long paginasDepois = kvbench::pageWrites();
    // With an unchanged cache size, 120 pages before and 5120 after give 5000; with a changed size
    // the later figure counts alone, 5120.
    const long long paginas = cacheDepois != cacheAntes ? paginasDepois : paginasDepois - paginasAntes;
    std::printf("imported %d beneficiaries, result %d, engine cache %lld then %lld pages\n", quantidade, ok ? 1 : 0,
                static_cast<long long>(cacheAntes), static_cast<long long>(cacheDepois));
    // Both the program's connection and the retained attachment must be released before the
    // database file is removed.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    retido.reset();
    QFile::remove(ours);
    QFile::remove(raw);
    QFile::remove(cnx.fileName());
    std::printf("import: %.1fs, cpu %.1fs; raw: %.1fs, cpu %.1fs\n", nosso, cpu, baseline, cpuRaw);
    std::printf("cnximportpages import=%lld raw=%lld\n", paginas, paginasRaw);
    kvbench::report(QStringLiteral("cnximport"), nosso, baseline);
    return 0;
}
