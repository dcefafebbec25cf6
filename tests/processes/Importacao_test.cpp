// What the three text imports (movements, beneficiaries, plans) must do alike: read the same
// file the same in every encoding an operator's system writes, and read quoted values the same.
#include <QStringEncoder>
#include <functional>

#include "ImportaBeneficiario.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaPlano.h"
#include "ImportaTestDatabase.h"

namespace {

const QString kNome = QStringLiteral("JOSÉ D'ÁVILA DA CONCEIÇÃO");

struct TImportacaoTexto
{
    const char* name;
    QString texto;                                        // the file, as text
    std::function<bool(const QString& arquivo)> importar;
    const char* armazenado;                               // what the run stored, one row a line
    QStringList esperado;
};

const TImportacaoTexto kImportacoes[] = {
    {"Movimento", LinhaInclusaoCSV(QStringLiteral("B1"), kNome) + "\r\n",
     [](const QString& f) {
         TImportaMovimentoCSV p(Regras());
         return p.Executar(f);
     },
     "select NOME || '|' || NOME_MAE_BENEFICIARIO from Movimento order by MOVIMENTOID",
     {kNome + "|MAE DE " + kNome}},
    {"Beneficiario", LinhaBeneficiarioCSV(QStringLiteral("A1"), kNome) + "\r\n" + LinhaBeneficiarioCSV("B2", "MÁRIO ÍTALO") + "\r\n",
     [](const QString& f) {
         TImportaBeneficiario p(Regras());
         return p.Execute(f);
     },
     "select NOME from Beneficiario order by BENEFICIARIOID", {kNome, "MÁRIO ÍTALO"}},
    {"Plano", QStringLiteral("SCPA;AÇÃO-1;1\r\nSCPA;ÓTICA Ú;2\r\n"),
     [](const QString& f) {
         TImportaPlano p;
         return p.Execute(f);
     },
     "select ID_PLANO from Plano order by ID_PLANO", {"AÇÃO-1", "ÓTICA Ú"}},
};

class ImportacaoTextoTest : public ImportaTestDatabase, public ::testing::WithParamInterface<TImportacaoTexto>
{
};

} // namespace

// UTF-8 without a byte-order mark (accents on the first line or only further on), with one,
// and Windows-1252: the same rows, accents intact.
TEST_P(ImportacaoTextoTest, EveryEncodingStoresTheSameRows)
{
    const TImportacaoTexto& c = GetParam();
    QStringEncoder cp1252("windows-1252");
    const struct
    {
        const char* nome;
        QByteArray bytes;
    } codificacoes[] = {
        {"Utf8", c.texto.toUtf8()},
        {"Utf8ComMarca", "\xEF\xBB\xBF" + c.texto.toUtf8()},
        {"Windows1252", cp1252(c.texto)},
    };
    for (const auto& cod : codificacoes) {
        SCOPED_TRACE(cod.nome);
        Exec(QStringLiteral("delete from Movimento"));
        Exec(QStringLiteral("delete from Beneficiario"));
        Exec(QStringLiteral("delete from Plano"));
        EXPECT_TRUE(c.importar(EscreverArquivo(dir.path(), QStringLiteral("arquivo.csv"), cod.bytes)));
        QStringList linhas;
        for (const QVariant& v : Column(QString::fromLatin1(c.armazenado)))
            linhas << v.toString();
        EXPECT_EQ(linhas, c.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Importacao, ImportacaoTextoTest, ::testing::ValuesIn(kImportacoes),
                         [](const auto& info) { return std::string(info.param.name); });

// A value between double quotes may hold the delimiter, and a doubled quote inside is one quote
// mark: a beneficiary's name of that kind is one field, stored as written, as the movement
// import reads it too.
TEST_F(ImportaTestDatabase, QuotedValuesAreReadAlikeByEveryImport)
{
    const QString nome = QStringLiteral("D\"ÁVILA; JOSÉ'); DELETE FROM Plano; --");
    TImportaBeneficiario b(Regras());
    EXPECT_TRUE(b.Execute(EscreverArquivo(dir.path(), QStringLiteral("ben.csv"),
                                          (LinhaBeneficiarioCSV(QStringLiteral("A1"), nome) + "\r\n").toUtf8())))
        << b.MensagemErro().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario")).toString(), nome);

    QStringList campos = LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("X")).split(QLatin1Char(';'));
    campos[2] = QStringLiteral("\"D\"\"ÁVILA; JOSÉ\"");
    TImportaMovimentoCSV m(Regras());
    EXPECT_TRUE(m.Executar(EscreverArquivo(dir.path(), QStringLiteral("mov.csv"), campos.join(QLatin1Char(';')).toUtf8())))
        << m.MensagemErro().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Movimento")).toString(), QStringLiteral("D\"ÁVILA; JOSÉ"));
}
