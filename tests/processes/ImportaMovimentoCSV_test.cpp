/*
 * Runs the CSV movement import over small files and checks the outcome in the database: accepted
 * lines in Movimento, rejected ones in Importa with their critiques in ImportaCritica. A test that
 * needs a policy flag, the prefill or an observer sets it on the process before Executar, and
 * reads the counters and tables afterwards. The base fixture writes the file and renders the
 * critiques as text to compare; two parameterised fixtures build on it, one for what a policy does
 * with a bad line, the other for the ways in which a line can be bad.
 */
#include <QDir>

#include "ImportaMovimentoCSV.h"
#include "ImportaTestDatabase.h"
#include "KV.Windows.Application.h"

namespace {

// Stands in for the progress window: it counts the notifications and, when given a number, asks
// for the cancel at that question.
class Observador : public IObserver
{
public:
    // A negative number switches the cancel off, so an observer made without arguments only
    // counts.
    explicit Observador(int cancelarEm = -1) : FCancelarEm(cancelarEm) {}
    void Update(TSubject* s) override
    {
        ++Notificacoes;
        Ultimo = s->SubjectInfo().VarText;
    }
    // The count moves only when a cancel is wanted, because the first condition stops the
    // evaluation. With 120, the first 119 questions are answered no, the 120th and those after it
    // yes.
    bool UserCanceled() const override { return FCancelarEm >= 0 && ++FLidas >= FCancelarEm; }
    int Notificacoes = 0;
    QString Ultimo;

private:
    int FCancelarEm;
    // Mutable because UserCanceled is const and still has to count its calls.
    mutable int FLidas = 0;
};

class ImportaMovimentoCSVTest : public ImportaTestDatabase
{
protected:
    // Lines are joined with CRLF and the last one is ended too. The prefix goes before the first
    // line as raw bytes, which is how a test puts a byte order mark there. The file name is fixed,
    // so a test with several runs writes each file just before the run that reads it.
    QString Arquivo(const QStringList& linhas, const QByteArray& prefixo = {})
    {
        return EscreverArquivo(dir.path(), QStringLiteral("mov.csv"), prefixo + linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    int Movimentos() { return Scalar(QStringLiteral("select count(*) from Movimento")).toInt(); }
    // One string per critique, as LINHA|ERROID|content|TIPOALERTA, in the order of the lines and
    // then of the critiques within a line. A null joined with || makes the whole string null, so
    // the content, which may be missing, is coalesced.
    QStringList Criticas()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select i.LINHA || '|' || e.ERROID || '|' || coalesce(e.CONTEUDOCAMPO, '') "
                                                       "|| '|' || e.TIPOALERTA from ImportaCritica e join Importa i on "
                                                       "i.IMPORTAID = e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
            r << v.toString();
        return r;
    }
};

TEST_F(ImportaMovimentoCSVTest, EachKindIsStoredByItsLayout)
{
    // One line for each kind, 1 to 5; the first field picks the layout, and with it how many
    // fields must follow.
    const QStringList linhas = {
        LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("ANA")),
        QStringLiteral("2;111111111111;B2;BIA;02/03/1990;3;12345678909;;MAE;;;;1;RUA;1;;BAIRRO;3550308;01001000;0;3550308;"
                       "123456789;;;01/01/2024;;;;0;0;;;2;12345678901234"),
        QStringLiteral("3;222222222222;987654321;;;05/05/2024;0;0;;;1;TIT1"),
        QStringLiteral("4;333333333333;10/01/2024;41"),
        QStringLiteral("5;444444444444;11/01/2024"),
    };
    TImportaMovimentoCSV p(kPar, Regras());
    EXPECT_TRUE(p.Executar(Arquivo(linhas)));
    // Nullable columns are coalesced so that a missing value shows as an empty place between bars
    // and does not blank the row. The last place joins operator and quarter: 005711 and 202401.
    const QStringList rows = [&] {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral(
                 "select ID_TIPO_MOVIMENTO || '|' || coalesce(CCO,'') || '|' || coalesce(ID_BENEFICIARIO,'') || '|' || "
                 "coalesce(NOME,'') || '|' || coalesce(ID_MUNICIPIO,'') || '|' || coalesce(ID_RELACAO_DEPENDENCIA,'') || '|' || "
                 "coalesce(caepfempresacontratante,'') || '|' || coalesce(ID_BENEFICIARIO_TITULAR,'') || '|' || "
                 "coalesce(ID_MOTIVO_CANCELAMENTO,'') || '|' || coalesce(cast(DATA_CANCELAMENTO as varchar(10)),'') || '|' || "
                 "coalesce(cast(DATA_REATIVACAO as varchar(10)),'') || '|' || ID_OPERADORA || ID_TRIMESTRE from Movimento "
                 "order by MOVIMENTOID")))
            r << v.toString();
        return r;
    }();
    // The seven-digit municipality 3550308 is stored with six, as 355030. Numeric fields that a
    // kind does not carry come out as 0, while its texts and dates stay empty: compare the
    // municipality and the cancellation date in the row of kind 5.
    EXPECT_EQ(rows, (QStringList{
                        "1||B1|ANA|355030|1|||0|||005711202401",
                        "2|111111111111|B2|BIA|355030|2|12345678901234||0|||005711202401",
                        "3|222222222222|||0|1||TIT1|0|||005711202401",
                        "4|333333333333|||0|0|||41|2024-01-10||005711202401",
                        "5|444444444444|||0|0|||0||2024-01-11|005711202401",
                    }));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
}

