// What the two movement imports (CSV and SBX) must do alike.
#include <functional>

#include "ImportaBeneficiario.h"
#include "ImportaMovimentoCSV.h"
#include "ImportaMovimentoXML.h"
#include "ImportaTestDatabase.h"
#include "ObservadorTeste.h"
#include "KV.System.Exceptions.h"

namespace {

using TFabrica = TImportaMovimento::TFabricaMotor;

// A file with one inclusion per name, in the twin's format.
QByteArray Csv(const QStringList& nomes)
{
    // Two separators before the name and 27 after it give 30 fields, of which the first three are
    // filled. The line ends in CRLF and the text is UTF-8.
    QByteArray out;
    for (const QString& nome : nomes)
        out += ("1;COD;" + nome + QString(27, QLatin1Char(';')) + "\r\n").toUtf8();
    return out;
}

QByteArray Sbx(const QStringList& nomes)
{
    // Names go into the XML unescaped, so callers must not pass '&' or '<'. Unlike the Latin-1
    // files of the other test, this one declares UTF-8 and is encoded so.
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mensagemSIB><mensagem><operadoraParaANS><beneficiarios>\n";
    for (const QString& nome : nomes)
        out += ("<inclusao><identificacao><nome>" + nome + "</nome></identificacao></inclusao>\n").toUtf8();
    return out + "</beneficiarios></operadoraParaANS></mensagem></mensagemSIB>\n";
}

// What differs between the two formats, so that one test body can drive both: how to write a file,
// how to build the importer and how to start it.
struct Gemeo
{
    const char* name;
    const char* extensao;
    std::function<QByteArray(const QStringList&)> arquivo;
    // Takes the engine factory by value and moves it into the importer. An empty factory is
    // allowed and selects the registered or built-in rules.
    std::function<std::unique_ptr<TImportaMovimento>(TFabrica)> criar;
    // The importer must come from criar of the same row: the call casts the base class down to the
    // concrete type without a check, and a mixed pair would be undefined behaviour.
    std::function<bool(TImportaMovimento&, const QString&)> executar;
};

const Gemeo kGemeos[] = {
    {"Csv", "csv", Csv, [](TFabrica f) { return std::make_unique<TImportaMovimentoCSV>(kPar, std::move(f)); },
     [](TImportaMovimento& p, const QString& f) { return static_cast<TImportaMovimentoCSV&>(p).Executar(f); }},
    {"Sbx", "sbx", Sbx, [](TFabrica f) { return std::make_unique<TImportaMovimentoXML>(kPar, std::move(f)); },
     [](TImportaMovimento& p, const QString& f) { return static_cast<TImportaMovimentoXML&>(p).Executar(f); }},
};

// The tests see the importer through TImportaMovimento and take what is specific to a format from
// GetParam().
class ImportaMovimentoGemeos : public ImportaTestDatabase, public ::testing::WithParamInterface<Gemeo>
{
protected:
    // The name is the same on every call, so a test that needs two files runs the first before
    // writing the second.
    QString Arquivo(const QStringList& nomes)
    {
        const Gemeo& g = GetParam();
        return EscreverArquivo(dir.path(), QStringLiteral("mov.") + QLatin1String(g.extensao), g.arquivo(nomes));
    }
    int Movimentos() { return Scalar(QStringLiteral("select count(*) from Movimento")).toInt(); }
    // Counts rejected movements, one row of Importa apiece; the critiques are in other tables.
    int Rejeitadas() { return Scalar(QStringLiteral("select count(*) from Importa")).toInt(); }
};

// A missing file is reported by a false result and a message, and not by an exception as a
// database failure is.
TEST_P(ImportaMovimentoGemeos, AMissingFileFailsWithAMessage)
{
    const Gemeo& g = GetParam();
    const QString nome = dir.filePath(QStringLiteral("nao.") + QLatin1String(g.extensao));
    const auto p = g.criar(Regras());
    EXPECT_FALSE(g.executar(*p, nome));
    EXPECT_EQ(p->Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p->MensagemErro(), QStringLiteral("O arquivo não existe ") + nome);
}

TEST_P(ImportaMovimentoGemeos, AnExceptionRollsTheWholeRunBackUnderEveryPolicy)
{
    const Gemeo& g = GetParam();
    Exec(QStringLiteral("create exception E_TESTE_FALHA 'Falha simulada do banco de dados'"));
    // Fails in the database on one name only, so the error arises in the middle of the run.
    // EXPLODE is third in the file, with ANA and BIA before it to be undone.
    Exec(QStringLiteral("create trigger T_TESTE_FALHA for Movimento before insert as begin "
                        "if (new.NOME = 'EXPLODE') then exception E_TESTE_FALHA; end"));
    const QString arquivo = Arquivo({QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("EXPLODE"),
                                     QStringLiteral("CAIO")});
    // The three policies for faulty movements, the first being the default. None of them may treat
    // a database error as a mere rejection and go on.
    for (const auto& [politica, comErro, desconsiderar] :
         {std::tuple{"Reportar", false, false}, std::tuple{"Desconsiderar", false, true},
          std::tuple{"ImportarComErro", true, false}}) {
        SCOPED_TRACE(politica);
        const auto p = g.criar(Regras());
        p->FImportarComErro = comErro;
        p->FDesconsiderarComErro = desconsiderar;
        try {
            g.executar(*p, arquivo);
            // Reached only if Executar returns normally; without it a run that swallowed the error
            // would skip the checks in the handler unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            // The text goes on with a line number, which is not compared, as the two formats need
            // not agree on it.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro durante o processo de Importação.\r\n\r\nLinha: ")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Falha simulada do banco de dados")))
                << e.message().toStdString();
            // The importer keeps the same text it throws, for callers that read MensagemErro()
            // afterwards.
            EXPECT_EQ(p->MensagemErro(), e.message());
        }
        EXPECT_EQ(p->Resultado(), TKVResultadoProcesso::rpErro);
        // The count has to fall back too: inserts made before the failure were undone and must not
        // be reported as imported.
        EXPECT_EQ(p->QtdImportados(), 0);
        EXPECT_EQ(Movimentos(), 0);
    }
}

// One importer is run three times to show that the store holds the rejections of the last run
// alone: the row put in by hand disappears, ERRO leaves one, and the run with BIA removes that in
// turn.
TEST_P(ImportaMovimentoGemeos, TheRejectedLineStoreIsEmptiedWhenTheRunStarts)
{
    const Gemeo& g = GetParam();
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 7}, {"LINHA", 1}});
    const auto p = g.criar(Regras());
    EXPECT_EQ(Rejeitadas(), 1);   // choosing the file may still be cancelled
    EXPECT_TRUE(g.executar(*p, Arquivo({QStringLiteral("ANA")}))) << p->MensagemErro().toStdString();
    EXPECT_EQ(Rejeitadas(), 0);
    EXPECT_FALSE(g.executar(*p, Arquivo({QStringLiteral("ERRO")})));   // the default policy rejects it
    EXPECT_EQ(Rejeitadas(), 1);
    EXPECT_TRUE(g.executar(*p, Arquivo({QStringLiteral("BIA")})));
    EXPECT_EQ(Rejeitadas(), 0);
}

