#include "ImportaPlano.h"
#include "ImportaTestDatabase.h"

namespace {

class ImportaPlanoTest : public ImportaTestDatabase
{
protected:
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", "OUTRA"}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "VELHO"}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", "999999"}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "OUTRO"}});
    }
    QStringList Planos(const QString& operadora = kOperadora)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select TIPO_PLANO || '|' || ID_PLANO || '|' || "
                                                       "coalesce(ID_TIPO_CONTRATACAO, '') from Plano where ID_OPERADORA = ? "
                                                       "order by TIPO_PLANO, ID_PLANO"),
                                        {operadora}))
            r << v.toString();
        return r;
    }
};

struct PlanoCase
{
    const char* name;
    QByteArray arquivo;
    bool cabecalho;
    bool resultado;
    QStringList planos;
};

class ImportaPlanoCasos : public ImportaPlanoTest, public ::testing::WithParamInterface<PlanoCase>
{
};

TEST_P(ImportaPlanoCasos, ReplacesTheOperatorsPlans)
{
    const PlanoCase& c = GetParam();
    TImportaPlano p;
    p.FPrimeiraLinhaCabecalho = c.cabecalho;
    EXPECT_EQ(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("planos.csv"), c.arquivo)), c.resultado);
    EXPECT_EQ(Planos(), c.planos);
    EXPECT_EQ(Planos(QStringLiteral("999999")), QStringList{"SCPA|OUTRO|"});
}

const PlanoCase kPlanos[] = {
    {"RpsAndScpa", "RPS;123456789;1\r\nSCPA;ABC;2\r\n\r\n", false, true, {"RPS|123456789|1", "SCPA|ABC|2"}},
    {"ShortRpsAndDuplicateSkipped", "RPS;12345;1\nSCPA;ABC;2\nSCPA;ABC;3\n", false, true, {"SCPA|ABC|2"}},
    {"Header", "Tipo_plano;ID_plano;id_tipo_contratacao\nSCPA;ABC;2\n", true, true, {"SCPA|ABC|2"}},
    {"NotANumberKeepsTheOldPlans", "SCPA;ABC;2\nSCPA;DEF;X\n", false, false, {"SCPA|VELHO|"}},
};
INSTANTIATE_TEST_SUITE_P(Planos, ImportaPlanoCasos, ::testing::ValuesIn(kPlanos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportaPlanoTest, ErrorMessageNamesTheValue)
{
    TImportaPlano p;
    EXPECT_FALSE(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("p.csv"), "SCPA;DEF;X\n")));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("Ocorreu um erro durante a importação do arquivo.\r\nEKVConvertError\r\n'X' não "
                                               "é um valor inteiro válido"));
}

} // namespace
