// What every CSV import keeps of the lines it rejects: a line within the bound whole, of an
// over-long line its number, its first 1,000 characters and its critique; the store written as
// the critiques come, and the old data kept as each import's rules say.
#include "ImportaBeneficiario.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaPlano.h"
#include "ImportaTestDatabase.h"
#include "KV.TextFile.h"
#include "ObservadorTeste.h"

#include <functional>

namespace {

struct TExecucaoTeste
{
    bool Ok = false;
    int Rejeitados = 0;
};

struct ImportadorCase
{
    const char* name;
    // Runs the import on the file with the observer attached.
    std::function<TExecucaoTeste(const QString& arquivo, IObserver* observador)> Executar;
    // What the import keeps of the old data when a line is rejected: the rows of the query.
    const char* Antigos;
    QVariantList Mantidos;
};

const ImportadorCase kImportadores[] = {
    {"Movements",
     [](const QString& arquivo, IObserver* o) {
         TImportaMovimentoCSV p(kPar, Regras());
         p.AddObserver(o);
         const bool ok = p.Executar(arquivo);
         return TExecucaoTeste{ok, p.QtdRejeitados()};
     },
     "select NOME from Movimento order by NOME", {QStringLiteral("ANTIGO")}},
    {"Beneficiaries",
     [](const QString& arquivo, IObserver* o) {
         TImportaBeneficiario p(kPar, Regras());
         p.AddObserver(o);
         const bool ok = p.Execute(arquivo);
         return TExecucaoTeste{ok, p.QtdRejeitados()};
     },
     "select NOME from Beneficiario order by NOME", {QStringLiteral("ANTIGO")}},
    {"Plans",
     [](const QString& arquivo, IObserver* o) {
         TImportaPlano p(kPar);
         p.AddObserver(o);
         const bool ok = p.Execute(arquivo);
         return TExecucaoTeste{ok, p.QtdRejeitados()};
     },
     "select ID_PLANO from Plano order by ID_PLANO", {QStringLiteral("VELHO")}},
};

class ImportaRejeitadasTest : public ImportaTestDatabase, public ::testing::WithParamInterface<ImportadorCase>
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Movimento"), {{"MOVIMENTOID", 1}, {"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", kTrimestre},
                                             {"ID_TIPO_MOVIMENTO", "1"}, {"NOME", "ANTIGO"}});
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
    }
    // Each rejected line as the store keeps it: number, length of its text, first character,
    // critique.
    QStringList Guardadas()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral(
                 "select i.LINHA || '|' || coalesce(char_length(coalesce(i.CONTEUDOLINHA, i.CONTEUDOORIGINAL)), 0) || '|' || "
                 "coalesce(substring(coalesce(i.CONTEUDOLINHA, i.CONTEUDOORIGINAL) from 1 for 1), '') || '|' || "
                 "e.CONTEUDOCAMPO from Importa i "
                 "join ImportaCritica e on e.IMPORTAID = i.IMPORTAID order by i.LINHA, i.IMPORTAID, e.ORDEM")))
            r << v.toString();
        return r;
    }
};

} // namespace

// Over-long lines cost the store their first 1,000 characters each, whatever their length; a
// line within the bound is kept whole. The run is refused and the old data stay.
TEST_P(ImportaRejeitadasTest, AnOverlongLineKeepsItsNumberItsBeginningAndItsCritique)
{
    const ImportadorCase& c = GetParam();
    const int bound = TKVTextFile::MaxLineLength;
    QByteArray bytes;
    bytes += QByteArray(bound + 1, '1') + "\r\n";
    bytes += QByteArray(bound, '2') + "\r\n";   // at the bound: a line like any other, kept whole
    bytes += QByteArray(3 * bound, '3') + "\n";
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("longas.csv"), bytes);
    TGuardadasDuranteARun observador;
    const TExecucaoTeste r = c.Executar(arquivo, &observador);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Rejeitados, 3);
    const QStringList guardadas = Guardadas();
    ASSERT_EQ(guardadas.size(), 3) << guardadas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(guardadas[0], QStringLiteral("1|1000|1|Linha 1: a linha tem mais de 65.536 caracteres"));
    EXPECT_TRUE(guardadas[1].startsWith(QStringLiteral("2|%1|2|").arg(bound))) << guardadas[1].toStdString();
    EXPECT_EQ(guardadas[2], QStringLiteral("3|1000|3|Linha 3: a linha tem mais de 65.536 caracteres"));
    // The beginnings of the over-long lines go in the row, the line at the bound in the BLOB.
    EXPECT_EQ(Column(QStringLiteral("select trim(iif(CONTEUDOLINHA is null, '', 'linha') || iif(CONTEUDOORIGINAL is null, '', "
                                    "'blob')) from Importa order by LINHA")),
              (QVariantList{"linha", "blob", "linha"}));
    EXPECT_EQ(Column(QString::fromLatin1(c.Antigos)), c.Mantidos);
}

// After a quote that never closes, the line that opened it is refused and each later line is
// read, and rejected, as a line of its own; their critiques reach the database while the run
// goes on (at least half of them at any time), never held in memory for its end.
TEST_P(ImportaRejeitadasTest, AQuoteNeverClosedRejectsLineByLineIntoTheStoreAsItGoes)
{
    const ImportadorCase& c = GetParam();
    QByteArray bytes = "1;\"ABERTA\r\n";
    const int seguintes = 999;
    for (int i = 0; i < seguintes; ++i)
        bytes += "1;" + QByteArray(997, 'B') + "\r\n";
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("aspas.csv"), bytes);
    TGuardadasDuranteARun observador;
    const TExecucaoTeste r = c.Executar(arquivo, &observador);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Rejeitados, seguintes + 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), seguintes + 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(distinct LINHA) from Importa")).toInt(), seguintes + 1);
    // The line that opened the quote with its own text and critique; the others kept whole.
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(CONTEUDOLINHA, CONTEUDOORIGINAL) from Importa where LINHA = 1")).toByteArray(),
              QByteArray("1;\"ABERTA"));
    EXPECT_EQ(Scalar(QStringLiteral("select e.CONTEUDOCAMPO from ImportaCritica e join Importa i on i.IMPORTAID = "
                                    "e.IMPORTAID where i.LINHA = 1"))
                  .toString(),
              QStringLiteral("Linha 1: as aspas abertas nesta linha não são fechadas em 65.536 caracteres"));
    EXPECT_EQ(Scalar(QStringLiteral("select min(char_length(coalesce(CONTEUDOLINHA, CONTEUDOORIGINAL))) from Importa "
                                    "where LINHA > 1")).toInt(), 999);
    // While the file is read, at least half of the lines rejected so far are in the database.
    bool meio = false;
    for (const auto& [lidos, guardadas] : std::as_const(observador.Vistas))
        if (lidos < seguintes && lidos >= 200) {
            meio = true;
            EXPECT_GE(guardadas, lidos / 2) << lidos;
        }
    EXPECT_TRUE(meio) << "no notification while the file was read";
    EXPECT_EQ(Column(QString::fromLatin1(c.Antigos)), c.Mantidos);
}

INSTANTIATE_TEST_SUITE_P(Importadores, ImportaRejeitadasTest, ::testing::ValuesIn(kImportadores),
                         [](const auto& info) { return std::string(info.param.name); });
