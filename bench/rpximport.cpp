// Importing a regulator's return file with 100,000 records (60,000 included, 40,000 rejected
// with one field error each) against the raw insert loop writing the same rows. Beside its line
// it prints the pages each side wrote (MON$IO_STATS).
#include "BenchSupport.h"
#include "RawInsert.h"

#include "ImportaArquivoRPX.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>

namespace {

// With the rejected count below this keeps a 60 to 40 split at both sizes (60,000 and 40,000, or
// 600 and 400). The percentage written at the end of the return file is a fixed text that depends
// on that split.
const int kIncluidos = int(kvbench::sized(60000, 600));
const int kRejeitados = int(kvbench::sized(40000, 400));
// Equal to the rejected count at both sizes, so each rejected code has a row in Beneficiario_ANS,
// while the included codes, numbered after the rejected ones, have none there.
const int kRegistroANS = int(kvbench::sized(40000, 400));   // beneficiaries of the regulator's copy, for the name lookup

// Points the shared connection at another file. It is closed first, then the profile is
// registered, then the pointer taken before the registration is opened. Calling it a second time
// is how the program moves from the master to its own copy.
void Connect(const QString& path)
{
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();
    TKVDBConnection::GetInstance()->AddConnection(profile);
    conn->Connect();
}

// Ends the process with status 1 and does not return, so callers need no else branch. Destructors
// of the caller's locals do not run, and files already written stay in the scratch folder.
void Fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// The offset keeps the width at nine characters for the 100,000 records used here: record 0 is
// BEN100000 and record 99,999 is BEN199999. The file, the lookup table and the raw loop all build
// codes here, which is what keeps their rows alike.
std::string Codigo(int i) { return "BEN" + std::to_string(100000 + i); }
// Twelve digits, beyond a 32-bit integer, hence the LL constant. Record 40,000 gives 100000040000.
std::string Cco(int i) { return std::to_string(100000000000LL + i); }

// Builds the return file in one string and writes it out in pieces of about 1 MiB, rejected
// records first and included ones after. The layout is written by hand, so an element opened in
// one literal may be closed in another several statements later.
void WriteRpx(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write ") + file);
    std::string s;
    s.reserve(1 << 20);
    // Writes what has gathered and empties the string, so the next records start from an empty
    // buffer.
    const auto flush = [&] {
        f.write(s.data(), static_cast<qint64>(s.size()));
        s.clear();
    };
    // The declared encoding is ISO-8859-1, so text added to this string has to be in single-byte
    // Latin-1 and not UTF-8.
    s += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ans:mensagemSIB xmlns:ans=\"http://www.ans.gov.br/padroes/sib/schemas\">\r\n"
         "\t<ans:cabecalho>\r\n\t\t<ans:identificacaoTransacao>\r\n"
         "\t\t\t<ans:tipoTransacao>RESULTADO DO PROCESSAMENTO</ans:tipoTransacao>\r\n"
         "\t\t\t<ans:sequencialTransacao>1</ans:sequencialTransacao>\r\n"
         "\t\t\t<ans:dataHoraRegistroTransacao>2024-02-15T09:41:07</ans:dataHoraRegistroTransacao>\r\n"
         "\t\t</ans:identificacaoTransacao>\r\n\t\t<ans:registroANS>005711</ans:registroANS>\r\n\t</ans:cabecalho>\r\n"
         "\t<ans:mensagem><ans:resultadoProcessamento>\r\n"
         "\t\t<ans:protocoloProcessamento><ans:numeroProtocolo>1234567890</ans:numeroProtocolo>"
         "<ans:nomeArquivo>00571120240215094107.SBX</ans:nomeArquivo></ans:protocoloProcessamento>\r\n"
         "\t\t<ans:arquivoProcessado><ans:registrosRejeitados>\r\n";
    // A rejected record carries code and CCO but no name. The matching name is in
    // Beneficiario_ANS, filled in main as "NOME " and the same number.
    for (int i = 0; i < kRejeitados; ++i) {
        s += "\t\t\t<ans:registroRejeitado codigoBeneficiario=\"" + Codigo(i) + "\" CCo=\"" + Cco(i)
             + "\" codigoTipoMovimento=\"1\" tipoMovimento=\"INCLUS?O\">\r\n"
               "\t\t\t\t<ans:campoErro>\r\n\t\t\t\t\t<ans:codigoCampo>12</ans:codigoCampo>\r\n"
               "\t\t\t\t\t<ans:descricaoCampo>Data de nascimento</ans:descricaoCampo>\r\n"
               "\t\t\t\t\t<ans:valorCampo>2030-01-01</ans:valorCampo>\r\n\t\t\t\t\t<ans:codigoErro>1018</ans:codigoErro>\r\n"
               "\t\t\t\t\t<ans:mensagemErro>Data de nascimento maior que a data atual</ans:mensagemErro>\r\n"
               "\t\t\t\t</ans:campoErro>\r\n\t\t\t</ans:registroRejeitado>\r\n";
        // The limit is 1,048,576 minus 4,096 bytes. One record is far shorter than 4,096, so the
        // string is written out before it outgrows the space reserved for it.
        if (s.size() > (1 << 20) - 4096)
            flush();
    }
    s += "\t\t</ans:registrosRejeitados>\r\n\t\t<ans:registrosIncluidos>\r\n";
    // Numbering continues after the rejected records: with 40,000 of them the first included one
    // is BEN140000. No code appears in both groups.
    for (int i = 0; i < kIncluidos; ++i) {
        // The byte C1 is the accented capital A in Latin-1. The escape ends there because the next
        // letter, R, is not a hexadecimal digit; a letter from A to F in that place would be taken
        // into it.
        s += "\t\t\t<ans:registroIncluido codigoBeneficiario=\"" + Codigo(kRejeitados + i) + "\">\r\n\t\t\t\t<ans:CCO>"
             + Cco(kRejeitados + i) + "</ans:CCO>\r\n\t\t\t\t<ans:nomeBeneficiario>BENEFICI\xC1RIO " + std::to_string(i)
             + "</ans:nomeBeneficiario>\r\n\t\t\t</ans:registroIncluido>\r\n";
        if (s.size() > (1 << 20) - 4096)
            flush();
    }
    // The totals come from the two counts: at full size 100,000 records, 60,000 processed and
    // 40,000 rejected. Only the 60.00 is written out, and it has to change if the split does.
    s += "\t\t</ans:registrosIncluidos></ans:arquivoProcessado>\r\n"
         "\t\t<ans:consolidadoErroProcessamento><ans:erro><ans:codigoErro>1018</ans:codigoErro>"
         "<ans:mensagemErro>Data de nascimento maior que a data atual</ans:mensagemErro>"
         "<ans:quantidadeOcorrenciaErro>" + std::to_string(kRejeitados) + "</ans:quantidadeOcorrenciaErro></ans:erro>"
         "</ans:consolidadoErroProcessamento>\r\n"
         "\t\t<ans:consolidadoProcessamento><ans:consolidadoTotal><ans:quantidadeRegistros>"
         + std::to_string(kIncluidos + kRejeitados) + "</ans:quantidadeRegistros><ans:quantidadeProcessados>"
         + std::to_string(kIncluidos) + "</ans:quantidadeProcessados><ans:quantidadeRejeitados>" + std::to_string(kRejeitados)
         + "</ans:quantidadeRejeitados><ans:percentualAcerto>60.00</ans:percentualAcerto></ans:consolidadoTotal>"
           "</ans:consolidadoProcessamento>\r\n"
         "\t</ans:resultadoProcessamento></ans:mensagem>\r\n</ans:mensagemSIB>\r\n";
    // Writes the last partial buffer with the closing elements; the file itself closes when f goes
    // out of scope.
    flush();
}

} // namespace