TEST_P(ImportaMovimentoGemeos, WithoutAFactoryTheRegulatorsRulesRun)
{
    const Gemeo& g = GetParam();
    // Registers an empty factory, so that test rules registered elsewhere cannot answer in place
    // of the regulator's. It has to come before the run.
    TGenericoValidaFactory::Registrar({});
    const auto p = g.criar({});
    p->FDesconsiderarComErro = true;
    EXPECT_TRUE(g.executar(*p, Arquivo({QStringLiteral("ANA")}))) << p->MensagemErro().toStdString();
    // a movement with a name and nothing else breaks the regulator's rules
    EXPECT_EQ(p->QtdRejeitados(), 1);
    EXPECT_EQ(Movimentos(), 0);
    // '0000' is the id of critiques the import raises itself, such as a malformed date. A
    // different id shows that a rule engine ran.
    EXPECT_GT(Scalar(QStringLiteral("select count(*) from ImportaCritica where ERROID <> '0000'")).toInt(), 0);
}

TEST_P(ImportaMovimentoGemeos, AFactoryGivingNoEngineFailsTheRun)
{
    const Gemeo& g = GetParam();
    // This factory exists but returns a null pointer, which differs from the empty factory of the
    // test above: there is no fallback, and the run fails with its own message.
    const auto p = g.criar([] { return std::unique_ptr<IGenericoValida>(); });
    EXPECT_FALSE(g.executar(*p, Arquivo({QStringLiteral("ANA")})));
    EXPECT_EQ(p->MensagemErro(), TGenericoValidaFactory::MensagemSemMotor());
    EXPECT_EQ(Movimentos(), 0);

    // importing with errors runs no rule and needs no engine
    p->FImportarComErro = true;
    EXPECT_TRUE(g.executar(*p, Arquivo({QStringLiteral("ANA")}))) << p->MensagemErro().toStdString();
    EXPECT_EQ(Movimentos(), 1);
}

