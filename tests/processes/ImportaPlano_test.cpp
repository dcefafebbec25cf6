#include "ImportaPlano.h"
#include "ImportaTestDatabase.h"
#include "ObservadorTeste.h"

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
    QStringList planos;
    QStringList rejeitadas;   // the alerts of the lines left out
};

class ImportaPlanoCasos : public ImportaPlanoTest, public ::testing::WithParamInterface<PlanoCase>
{
};

TEST_P(ImportaPlanoCasos, ReplacesTheOperatorsPlans)
{
    const PlanoCase& c = GetParam();
    TImportaPlano p;
    p.FPrimeiraLinhaCabecalho = c.cabecalho;
    EXPECT_TRUE(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("planos.csv"), c.arquivo))) << p.MensagemErro().toStdString();
    EXPECT_EQ(Planos(), c.planos);
    QStringList alertas;
    for (int i = 0; i < p.AlertList().Count(); ++i)
        alertas << p.AlertList().GetAlert(i).Moviment + QLatin1Char('|') + p.AlertList().GetAlert(i).Text;
    EXPECT_EQ(alertas, c.rejeitadas);
    EXPECT_EQ(p.QtdImportados(), c.planos.size());
    EXPECT_EQ(Planos(QStringLiteral("999999")), QStringList{"SCPA|OUTRO|"});
}

const PlanoCase kPlanos[] = {
    {"RpsAndScpa", "RPS;123456789;1\r\nSCPA;ABC;2\r\n\r\n", false, {"RPS|123456789|1", "SCPA|ABC|2"}, {}},
    {"ShortRpsAndDuplicateLeftOut",
     "RPS;12345;1\nSCPA;ABC;2\nSCPA;ABC;3\n",
     false,
     {"SCPA|ABC|2"},
     {"1|Linha 1: Número do Plano RPS deve conter 9 dígitos.\r\nContém: 5 digitos",
      "3|Linha 3: O plano SCPA ABC já foi importado pela linha 2."}},
    {"Header", "Tipo_plano;ID_plano;id_tipo_contratacao\nSCPA;ABC;2\n", true, {"SCPA|ABC|2"}, {}},
    {"ShortLine",
     "SCPA;ABC\nSCPA;DEF;1\n",
     false,
     {"SCPA|DEF|1"},
     {"1|Linha 1: O campo  ID_TIPO_CONTRATACAO não foi informado: a linha tem 2 coluna(s), são esperadas 3."}},
};
INSTANTIATE_TEST_SUITE_P(Planos, ImportaPlanoCasos, ::testing::ValuesIn(kPlanos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportaPlanoTest, ANonNumericContractTypeIsARejectedLine)
{
    TImportaPlano p;
    EXPECT_TRUE(p.Execute(QStringLiteral(KV_TEST_DATA_DIR "/PlanoTipoContratacaoNaoNumerico.csv"))) << p.MensagemErro().toStdString();
    // the lines after it are read too
    EXPECT_EQ(Planos(), (QStringList{"SCPA|ABC|2", "SCPA|GHI|1"}));
    EXPECT_EQ(p.QtdRejeitados(), 1);
    ASSERT_EQ(p.AlertList().Count(), 1);
    const TKVAlert& a = p.AlertList().GetAlert(0);
    EXPECT_EQ(a.Moviment, QStringLiteral("2"));
    EXPECT_EQ(a.Field, QStringLiteral("ID_TIPO_CONTRATACAO"));
    EXPECT_EQ(a.Content, QStringLiteral("X"));
    EXPECT_EQ(a.Text, QStringLiteral("Linha 2: O campo  ID_TIPO_CONTRATACAO deve conter somente números de 0 a 9.\r\n"
                                     "Valor informado: X"));
}

TEST_F(ImportaPlanoTest, AMissingFileOrACancelKeepsTheOldPlans)
{
    TImportaPlano p;
    const QString nome = dir.filePath(QStringLiteral("nao.csv"));
    EXPECT_FALSE(p.Execute(nome));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo não existe ") + nome);

    TCancelaSempre cancela;
    p.AddObserver(&cancela);
    EXPECT_FALSE(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("p.csv"), "SCPA;ABC;2\n")));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(Planos(), QStringList{"SCPA|VELHO|"});
}

TEST_F(ImportaPlanoTest, AFileWithoutAValidPlanKeepsTheOldPlans)
{
    for (const QByteArray& conteudo : {QByteArray("RPS,123456789,1\nSCPA,ABC,2\n"), QByteArray("RPS;12345678;1\n"),
                                       QByteArray("")}) {
        SCOPED_TRACE(conteudo.constData());
        TImportaPlano p;
        EXPECT_FALSE(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("ruim.csv"), conteudo)));
        EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
        EXPECT_EQ(p.MensagemErro(), TImportaPlano::MensagemSemPlanos());
        EXPECT_EQ(p.QtdImportados(), 0);
        EXPECT_EQ(Planos(), QStringList{"SCPA|VELHO|"});
    }
}

} // namespace