// The flags go in, the rest is expected: movimentos counts what this run alone stores, and
// resultado is both the return of Executar and the success or error kept in Resultado.
struct PoliticaCase
{
    const char* name;
    bool comErro;
    bool desconsiderar;
    int movimentos;
    bool resultado;
};

class ImportaMovimentoPoliticaTest : public ImportaMovimentoCSVTest, public ::testing::WithParamInterface<PoliticaCase>
{
};

TEST_P(ImportaMovimentoPoliticaTest, OneBadLineOfAThousand)
{
    const PoliticaCase& c = GetParam();
    QStringList linhas;
    for (int i = 1; i <= 1000; ++i)
        linhas << LinhaInclusaoCSV(QStringLiteral("B%1").arg(i), i == 500 ? QStringLiteral("NOME ERRO") : QStringLiteral("NOME %1").arg(i));
    // A movement from before the run must survive it under every policy, hence the one added to
    // the expected count: 0 + 1 when the run only reports, 999 + 1 when the bad line is left out,
    // 1000 + 1 when it is taken in.
    InsertMovimento(1, QStringLiteral("1"), {{"NOME", "ANTERIOR"}});
    TImportaMovimentoCSV p(kPar, Regras());
    p.FImportarComErro = c.comErro;
    p.FDesconsiderarComErro = c.desconsiderar;
    Observador o;
    p.AddObserver(&o);
    EXPECT_EQ(p.Executar(Arquivo(linhas)), c.resultado);
    EXPECT_EQ(p.Resultado(), c.resultado ? TKVResultadoProcesso::rpSucesso : TKVResultadoProcesso::rpErro);
    EXPECT_EQ(Movimentos(), c.movimentos + 1);
    EXPECT_EQ(p.QtdImportados(), c.movimentos);
    EXPECT_EQ(p.QtdRejeitados(), c.comErro ? 0 : 1);
    // Twenty-two notifications under every policy: twenty for the thousand lines, one to every
    // fifty, and two more. A change in how often the run reports its progress shows here.
    EXPECT_EQ(o.Notificacoes, 1 + 20 + 1);
    if (c.comErro) {
        EXPECT_TRUE(Criticas().isEmpty());
        // The good lines are marked 'I' as well as the bad one; the earlier movement is not, or
        // the count would be 1001.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Movimento where TEMERRO = 'I'")).toInt(), 1000);
    } else {
        EXPECT_EQ(Criticas(), QStringList{QStringLiteral("500|1234|NOME ERRO|Erro")});
        EXPECT_EQ(Scalar(QStringLiteral("select ID_BENEFICIARIO || NOME || ID_TIPO_MOVIMENTO from Importa")).toString(),
                  QStringLiteral("B500NOME ERRO1"));
    }
}