// Prepares one master database, copies it twice, lets the raw loop fill one copy and the import
// fill the other, then compares time, processor time and pages written. Both sides thus start from
// the same bytes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QString dir = kvbench::scratchDir(QStringLiteral("rpximport"));

    // one upgraded database, copied for each side while no attachment is open
    const QString master = QDir(dir).filePath(QStringLiteral("master.fdb"));
    QFile::remove(master);
    QString cls, msg;
    if (!KVDBTemplate::CreateDatabaseFile(master, &cls, &msg))
        Fail(msg);
    Connect(master);
    {
        // The block destroys the upgrade object while the connection is still open, before the
        // Disconnect that follows it.
        Tdmdb upgrade;
        upgrade.DatabaseUpdate();
    }
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QString error;
    // The operator and quarter are the ones later given to the import. Protocol BASE is the one
    // under which the raw loop files its rows.
    if (!kvbench::executeStatements(master, {QStringLiteral("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) "
                                                            "VALUES ('005711', '202401', 'BENCH')"),
                                             QStringLiteral("INSERT INTO RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) "
                                                            "VALUES ('005711', '202401', 'BASE')")},
                                    &error))
        Fail(error);
    {
        // The block ends the raw attachment before the master is copied, as a database file copied
        // while in use may be caught halfway through a change.
        kvbench::RawInsert raw(master);
        const bool ok = raw.run("INSERT INTO Beneficiario_ANS (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, CCO, NOME) "
                                "VALUES (?, '005711', ?, ?, ?)",
                                kRegistroANS, [](kvbench::RawInsert& w, long r) {
                                    const std::string c = Codigo(static_cast<int>(r)), o = Cco(static_cast<int>(r)),
                                                      n = "NOME " + std::to_string(r);
                                    // Rows count from 0, keys from 1. Code and CCO use the row
                                    // number itself, so row 0 holds BEN100000 with key 1.
                                    w.setInt(0, r + 1);
                                    w.setText(1, c.data(), static_cast<int>(c.size()));
                                    w.setText(2, o.data(), static_cast<int>(o.size()));
                                    w.setText(3, n.data(), static_cast<int>(n.size()));
                                });
        if (!ok)
            Fail(raw.error());
    }
    const QString rawPath = QDir(dir).filePath(QStringLiteral("raw.fdb"));
    const QString oursPath = QDir(dir).filePath(QStringLiteral("ours.fdb"));
    // QFile::copy refuses to overwrite, so copies left by an earlier run have to go first.
    QFile::remove(rawPath);
    QFile::remove(oursPath);
    if (!QFile::copy(master, rawPath) || !QFile::copy(master, oursPath))
        Fail(QStringLiteral("cannot copy the database"));
    const QString rpx = QDir(dir).filePath(QStringLiteral("retorno.rpx"));
    // Written before either clock starts, so making the file counts for neither side.
    WriteRpx(rpx);

    // Baseline: the same rows of the three record tables, written by the raw loop.
    long long paginasRaw = -1;
    const double cpuAntesRaw = kvbench::cpuSeconds();
    const double baseline = kvbench::timeIt([&] {
        kvbench::RawInsert raw(rawPath);
        const auto text = [](kvbench::RawInsert& w, int i, const std::string& v) {
            w.setText(i, v.data(), static_cast<int>(v.size()));
        };
        // Three runs in turn write 40,000 rejected rows, 40,000 error rows and 60,000 included
        // rows at full size, 140,000 in all. Opening the attachment is inside the timing too.
        bool ok = raw.run("INSERT INTO RPX_REJEITADOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO, NOME, "
                          "ID_TIPO_MOVIMENTO, DESCRICAO_MOVIMENTO, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          kRejeitados, [&](kvbench::RawInsert& w, long r) {
                              text(w, 0, "005711");
                              text(w, 1, "202401");
                              text(w, 2, "BASE");
                              text(w, 3, Codigo(static_cast<int>(r)));
                              text(w, 4, Cco(static_cast<int>(r)));
                              text(w, 5, "NOME " + std::to_string(r));
                              w.setInt(6, 1);
                              text(w, 7, "Inclusão");
                              w.setInt(8, r + 1);
                          });
        // One error for each rejected record, with the same ID as its rejected row. The chained ok
        // skips the remaining runs once one has failed, so the message reported belongs to that
        // failure.
        ok = ok && raw.run("INSERT INTO RPX_REJEITADOS_ERRO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, CODIGO_CAMPO, "
                           "DESCRICAO_CAMPO, VALOR_CAMPO, CODIGO_ERRO, MENSAGEM_ERRO, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           kRejeitados, [&](kvbench::RawInsert& w, long r) {
                               text(w, 0, "005711");
                               text(w, 1, "202401");
                               text(w, 2, "BASE");
                               w.setInt(3, 12);
                               text(w, 4, "Data de nascimento");
                               text(w, 5, "2030-01-01");
                               w.setInt(6, 1018);
                               text(w, 7, "Data de nascimento maior que a data atual");
                               w.setInt(8, r + 1);
                           });
        ok = ok && raw.run("INSERT INTO RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO, "
                           "NOME_BENEFICIARIO) VALUES (?, ?, ?, ?, ?, ?)",
                           kIncluidos, [&](kvbench::RawInsert& w, long r) {
                               text(w, 0, "005711");
                               text(w, 1, "202401");
                               text(w, 2, "BASE");
                               // Same offset as in WriteRpx, so row 0 here is the first included
                               // record of the file.
                               text(w, 3, Codigo(kRejeitados + static_cast<int>(r)));
                               text(w, 4, Cco(kRejeitados + static_cast<int>(r)));
                               text(w, 5, "BENEFICIÁRIO " + std::to_string(r));
                           });
        if (!ok)
            Fail(QStringLiteral("raw: ") + raw.error());
        // Read while the raw attachment is still open, since raw is destroyed at the end of this
        // lambda.
        paginasRaw = raw.pageWrites();
    });
    const double cpuRaw = kvbench::cpuSeconds() - cpuAntesRaw;

    // Ours: the whole import, reading and checking the file included.
    Connect(oursPath);
    TKVConnection* conexao = TKVDBConnection::GetInstance()->GetConnection();
    // Taken after connecting, so that pages written while opening the copy are not charged to the
    // import.
    const long long paginasAntes = kvbench::pageWrites();
    const qint64 cacheAntes = conexao->PaginasEmCache();
    bool imported = false;
    const double cpuAntes = kvbench::cpuSeconds();
    const double ours = kvbench::timeIt([&] {
        // The object is created and destroyed inside the timing, so its own setup counts as part
        // of the import.
        TImportaArquivoRPX imp(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202401")});
        imported = imp.Executar(rpx);
    });
    const double cpu = kvbench::cpuSeconds() - cpuAntes;
    // The engine's counters start afresh when the import opens the file again for a larger cache.
    const qint64 cacheDepois = conexao->PaginasEmCache();
    // Has to be read before the Disconnect below, while there is still a connection to ask.
    const long long paginasDepois = kvbench::pageWrites();
    // A changed cache size shows that the file was opened again, so the later figure stands alone;
    // otherwise the earlier one is subtracted. With 500 before and 2,300 after, an unchanged cache
    // gives 1,800 pages and a changed one gives 2,300.
    const long long paginas = cacheDepois != cacheAntes ? paginasDepois : paginasDepois - paginasAntes;
    std::printf("engine cache %lld then %lld pages\n", static_cast<long long>(cacheAntes),
                static_cast<long long>(cacheDepois));
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    if (!imported)
        Fail(QStringLiteral("the import was refused"));

    // Reached only after a successful import; a failure exits earlier and leaves the databases and
    // the return file in place.
    QFile::remove(rpx);
    QFile::remove(master);
    QFile::remove(rawPath);
    QFile::remove(oursPath);
    std::printf("import: %.1fs, cpu %.1fs; raw: %.1fs, cpu %.1fs\n", ours, cpu, baseline, cpuRaw);
    std::printf("rpximportpages import=%lld raw=%lld\n", paginas, paginasRaw);
    kvbench::report(QStringLiteral("rpximport"), ours, baseline);
    return 0;
}
