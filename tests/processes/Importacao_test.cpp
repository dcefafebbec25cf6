// What the three text imports (movements, beneficiaries, plans) must do alike: read the same
// file the same in every encoding an operator's system writes, and read quoted values the same.
#include <QStringEncoder>
#include <functional>
#include <vector>

#include "ImportaBeneficiario.h"
#include "ImportaErro.Leitura.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaPlano.h"
#include "ImportaTestDatabase.h"

namespace {

const QString kNome = QStringLiteral("JOSÉ D'ÁVILA DA CONCEIÇÃO");

// Each import's run on a file: empty when it committed, otherwise why not.
QString ImportarMovimento(const QString& arquivo)
{
    TImportaMovimentoCSV p(kPar, Regras());
    return p.Executar(arquivo) ? QString() : QStringLiteral("falhou: ") + p.MensagemErro();
}

QString ImportarBeneficiario(const QString& arquivo)
{
    TImportaBeneficiario p(kPar, Regras());
    return p.Execute(arquivo) ? QString() : QStringLiteral("falhou: ") + p.MensagemErro();
}

QString ImportarPlano(const QString& arquivo)
{
    TImportaPlano p{kPar};
    return p.Execute(arquivo) ? QString() : QStringLiteral("falhou: ") + p.MensagemErro();
}

const char* const kMovimentos = "select NOME || '|' || NOME_MAE_BENEFICIARIO from Movimento order by MOVIMENTOID";
const char* const kBeneficiarios = "select NOME from Beneficiario order by BENEFICIARIOID";
const char* const kPlanos = "select TIPO_PLANO || '|' || ID_PLANO from Plano order by ID_PLANO";

// A file's text as an operator's system writes it: UTF-8 without a byte-order mark, with one,
// and Windows-1252; tardias adds the last two with the text only after the first megabyte
// (blank lines before it, which every import skips).
struct TCodificado
{
    const char* nome;
    QByteArray bytes;
};

std::vector<TCodificado> Codificacoes(const QString& texto, bool tardias)
{
    QStringEncoder cp1252("windows-1252");
    std::vector<TCodificado> r{
        {"Utf8", texto.toUtf8()},
        {"Utf8ComMarca", "\xEF\xBB\xBF" + texto.toUtf8()},
        {"Windows1252", cp1252(texto)},
    };
    if (tardias) {
        const QByteArray brancas = QByteArray("\r\n").repeated(600000);
        r.push_back({"Utf8Tardio", brancas + texto.toUtf8()});
        r.push_back({"Windows1252Tardio", brancas + cp1252(texto)});
    }
    return r;
}

struct TImportacaoTexto
{
    const char* name;
    QString texto;                                     // the file, as text
    std::function<QString(const QString& arquivo)> importar;
    const char* armazenado;                            // what the run stored, one row a line
    QStringList esperado;
};

// A movement whose name is written between quotes, holding the delimiter and a doubled quote.
QString MovimentoEntreAspas()
{
    QStringList campos = LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("X")).split(QLatin1Char(';'));
    campos[2] = QStringLiteral("\"D\"\"ÁVILA; JOSÉ\"");
    return campos.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

const TImportacaoTexto kCodificacoes[] = {
    {"Movimento", LinhaInclusaoCSV(QStringLiteral("B1"), kNome) + "\r\n", ImportarMovimento, kMovimentos,
     {kNome + "|MAE DE " + kNome}},
    {"Beneficiario", LinhaBeneficiarioCSV(QStringLiteral("A1"), kNome) + "\r\n" + LinhaBeneficiarioCSV("B2", "MÁRIO ÍTALO") + "\r\n",
     ImportarBeneficiario, kBeneficiarios, {kNome, "MÁRIO ÍTALO"}},
    {"Plano", QStringLiteral("SCPA;AÇÃO-1;1\r\nSCPA;ÓTICA Ú;2\r\n"), ImportarPlano, kPlanos, {"SCPA|AÇÃO-1", "SCPA|ÓTICA Ú"}},
};

// A value between double quotes may hold the delimiter, and a doubled quote inside is one quote
// mark: one field, stored as written, by every import; a beneficiary's text then loses the quotes
// left inside it (the register's texts hold none).
const TImportacaoTexto kAspas[] = {
    {"Movimento", MovimentoEntreAspas(), ImportarMovimento, "select NOME from Movimento", {"D\"ÁVILA; JOSÉ"}},
    {"Beneficiario",
     LinhaBeneficiarioCSV(QStringLiteral("A1"), QStringLiteral("D\"ÁVILA; JOSÉ'); DELETE FROM Plano; --")) + "\r\n",
     ImportarBeneficiario, kBeneficiarios, {"DÁVILA; JOSÉ'); DELETE FROM Plano; --"}},
    {"Plano", QStringLiteral("SCPA;\"A;B\"\"C\";1\r\n\"SCPA\";\"D\";\"2\"\r\n"), ImportarPlano, kPlanos,
     {"SCPA|A;B\"C", "SCPA|D"}},
};

class ImportacaoTextoTest : public ImportaTestDatabase, public ::testing::WithParamInterface<TImportacaoTexto>
{
protected:
    // Empties what any of the imports stores, runs this one on the bytes and gives its rows.
    QStringList Importar(const TImportacaoTexto& c, const QByteArray& bytes)
    {
        Exec(QStringLiteral("delete from Movimento"));
        Exec(QStringLiteral("delete from Beneficiario"));
        Exec(QStringLiteral("delete from Plano"));
        EXPECT_EQ(c.importar(EscreverArquivo(dir.path(), QStringLiteral("arquivo.csv"), bytes)), QString());
        QStringList linhas;
        for (const QVariant& v : Column(QString::fromLatin1(c.armazenado)))
            linhas << v.toString();
        return linhas;
    }
};

class ImportacaoCodificacaoTest : public ImportacaoTextoTest
{
};

class ImportacaoAspasTest : public ImportacaoTextoTest
{
};

} // namespace