// A run that stored its movements succeeded: the rejected line is a finding, not a failure.
const PoliticaCase kPoliticas[] = {
    {"Reportar", false, false, 0, false},
    {"Desconsiderar", false, true, 999, true},
    {"ImportarComErro", true, false, 1000, true},
};
// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Politicas, ImportaMovimentoPoliticaTest, ::testing::ValuesIn(kPoliticas),
                         [](const auto& info) { return std::string(info.param.name); });

// The critique is the whole string that Criticas gives. It starts with 2 because the bad line is
// always the second of its file, after a good one.
struct LinhaRuimCase
{
    const char* name;
    QString linha;
    QString critica;
};

class ImportaMovimentoLinhaRuimTest : public ImportaMovimentoCSVTest, public ::testing::WithParamInterface<LinhaRuimCase>
{
};

TEST_P(ImportaMovimentoLinhaRuimTest, IsRejectedWithItsCritique)
{
    const LinhaRuimCase& c = GetParam();
    TImportaMovimentoCSV p(kPar, Regras());
    // With bad lines left out, the run succeeds and keeps the good line, so each case also shows
    // that a bad line does not harm its neighbour.
    p.FDesconsiderarComErro = true;
    EXPECT_TRUE(p.Executar(Arquivo({LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("ANA")), c.linha})));
    EXPECT_EQ(p.QtdRejeitados(), 1);
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Criticas(), QStringList{c.critica});
}

// A line gets a single critique even where several would fit, so these cases also fix the order of
// the checks. OverTheBound has five fields where kind 4 takes four, yet only its length is
// reported; TabInTheCco has 13 characters in a column of 12, yet the control character is what is
// named. In the messages the NUL and the tab are shown as a space. In QuotedButNotWhole the quotes
// hold the semicolon, so the first field is 4;333333333333 and no kind.
const LinhaRuimCase kLinhasRuins[] = {
    {"Warning", LinhaInclusaoCSV(QStringLiteral("B2"), QStringLiteral("SO AVISO")), "2|4321|SO AVISO|Aviso"},
    {"FreeText", LinhaInclusaoCSV(QStringLiteral("B2"), QStringLiteral("LIVRE")), "2|0000|Crítica sem código|Erro"},
    {"ShortLine", "5;444444444444", "2|0000|A linha 2 deveria ter 3 campos, porém contém 2|Erro"},
    {"LongLine", "4;333333333333;10/01/2024;41;X", "2|0000|A linha 2 deveria ter 4 campos, porém contém 5|Erro"},
    {"NotADigit", "X;333333333333", "2|0000|A linha 2 não começa por um tipo de movimento válido (1 a 5): \"X\"|Erro"},
    {"UnknownKind", "7;333333333333", "2|0000|A linha 2 não começa por um tipo de movimento válido (1 a 5): \"7\"|Erro"},
    {"BadDate", LinhaInclusaoCSV(QStringLiteral("B2"), QStringLiteral("BIA"), QStringLiteral("31/02/2020")),
     "2|0000|O campo DATA_NASCIMENTO não contém uma data válida.\r\nValor informado: 31/02/2020|Erro"},
    {"BadNumber", "4;333333333333;10/01/2024;4A",
     "2|0000|O campo ID_MOTIVO_CANCELAMENTO deve conter somente números de 0 a 9.\r\nValor informado: 4A|Erro"},
    {"KindOfTwoDigits", "12;333333333333", "2|0000|A linha 2 não começa por um tipo de movimento válido (1 a 5): \"12\"|Erro"},
    {"QuotedButNotWhole", "\"4;333333333333\";10/01/2024;41",
     "2|0000|A linha 2 não começa por um tipo de movimento válido (1 a 5): \"4;333333333333\"|Erro"},
    {"OverTheBound", "4;333333333333;10/01/2024;41;" + QString(70000, QLatin1Char('9')),
     "2|0000|Linha 2: a linha tem mais de 65.536 caracteres|Erro"},
    {"ControlInTheKind", QStringLiteral("4\x01;333333333333;10/01/2024;41"),
     "2|0000|O campo ID_TIPO_MOVIMENTO contém um caractere de controle (código 1).|Erro"},
    {"NulInTheName",
     LinhaInclusaoCSV(QStringLiteral("B2"), QStringLiteral("BIA"))
         .replace(QStringLiteral(";BIA;"), QStringLiteral(";BI") + QChar(0) + QStringLiteral("A;")),
     "2|0000|Registro B2 - BI A: o campo NOME contém um caractere de controle (código 0).|Erro"},
    {"TabInTheCco", QStringLiteral("4;3333\t33333333;10/01/2024;41"),
     "2|0000|Registro 3333 33333333: o campo CCO contém um caractere de controle (código 9).|Erro"},
};
INSTANTIATE_TEST_SUITE_P(Linhas, ImportaMovimentoLinhaRuimTest, ::testing::ValuesIn(kLinhasRuins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportaMovimentoCSVTest, ByteOrderMarkAndHeaderCountPhysicalLines)
{
    TImportaMovimentoCSV p(kPar, Regras());
    p.FPrimeiraLinhaCabecalho = true;
    p.FDesconsiderarComErro = true;
    EXPECT_TRUE(p.Executar(Arquivo({QStringLiteral("Tipo;Codigo;Nome"), LinhaInclusaoCSV(QStringLiteral("B1"), QStringLiteral("ANA")),
                                     QString(), LinhaInclusaoCSV(QStringLiteral("B2"), QStringLiteral("ERRO"))},
                                    QByteArray("\xEF\xBB\xBF"))));
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Criticas(), QStringList{QStringLiteral("4|1234|ERRO|Erro")});

    TImportaMovimentoCSV semCabecalho(kPar, Regras());
    // With no header to absorb it, the mark stands right before the kind; if it were kept, the
    // first field would not be 1 and the line would be rejected.
    EXPECT_TRUE(semCabecalho.Executar(Arquivo({LinhaInclusaoCSV(QStringLiteral("B3"), QStringLiteral("BEA"))}, QByteArray("\xEF\xBB\xBF"))));
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Movimento where ID_BENEFICIARIO = 'B3'")).toString(), QStringLiteral("BEA"));
}