// The old movements of the competence go inside the run: a refused or cancelled run keeps
// them with their critiques, a successful one replaces them; another competence is untouched.
TEST_P(ImportaMovimentoGemeos, ExistingMovementsAreReplacedOnlyByASuccessfulRun)
{
    const Gemeo& g = GetParam();
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}, {"NOME", "X"}});
    // Movements 1 to 3 belong to the competence being imported and movement 4 to 202402, which
    // must survive. Movement 2 has a critique, to see whether it shares the fate of its movement.
    for (int id = 1; id <= 3; ++id)
        InsertMovimento(id, QStringLiteral("1"), {{"NOME", QStringLiteral("ANTIGO")}});
    Insert(QStringLiteral("Movimento"), {{"MOVIMENTOID", 4}, {"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"},
                                         {"ID_TIPO_MOVIMENTO", 1}, {"NOME", "OUTRA COMPETENCIA"}});
    Insert(QStringLiteral("MovimentoErro"), {{"MOVIMENTOERROID", 1}, {"MOVIMENTOID", 2}, {"ERROID", "1234"}});
    // Packs two counts into one number: old movements times ten, plus critiques. Three movements
    // and one critique give 31; losing just the critique would give 30, and 0 means both are gone.
    const auto antigos = [this] {
        return Scalar(QStringLiteral("select count(*) from Movimento where NOME = 'ANTIGO'")).toInt() * 10
               + Scalar(QStringLiteral("select count(*) from MovimentoErro")).toInt();
    };
    const QString arquivo = Arquivo({QStringLiteral("ANA"), QStringLiteral("ERRO BIA"), QStringLiteral("CAIO")});

    // ERRO BIA is rejected and the default policy refuses the run, so the deletion of the old
    // movements has to be rolled back with it.
    const auto refusing = g.criar(Regras());
    refusing->FExcluirExistentes = true;
    EXPECT_FALSE(g.executar(*refusing, arquivo));
    EXPECT_EQ(antigos(), 31);

    const auto cancelled = g.criar(Regras());
    cancelled->FExcluirExistentes = true;
    // Faulty movements are dropped here so that the cancellation, and not the rejection, is what
    // makes the run fail.
    cancelled->FDesconsiderarComErro = true;
    // The importer receives the observer's address, so the object must stay alive while Executar
    // runs.
    TCancelaSempre cancela;
    cancelled->AddObserver(&cancela);
    EXPECT_FALSE(g.executar(*cancelled, arquivo));
    EXPECT_TRUE(cancelled->Cancelado());
    EXPECT_EQ(antigos(), 31);

    const auto replacing = g.criar(Regras());
    replacing->FExcluirExistentes = true;
    replacing->FDesconsiderarComErro = true;
    EXPECT_TRUE(g.executar(*replacing, arquivo)) << replacing->MensagemErro().toStdString();
    EXPECT_EQ(antigos(), 0);
    // Movement 4 comes first because it keeps its lower id. ERRO BIA is missing since this run
    // drops the faulty ones.
    EXPECT_EQ(Column(QStringLiteral("select NOME from Movimento order by MOVIMENTOID")),
              (QVariantList{"OUTRA COMPETENCIA", "ANA", "CAIO"}));
}

INSTANTIATE_TEST_SUITE_P(Gemeos, ImportaMovimentoGemeos, ::testing::ValuesIn(kGemeos),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands outside the twins because it also covers TImportaBeneficiario. The row with id 7 must
// outlast the three constructors: emptying the store belongs to the run.
TEST_F(ImportaTestDatabase, ConstructingAnImporterLeavesTheRejectedLineStoreAlone)
{
    Insert(QStringLiteral("Importa"), {{"IMPORTAID", 7}, {"LINHA", 1}});
    TImportaMovimentoCSV csv{kPar};
    TImportaMovimentoXML sbx{kPar};
    TImportaBeneficiario beneficiarios{kPar};
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 1);
}

} // namespace