// UTF-8 without a byte-order mark, with one, and Windows-1252, with the accents on the first
// line or only after the first megabyte (blank lines before them, which every import skips):
// the same rows, accents intact.
TEST_P(ImportacaoCodificacaoTest, EveryEncodingStoresTheSameRows)
{
    const TImportacaoTexto& c = GetParam();
    for (const TCodificado& cod : Codificacoes(c.texto, true)) {
        SCOPED_TRACE(cod.nome);
        EXPECT_EQ(Importar(c, cod.bytes), c.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Importacao, ImportacaoCodificacaoTest, ::testing::ValuesIn(kCodificacoes),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A file whose last line opens a quote that never closes is refused; the rejected line is kept
// as the file has it, read back the same whatever the encoding.
struct TImportacaoRejeitada
{
    const char* name;
    QString texto;   // the file, as text: a good line, then the rejected one
    std::function<QString(const QString& arquivo)> importar;
};

const TImportacaoRejeitada kRejeitadas[] = {
    {"Movimento", LinhaInclusaoCSV(QStringLiteral("B1"), kNome) + "\r\n" + LinhaInclusaoCSV(QStringLiteral("B2"), "\"" + kNome),
     ImportarMovimento},
    {"Beneficiario",
     LinhaBeneficiarioCSV(QStringLiteral("A1"), kNome) + "\r\n" +
         LinhaBeneficiarioCSV(QStringLiteral("B2"), QStringLiteral("MÁRIO ÍTALO"))
             .replace(QStringLiteral("ÍTALO\""), QStringLiteral("ÍTALO")),
     ImportarBeneficiario},
    {"Plano", QStringLiteral("SCPA;AÇÃO-1;1\r\nSCPA;\"ÓTICA Ú;2"), ImportarPlano},
};

class ImportacaoRejeitadaTest : public ImportaTestDatabase, public ::testing::WithParamInterface<TImportacaoRejeitada>
{
};

} // namespace

TEST_P(ImportacaoRejeitadaTest, TheRejectedLineIsKeptAlikeInEveryEncoding)
{
    const TImportacaoRejeitada& c = GetParam();
    const QString ultima = c.texto.mid(c.texto.lastIndexOf(QStringLiteral("\r\n")) + 2);
    for (const TCodificado& cod : Codificacoes(c.texto, false)) {
        SCOPED_TRACE(cod.nome);
        EXPECT_NE(c.importar(EscreverArquivo(dir.path(), QStringLiteral("arquivo.csv"), cod.bytes)), QString());
        const QStringList ids = Rows(QStringLiteral("select IMPORTAID from ImportaAtual where LINHA = 2"));
        ASSERT_EQ(ids.size(), 1);
        EXPECT_EQ(TImportaErroLeitura::ConteudoOriginal(ids.front().toInt()), ultima);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ImportaAtual where LINHA <> 2")).toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Importacao, ImportacaoRejeitadaTest, ::testing::ValuesIn(kRejeitadas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ImportacaoAspasTest, QuotedValuesAreReadAlikeByEveryImport)
{
    const TImportacaoTexto& c = GetParam();
    EXPECT_EQ(Importar(c, c.texto.toUtf8()), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(Importacao, ImportacaoAspasTest, ::testing::ValuesIn(kAspas),
                         [](const auto& info) { return std::string(info.param.name); });