TEST_F(ImportaMovimentoCSVTest, PrefillComesFromTheWorkingOperatorsCopyOnly)
{
    // Both operators have the same CCO, and the wrong one comes first by id, so a search by CCO
    // alone could well find it.
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", "999999"}, {"CCO", "333333333333"},
                                                {"NOME", "DE OUTRA"}, {"TEMERRO", "S"}});
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 2}, {"ID_OPERADORA", kOperadora}, {"CCO", "333333333333"},
                                                {"NOME", "DO REGISTRO"}, {"ID_BENEFICIARIO", "COD9"}, {"TEMERRO", "S"}});
    TImportaMovimentoCSV p(kPar, Regras());
    p.SetUtilizarBaseANS(true);
    EXPECT_TRUE(p.Executar(Arquivo({QStringLiteral("4;333333333333;10/01/2024;41")})));
    // A line of kind 4 brings no name or beneficiary code, so both can only come from the copy.
    // The copy's TEMERRO must not come along: the dash stands for null.
    EXPECT_EQ(Scalar(QStringLiteral("select NOME || '|' || ID_BENEFICIARIO || '|' || ID_OPERADORA || '|' || "
                                    "coalesce(TEMERRO, '-') || '|' || ID_MOTIVO_CANCELAMENTO from Movimento"))
                  .toString(),
              QStringLiteral("DO REGISTRO|COD9|005711|-|41"));
}

// Given its pair, the run stores the movements under that pair and prefills from its copy.
TEST_F(ImportaMovimentoCSVTest, AnImportGivenItsPairWorksOnThatPair)
{
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}});
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", "999999"}, {"CCO", "333333333333"},
                                                {"NOME", "DE OUTRA"}, {"ID_BENEFICIARIO", "COD1"}});
    // The reverse of the test before: now 999999 is the pair given, so its record is the right one
    // to prefill from.
    TImportaMovimentoCSV p(TParTrabalho{QStringLiteral("999999"), kTrimestre}, Regras());
    p.SetUtilizarBaseANS(true);
    EXPECT_TRUE(p.Executar(Arquivo({QStringLiteral("4;333333333333;10/01/2024;41")})));
    EXPECT_EQ(Scalar(QStringLiteral("select NOME || '|' || ID_OPERADORA || '|' || ID_TRIMESTRE from Movimento")).toString(),
              QStringLiteral("DE OUTRA|999999|") + kTrimestre);
}

