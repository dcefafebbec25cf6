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
    // Of the rejected-line store: each critique with the number of its line.
    QStringList Rejeitadas()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select i.LINHA || '|' || e.CONTEUDOCAMPO from ImportaCritica e join "
                                                       "Importa i on i.IMPORTAID = e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
            r << v.toString();
        return r;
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
    QStringList planos;       // the working operator's plans afterwards
    QStringList rejeitadas;   // the critiques of the lines rejected, as stored
    QString mensagem;         // why the file was refused; empty when it replaced the plans
};

class ImportaPlanoCasos : public ImportaPlanoTest, public ::testing::WithParamInterface<PlanoCase>
{
};

// A file is taken whole or not at all: a rejected line keeps the old plans and is listed.
TEST_P(ImportaPlanoCasos, ReplacesTheOperatorsPlansWithAWholeFile)
{
    const PlanoCase& c = GetParam();
    TImportaPlano p{kPar};
    p.FPrimeiraLinhaCabecalho = c.cabecalho;
    EXPECT_EQ(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("planos.csv"), c.arquivo)), c.mensagem.isEmpty())
        << p.MensagemErro().toStdString();
    EXPECT_EQ(p.MensagemErro(), c.mensagem);
    EXPECT_EQ(Planos(), c.planos);
    EXPECT_EQ(Rejeitadas(), c.rejeitadas);
    EXPECT_EQ(p.AlertList().Count(), 0);   // the critiques are in the store, not in memory
    EXPECT_EQ(p.QtdRejeitados(), c.rejeitadas.size());
    EXPECT_EQ(p.QtdImportados(), c.mensagem.isEmpty() ? c.planos.size() : 0);
    EXPECT_EQ(Planos(QStringLiteral("999999")), QStringList{"SCPA|OUTRO|"});
}

const QString kMantidos = QStringLiteral(" linha(s) rejeitada(s): nenhum plano foi importado e os planos anteriores foram mantidos.");

const PlanoCase kPlanos[] = {
    {"RpsAndScpa", "RPS;123456789;1\r\nSCPA;ABC;2\r\n\r\n", false, {"RPS|123456789|1", "SCPA|ABC|2"}, {}, {}},
    {"Header", "Tipo_plano;ID_plano;id_tipo_contratacao\nSCPA;ABC;2\n", true, {"SCPA|ABC|2"}, {}, {}},
    {"ShortRpsAndDuplicate",
     "RPS;12345;1\nSCPA;ABC;2\nSCPA;ABC;3\n",
     false,
     {"SCPA|VELHO|"},
     {"1|Número do Plano RPS deve conter 9 dígitos.\r\nContém: 5 digitos",
      "3|O plano SCPA ABC já foi importado pela linha 2."},
     "2" + kMantidos},
    {"ShortLine",
     "SCPA;ABC\nSCPA;DEF;1\n",
     false,
     {"SCPA|VELHO|"},
     {"1|O campo Tipo Contratação não foi informado: a linha tem 2 coluna(s), são esperadas 3."},
     "1" + kMantidos},
    // A file of plans of another type of separator has no plan line at all.
    {"WrongDelimiter",
     "RPS,123456789,1\n",
     false,
     {"SCPA|VELHO|"},
     {"1|O campo Código Plano não foi informado: a linha tem 1 coluna(s), são esperadas 3."},
     "1" + kMantidos},
    {"AnOverlongLine",
     "SCPA;ABC;2\n" + QByteArray(70000, 'X') + "\nSCPA;DEF;1\n",
     false,
     {"SCPA|VELHO|"},
     {"2|Linha 2: a linha tem mais de 65.536 caracteres"},
     "1" + kMantidos},
    {"AControlCharacter",
     "SCPA;A\x01" "BC;2\nSCPA;DEF;1\n",
     false,
     {"SCPA|VELHO|"},
     {"1|Registro A BC: o campo Código Plano contém um caractere de controle (código 1)."},
     "1" + kMantidos},
    {"Empty", "", false, {"SCPA|VELHO|"}, {}, TImportaPlano::MensagemSemPlanos()},
    {"HeaderOnly", "Tipo_plano;ID_plano;id_tipo_contratacao\r\n", true, {"SCPA|VELHO|"}, {}, TImportaPlano::MensagemSemPlanos()},
};
INSTANTIATE_TEST_SUITE_P(Planos, ImportaPlanoCasos, ::testing::ValuesIn(kPlanos),
                         [](const auto& info) { return std::string(info.param.name); });

// A contract type that is no number (the hostile file of a seeded plan): the seed plan stays
// and the line is listed with its reason; the lines after it are still read for their reasons.
TEST_F(ImportaPlanoTest, ANonNumericContractTypeKeepsTheOldPlans)
{
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "EMP001"},
                                     {"ID_TIPO_CONTRATACAO", 2}});
    TImportaPlano p{kPar};
    EXPECT_FALSE(p.Execute(QStringLiteral(KV_TEST_DATA_DIR "/PlanoTipoContratacaoNaoNumerico.csv")));
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(Planos(), (QStringList{"SCPA|EMP001|2", "SCPA|VELHO|"}));
    EXPECT_EQ(p.QtdRejeitados(), 1);
    EXPECT_EQ(p.QtdImportados(), 0);
    EXPECT_EQ(Rejeitadas(), QStringList{QStringLiteral("2|O campo Tipo Contratação deve conter somente números de 0 a 9.\r\n"
                                                       "Valor informado: X")});
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(CONTEUDOLINHA, CONTEUDOORIGINAL) from Importa")).toByteArray(),
              QByteArray("SCPA;DEF;X"));
}

TEST_F(ImportaPlanoTest, AMissingFileOrACancelKeepsTheOldPlans)
{
    TImportaPlano p{kPar};
    const QString nome = dir.filePath(QStringLiteral("nao.csv"));
    EXPECT_FALSE(p.Execute(nome));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo não existe ") + nome);

    TCancelaSempre cancela;
    p.AddObserver(&cancela);
    EXPECT_FALSE(p.Execute(EscreverArquivo(dir.path(), QStringLiteral("p.csv"), "SCPA;ABC;2\n")));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(Planos(), QStringList{"SCPA|VELHO|"});
}

} // namespace