TEST_F(ImportaMovimentoCSVTest, ACCOLongerThanItsColumnRejectsTheLine)
{
    // The first twelve digits are another beneficiary's CCO: cut, the line would name him.
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"CCO", "333333333333"},
                                                {"NOME", "OUTRO"}, {"ID_BENEFICIARIO", "COD9"}, {"TEMERRO", "S"}});
    // ImportarComErro lets through what the rules find, but not a value that does not fit its
    // column: the line is rejected under both policies, and the run still succeeds. The second
    // pass expects one critique, not two, because its store replaces that of the first.
    for (const bool comErro : {false, true}) {
        SCOPED_TRACE(comErro ? "ImportarComErro" : "Desconsiderar");
        TImportaMovimentoCSV p(kPar, Regras());
        p.SetUtilizarBaseANS(true);
        p.FImportarComErro = comErro;
        p.FDesconsiderarComErro = !comErro;
        EXPECT_TRUE(p.Executar(Arquivo({QStringLiteral("4;3333333333339;10/01/2024;41")}))) << p.MensagemErro().toStdString();
        EXPECT_EQ(p.QtdRejeitados(), 1);
        EXPECT_EQ(Movimentos(), 0);
        EXPECT_EQ(Criticas(), QStringList{"1|0000|O campo CCO contém 13 caracteres; o máximo é 12.\r\nValor informado: "
                                          "3333333333339|Erro"});
    }
}

TEST_F(ImportaMovimentoCSVTest, ALineWhollyInQuotesIsReadUnwrapped)
{
    TImportaMovimentoCSV p(kPar, Regras());
    // Here the quotes go round the whole line and are taken off before it is split, unlike the
    // QuotedButNotWhole case, where they close earlier and the line is rejected.
    EXPECT_TRUE(p.Executar(QStringLiteral(KV_TEST_DATA_DIR "/LinhaInteiraEntreAspas.csv"))) << p.MensagemErro().toStdString();
    EXPECT_EQ(Column(QStringLiteral("select ID_TIPO_MOVIMENTO || '|' || CCO || '|' || coalesce(cast(DATA_CANCELAMENTO as varchar(10)), "
                                    "'') || '|' || ID_MOTIVO_CANCELAMENTO from Movimento order by MOVIMENTOID")),
              (QVariantList{QStringLiteral("4|300000000082|2024-03-15|41"), QStringLiteral("5|300000000083||0")}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Importa")).toInt(), 0);
}

TEST_F(ImportaMovimentoCSVTest, CancelLeavesNothingUnderEveryPolicy)
{
    QStringList linhas;
    for (int i = 1; i <= 300; ++i)
        linhas << LinhaInclusaoCSV(QStringLiteral("B%1").arg(i), QStringLiteral("NOME"));
    for (const bool desconsiderar : {false, true}) {
        SCOPED_TRACE(desconsiderar ? "Desconsiderar" : "Reportar");
        TImportaMovimentoCSV p(kPar, Regras());
        p.FDesconsiderarComErro = desconsiderar;
        // A new observer for each pass, since its count would otherwise go on from the last one
        // and cancel at the first question.
        Observador o(120);
        p.AddObserver(&o);
        EXPECT_FALSE(p.Executar(Arquivo(linhas)));
        EXPECT_TRUE(p.Cancelado());
        EXPECT_EQ(p.MensagemErro(), TSubject::MensagemCancelado());
        EXPECT_EQ(p.QtdImportados(), 0);
        // The cancel comes after 119 questions have let the run go on, so there may be work to
        // undo. Nothing may stay even when bad lines are left out, the policy that would otherwise
        // keep the good ones.
        EXPECT_EQ(Movimentos(), 0);
    }
}

} // namespace
