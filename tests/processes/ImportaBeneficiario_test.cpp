/*
 * Drives the beneficiary import end to end: the tests write a CSV file, pass its path to Execute,
 * then read the tables back with SQL and compare register rows, critiques, counters and messages.
 * The fixture seeds an old row named ANTIGO, so finding it afterwards means the run left the
 * register alone, and its absence means the register was replaced. FImportarComErro selects
 * between the two policies under test: when false, one rejected line refuses the whole file; when
 * true, the lines that can be stored are stored. That flag, the header flag and the observers are
 * set before Execute is called.
 */
#include "ImportaBeneficiario.h"
#include "ImportaTestDatabase.h"
#include "ObservadorTeste.h"
#include "KV.System.Exceptions.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The defaults make a line that is accepted, so a case passes only the value it is about. The date
// is day first: 01/02/1980 is expected back as 1980-02-01. An empty cancelamento gives SITUACAO 1
// and a filled one gives 3.
QString Linha(const QString& codigo, const QString& nome, const QString& sexo = QStringLiteral("1"),
              const QString& nascimento = QStringLiteral("01/02/1980"), const QString& cancelamento = QString())
{
    return LinhaBeneficiarioCSV(codigo, nome, sexo, nascimento, cancelamento);
}

class ImportaBeneficiarioTest : public ImportaTestDatabase
{
protected:
    // The base SetUp goes first because the inserts need the database it prepares.
    void SetUp() override
    {
        ImportaTestDatabase::SetUp();
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "999999"}, {"ID_TRIMESTRE", kTrimestre}, {"NOME", "OUTRA"}});
        // The old register of the operator being imported. Tests look for this name to tell a kept
        // register from a replaced one.
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
        // Hangs from the old row: the count of this table must be 0 after a replacement and still
        // 1 after a refused or cancelled run.
        Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 1}, {"ERROID", "9803"}});
        // A row of the other operator, which shows that the replacement is limited to the imported
        // operator.
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 2}, {"ID_OPERADORA", "999999"}, {"NOME", "DE OUTRA"}});
    }
    // Lines are joined with CRLF and the last one is terminated too. The file name is fixed, so a
    // test that needs particular bytes or another name calls EscreverArquivo itself.
    QString Arquivo(const QStringList& linhas)
    {
        return EscreverArquivo(dir.path(), QStringLiteral("ben.csv"), linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    // Gives one string per stored row, in key order. In SQL, joining with a null makes the whole
    // result null, so the two columns expected to be null, sex and birth date, go through
    // coalesce: a row without a date reads BIA|1||3|355030|S|1000000000B2, with nothing between
    // two bars.
    QStringList Registro(const QString& operadora = kOperadora)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select NOME || '|' || coalesce(ID_SEXO,'') || '|' || "
                                                       "coalesce(cast(DATA_NASCIMENTO as varchar(10)),'') || '|' || SITUACAO "
                                                       "|| '|' || ID_MUNICIPIO || '|' || TEMERRO || '|' || CCO from "
                                                       "Beneficiario where ID_OPERADORA = ? order by BENEFICIARIOID"),
                                        {operadora}))
            r << v.toString();
        return r;
    }
    // Gives each critique as line|code|content|type, ordered by rejected line and then by position
    // within it, so expected lists must follow that order. There is no filter by run: tests that
    // execute twice rely on ImportaCritica showing just the latest run's critiques.
    QStringList Criticas()
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select i.LINHA || '|' || e.ERROID || '|' || e.CONTEUDOCAMPO || '|' || "
                                                       "e.TIPOALERTA from ImportaCritica e join Importa i on i.IMPORTAID = "
                                                       "e.IMPORTAID order by i.IMPORTAID, e.ORDEM")))
            r << v.toString();
        return r;
    }
};

// "Check and store one record": one line of a file, what the register gets from it or the
// critique that rejects it.
struct LinhaCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    QString linha;
    // True runs with the rules; false sets FImportarComErro.
    bool regras;
    QStringList registro;   // the row stored (Registro()), when stored
    QStringList criticas;   // the rejected line's critiques, when rejected
};

// Replaces one field, counted from 0, and puts the value in raw, without adding quotes. The split
// knows nothing of quoting, so a line with a delimiter inside a quoted value would be cut in the
// wrong place; the index must also exist in the line.
QString Campo(QString linha, int indice, const QString& valor)
{
    QStringList f = linha.split(QLatin1Char(';'));
    f[indice] = valor;
    return f.join(QLatin1Char(';'));
}

// Most cases change one thing in a good line. Twenty sevens in field 0 come back as twelve, the
// width of CCO; keeping sections 0 to 32 leaves 33 fields, one short of 34. In the control
// character cases the message shows the character as a space, or drops it at the end, and when
// ID_BENEFICIARIO holds nothing else the record is named by its CCO. The CPF literal is split
// after \x1b because the digits that follow would otherwise be read as part of the hex escape.
const LinhaCase kLinhas[] = {
    {"Stored", Linha("A1", "ANA"), true, {"ANA|1|1980-02-01|1|355030|S|1000000000A1"}, {}},
    {"SexTwoIsStoredAsThree", Linha("A1", "ANA", "2"), true, {"ANA|3|1980-02-01|1|355030|S|1000000000A1"}, {}},
    {"ACancelledOneIsInactive", Linha("A1", "ANA", "1", "01/02/1980", "05/01/2024"), true,
     {"ANA|1|1980-02-01|3|355030|S|1000000000A1"}, {}},
    {"AnInvalidDateIsLeftEmpty", Linha("A1", "ANA", "1", "31/02/2020"), true, {"ANA|1||1|355030|S|1000000000A1"}, {}},
    {"TextsAreCutToTheirColumn", Campo(Linha("A1", "ANA"), 0, QString(20, QLatin1Char('7'))), true,
     {"ANA|1|1980-02-01|1|355030|S|777777777777"}, {}},
    // A quoted value keeps its delimiter; the quotes left inside a value after the reading go.
    {"AQuotedNameHoldsTheDelimiter", Linha("A1", "ANA; \"BIA\""), true, {"ANA; BIA|1|1980-02-01|1|355030|S|1000000000A1"}, {}},
    {"QuotesInsideAnUnquotedNameGo", Campo(Linha("A1", "ANA"), 5, QStringLiteral("BIA \"BIBI\" SOUZA")), true,
     {"BIA BIBI SOUZA|1|1980-02-01|1|355030|S|1000000000A1"}, {}},
    {"QuotesInsideAQuotedNameGo", Linha("A1", "BIA \"BIBI\" SOUZA"), true, {"BIA BIBI SOUZA|1|1980-02-01|1|355030|S|1000000000A1"},
     {}},
    {"AQuotedDelimiterInsideAQuotedNameIsOneValue", Linha("A1", "\"BIA;BIBI\""), true,
     {"BIA;BIBI|1|1980-02-01|1|355030|S|1000000000A1"}, {}},
    {"QuotesAroundTheCodeGo", Campo(Linha("A1", "ANA"), 0, QStringLiteral("1000\"0000000\"")), true,
     {"ANA|1|1980-02-01|1|355030|S|10000000000"}, {}},
    {"ThirtyThreeFields", Linha("A1", "ANA").section(QLatin1Char(';'), 0, 32), true, {},
     {"1|0000|A linha 1 deveria ter 34 campos, porém contém 33|Erro"}},
    {"ThirtyFiveFields", Linha("A1", "ANA") + ";X", true, {}, {"1|0000|A linha 1 deveria ter 34 campos, porém contém 35|Erro"}},
    {"AnUnknownSex", Linha("A1", "ANA", "7"), false, {},
     {"1|0000|A linha 1 contém um sexo que não existe na tabela de sexos: 7|Erro"}},
    {"AnUnknownRelation", Campo(Linha("A1", "ANA"), 19, "99"), false, {},
     {"1|0000|A linha 1 contém uma relação de dependência que não existe na tabela: 99|Erro"}},
    {"TheRulesCritique", Linha("A1", "ERRO E AVISO"), true, {},
     {"1|1234|ERRO E AVISO|Erro", "1|4321|ERRO E AVISO|Aviso"}},
    {"NoRulesWhenImportingWithErrors", Linha("A1", "ERRO"), false, {"ERRO|1|1980-02-01|1|355030|S|1000000000A1"}, {}},
    // No file the system writes can carry a control character: the line is refused, with or
    // without the rules.
    {"ANulInTheName", Campo(Linha("A1", "ANA"), 5, QStringLiteral("AN") + QChar(0) + QStringLiteral("A")), true, {},
     {"1|0000|Registro A1 - AN A: o campo NOME contém um caractere de controle (código 0).|Erro"}},
    {"ATabInTheName", Campo(Linha("A1", "ANA"), 5, QStringLiteral("ANA\tMARIA")), false, {},
     {"1|0000|Registro A1 - ANA MARIA: o campo NOME contém um caractere de controle (código 9).|Erro"}},
    {"AControlInTheCode", Campo(Linha("A1", "ANA"), 18, QStringLiteral("A\x01")), true, {},
     {"1|0000|Registro A - ANA: o campo ID_BENEFICIARIO contém um caractere de controle (código 1).|Erro"}},
    {"AnEscapeInTheCpf", Campo(Linha("A1", "ANA"), 1, QStringLiteral("123\x1b" "45678909")), false, {},
     {"1|0000|Registro A1 - ANA: o campo CPF contém um caractere de controle (código 27).|Erro"}},
    {"TwoFieldsTwoCritiques",
     Campo(Campo(Linha("A1", "ANA"), 5, QStringLiteral("ANA\x1f")), 18, QStringLiteral("\x02")), true, {},
     {"1|0000|Registro 1000000000A1 - ANA: o campo NOME contém um caractere de controle (código 31).|Erro",
      "1|0000|Registro 1000000000A1 - ANA: o campo ID_BENEFICIARIO contém um caractere de controle (código 2).|Erro"}},
};

// Joins the seeded fixture with the table, so every case starts from the same old register,
// whatever the case before it stored.
class ImportaBeneficiarioLinha : public ImportaBeneficiarioTest, public ::testing::WithParamInterface<LinhaCase>
{
};

TEST_P(ImportaBeneficiarioLinha, ChecksAndStoresOneLine)
{
    const LinhaCase& c = GetParam();
    TImportaBeneficiario p(kPar, Regras());
    p.FImportarComErro = !c.regras;
    const bool ok = p.Execute(Arquivo({c.linha}));
    EXPECT_EQ(Criticas(), c.criticas);
    // Counts lines, not critiques: TwoFieldsTwoCritiques yields two critiques and still one
    // rejected line.
    EXPECT_EQ(p.QtdRejeitados(), c.criticas.isEmpty() ? 0 : 1);
    // under the rules a rejected line keeps the old register; importing with errors replaces it
    EXPECT_EQ(ok, c.criticas.isEmpty() || !c.regras);
    // Only a rejection under the rules keeps the old row. In the other branch the register must
    // equal c.registro, and for a line refused while importing with errors, such as AnUnknownSex,
    // that list is empty: the old row is gone and nothing took its place.
    if (c.regras && !c.criticas.isEmpty()) {
        EXPECT_EQ(Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}),
                  QVariantList{"ANTIGO"});
    } else {
        EXPECT_EQ(Registro(), c.registro);
    }
}

// Names the tests after the cases instead of by index, so a failure or a filter points at the case
// itself.
INSTANTIATE_TEST_SUITE_P(Linhas, ImportaBeneficiarioLinha, ::testing::ValuesIn(kLinhas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportaBeneficiarioTest, ReplacesTheOperatorsRegister)
{
    TImportaBeneficiario p(kPar, Regras());
    // Without this flag the two-field first line would be checked as a record and rejected for not
    // having 34 fields.
    p.FPrimeiraLinhaCabecalho = true;
    EXPECT_TRUE(p.Execute(Arquivo({QStringLiteral("cco;cpf"), Linha(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("2")),
                                   Linha(QStringLiteral("B2"), QStringLiteral("BIA"), QStringLiteral("1"), QStringLiteral("31/02/2020"),
                                         QStringLiteral("05/01/2024"))})));
    EXPECT_EQ(Registro(), (QStringList{"ANA|3|1980-02-01|1|355030|S|1000000000A1", "BIA|1||3|355030|S|1000000000B2"}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where ID_OPERADORA = '999999'")).toInt(), 1);
    // The old row's error record must go along with the row it belongs to.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 0);
    EXPECT_TRUE(Criticas().isEmpty());
    // The register's indexes know the rows the run stored: three distinct names in all, or four
    // while the engine has not yet collected the replaced row's entry (its garbage collector runs
    // in the background). Before the run the statistics were never computed (0).
    const double seletividade = Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = "
                                                      "'IDX_BENEFICIARIO_NOME'")).toDouble();
    // Selectivity is 1 divided by the number of distinct names. ANA, BIA and DE OUTRA give 1/3;
    // with the entry of ANTIGO still in the index it is 1/4. The small margin absorbs the rounding
    // of the stored float.
    EXPECT_GE(seletividade, 1.0 / 4 - 1e-6) << seletividade;   // stored as a float
    EXPECT_LE(seletividade, 1.0 / 3 + 1e-6) << seletividade;
}

// While the run stores its work the window shows the count of the whole file, not the last
// count the reading notified (a multiple of its step).
TEST_F(ImportaBeneficiarioTest, TheStepsAfterTheReadingShowTheWholeFilesCount)
{
    // Records what a progress window would show, as phase|count text, at the moments when the run
    // announces a phase.
    class TContagemNasFases : public IObserver
    {
    public:
        void Update(TSubject*) override {}
        void UpdateFase(TSubject* s) override
        {
            // Notifications with an empty phase name are left out, so the list holds named phases
            // only.
            if (!s->SubjectInfo().Fase.isEmpty())
                Vistas << s->SubjectInfo().Fase + QLatin1Char('|') + s->SubjectInfo().VarText;
        }
        // Answering true here would cancel the run before it reached the phases being observed.
        bool UserCanceled() const override { return false; }
        QStringList Vistas;
    } contagem;
    QStringList linhas;
    // The total must not be a multiple of the reading's notification step. If it were, the last
    // notified count would equal the whole file's and the test would pass even with a stale count.
    for (int i = 0; i < 250; ++i)
        linhas << Linha(QStringLiteral("C%1").arg(i), QStringLiteral("NOME %1").arg(i), QStringLiteral("2"));
    TImportaBeneficiario p(kPar, Regras());
    // The subject is given the observer's address, so contagem is declared before p and outlives
    // it.
    p.AddObserver(&contagem);
    ASSERT_TRUE(p.Execute(Arquivo(linhas)));
    EXPECT_TRUE(contagem.Vistas.contains(QStringLiteral("Gravando as alterações no banco de dados|250"))) << contagem.Vistas.join(u'\n').toStdString();
}

TEST_F(ImportaBeneficiarioTest, AShortLineRejectsTheRunAndKeepsTheOldRegister)
{
    QString curta = Linha(QStringLiteral("C3"), QStringLiteral("CAIO"));
    // Works because the last field is a single character: dropping it with its delimiter leaves 33
    // fields.
    curta.chop(2);   // the last field and its delimiter
    TImportaBeneficiario p(kPar, Regras());
    // The bad line comes last, after four good ones, so the test shows that lines already accepted
    // do not reach the register either.
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")), Linha(QStringLiteral("B2"), QStringLiteral("BIA")),
                                    Linha(QStringLiteral("D4"), QStringLiteral("DORA")), Linha(QStringLiteral("E5"), QStringLiteral("EVA")),
                                    curta})));
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("1 linha(s) rejeitada(s): nenhum beneficiário foi importado e o cadastro "
                                               "anterior foi mantido."));
    // Stays 0 although four lines were good, because the refusal applies to the file as a whole.
    EXPECT_EQ(p.QtdImportados(), 0);
    EXPECT_EQ(Criticas(), QStringList{"5|0000|A linha 5 deveria ter 34 campos, porém contém 33|Erro"});
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
    // Nothing was stored: the statistics are left as they were.
    EXPECT_EQ(Scalar(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = "
                                    "'IDX_BENEFICIARIO_NOME'")).toDouble(),
              0.0);
    // The old row's error record survives as well, not just the row.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 1);
}

TEST_F(ImportaBeneficiarioTest, RulesRejectUnlessImportingWithErrors)
{
    // The second line draws only a warning. Under the rules that is enough to refuse the file, so
    // the good first line is not stored either.
    const QString arquivo = Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")),
                                     Linha(QStringLiteral("B2"), QStringLiteral("SO AVISO"))});
    TImportaBeneficiario p(kPar, Regras());
    EXPECT_FALSE(p.Execute(arquivo));
    EXPECT_EQ(Criticas(), QStringList{"2|4321|SO AVISO|Aviso"});
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));

    // The counter is static and the first run has already raised it, so it is cleared before the
    // run that must not call the rules.
    TRegrasTeste::Chamadas = 0;
    TImportaBeneficiario comErro(kPar, Regras());
    comErro.FImportarComErro = true;
    EXPECT_TRUE(comErro.Execute(arquivo));
    EXPECT_EQ(TRegrasTeste::Chamadas, 0);
    // Two rows mean that both lines were stored and that ANTIGO is gone; a run that added to the
    // old register would leave three.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toInt(), 2);
}

TEST_F(ImportaBeneficiarioTest, ImportingWithErrorsStoresWhatCanBeStored)
{
    TImportaBeneficiario p(kPar, Regras());
    p.FImportarComErro = true;
    // A sex absent from the table rejects its line even when importing with errors, while the line
    // after it is stored. The run still reports success, with one line counted on each side.
    EXPECT_TRUE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("7")),
                                   Linha(QStringLiteral("B2"), QStringLiteral("BIA"))})))
        << p.MensagemErro().toStdString();
    EXPECT_EQ(p.QtdRejeitados(), 1);
    EXPECT_EQ(p.QtdImportados(), 1);
    EXPECT_EQ(Criticas(), QStringList{"1|0000|A linha 1 contém um sexo que não existe na tabela de sexos: 7|Erro"});
    EXPECT_EQ(Registro(), QStringList{"BIA|1|1980-02-01|1|355030|S|1000000000B2"});
}

TEST_F(ImportaBeneficiarioTest, AMissingFileOrACancelKeepsTheOldRegister)
{
    TImportaBeneficiario p(kPar, Regras());
    // Only the path is built; nothing creates the file.
    const QString nome = dir.filePath(QStringLiteral("nao.csv"));
    EXPECT_FALSE(p.Execute(nome));
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo não existe ") + nome);

    TCancelaSempre cancela;
    p.AddObserver(&cancela);
    // The same object runs again after its failure, now with a file that exists, so the
    // cancellation must be what stops it and not the earlier error.
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"))})));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 1);
}

TEST_F(ImportaBeneficiarioTest, AnExceptionRestoresTheOldRegister)
{
    Exec(QStringLiteral("create exception E_TESTE_FALHA 'Falha simulada do banco de dados'"));
    // Makes the database itself refuse one name during the insert. The exception has to exist
    // before the trigger that raises it is created.
    Exec(QStringLiteral("create trigger T_TESTE_FALHA for Beneficiario before insert as begin "
                        "if (new.NOME = 'EXPLODE') then exception E_TESTE_FALHA; end"));
    // Both modes must behave alike: a database failure is not a rejected line, so importing with
    // errors does not skip it, and the exception leaves Execute.
    for (const bool comErro : {false, true}) {
        SCOPED_TRACE(comErro ? "ImportarComErro" : "Regras");
        TImportaBeneficiario p(kPar, Regras());
        p.FImportarComErro = comErro;
        try {
            // The failing line is the second, so a good record has already been processed when the
            // exception comes, and restoring the register has something to undo.
            p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA")), Linha(QStringLiteral("B2"), QStringLiteral("EXPLODE"))}));
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            // Only the beginning is compared: it must name the line and the person being stored.
            // What follows depends on the database's own error text.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro durante o processo de Importação.\r\n\r\nLinha: 2\r\n"
                                                              "Nome: EXPLODE\r\n")))
                << e.message().toStdString();
        }
        EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
                  QStringLiteral("ANTIGO"));
    }
}

// A line over the reader's bound is rejected as that line: under the rules the old register
// stays, importing with errors the other lines are stored.
TEST_F(ImportaBeneficiarioTest, AnOverlongLineIsRejectedAsThatLine)
{
    QByteArray bytes = (Linha(QStringLiteral("A1"), QStringLiteral("ANA")) + QStringLiteral("\r\n")).toUtf8();
    // A single line of 3 MiB, far over the limit of 65,536 characters, placed between two good
    // lines to show that reading picks up again at the next line break.
    bytes += QByteArray(3 * 1024 * 1024, 'X') + "\r\n";
    bytes += (Linha(QStringLiteral("B2"), QStringLiteral("BIA")) + QStringLiteral("\r\n")).toUtf8();
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("longa.csv"), bytes);
    const QStringList critica{"2|0000|Linha 2: a linha tem mais de 65.536 caracteres|Erro"};

    TImportaBeneficiario regras(kPar, Regras());
    EXPECT_FALSE(regras.Execute(arquivo));
    EXPECT_EQ(regras.MensagemErro(), QStringLiteral("1 linha(s) rejeitada(s): nenhum beneficiário foi importado e o "
                                                    "cadastro anterior foi mantido."));
    EXPECT_EQ(Criticas(), critica);
    EXPECT_EQ(Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}),
              QVariantList{"ANTIGO"});
    // The rejected line keeps its number and its first 1,000 characters, not the whole of it.
    EXPECT_EQ(Scalar(QStringLiteral("select coalesce(CONTEUDOLINHA, CONTEUDOORIGINAL) from Importa where LINHA = 2")).toByteArray(),
              QByteArray(1000, 'X'));

    TImportaBeneficiario comErro(kPar, Regras());
    comErro.FImportarComErro = true;
    EXPECT_TRUE(comErro.Execute(arquivo)) << comErro.MensagemErro().toStdString();
    EXPECT_EQ(comErro.QtdRejeitados(), 1);
    // The same single critique as after the first run: the second run's list replaces the first
    // one's instead of adding to it.
    EXPECT_EQ(Criticas(), critica);
    EXPECT_EQ(Registro(), (QStringList{"ANA|1|1980-02-01|1|355030|S|1000000000A1", "BIA|1|1980-02-01|1|355030|S|1000000000B2"}));
}

// A file of many megabytes gets the engine's cache for what it will store before the run starts:
// the database is opened again, and the run goes on as on any other.
TEST_F(ImportaBeneficiarioTest, ALargeFileOpensTheDatabaseWithACacheForWhatItStores)
{
    TKVConnection* conn = KVData::DefaultConnection();
    // The starting size is asserted because the growth checked below means nothing if an earlier
    // step had already enlarged the cache.
    ASSERT_EQ(conn->PaginasEmCache(), 2048);
    const QString arquivo = EscreverArquivo(dir.path(), QStringLiteral("grande.csv"), ArquivoGrandeDeDoisBeneficiarios());

    TImportaBeneficiario regras(kPar, Regras());
    EXPECT_FALSE(regras.Execute(arquivo));
    EXPECT_EQ(regras.QtdRejeitados(), 128);
    // Here 4096 is a number of pages, twice the starting 2048. In the next check it is the page
    // size in bytes, which turns the byte limit into pages.
    EXPECT_GT(conn->PaginasEmCache(), 4096);
    EXPECT_LE(conn->PaginasEmCache(), TKVEmbeddedEngine::kBytesDeCacheMaximo / 4096);
    // Reopening the database for the new cache must not leave the script connection closed.
    EXPECT_TRUE(dm->ConnScript()->Connected());
    EXPECT_EQ(Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}),
              QVariantList{"ANTIGO"});

    // Runs on the cache the first run already enlarged, and must store the two good lines among
    // the 128 rejected ones.
    TImportaBeneficiario comErro(kPar, Regras());
    comErro.FImportarComErro = true;
    EXPECT_TRUE(comErro.Execute(arquivo)) << comErro.MensagemErro().toStdString();
    EXPECT_EQ(Registro(), (QStringList{"ANA|1|1980-02-01|1|355030|S|1000000000A1", "BIA|1|1980-02-01|1|355030|S|1000000000B2"}));
}

// A file without one line break ends at once with that line's critique, nothing stored and
// the memory flat: the line is never held whole. Declared to start with a header, the line is
// no header either: the run does not replace the register with an empty one.
TEST_F(ImportaBeneficiarioTest, AFileWithoutLineBreaksEndsAtOnceInFlatMemory)
{
    const QString arquivo = dir.filePath(QStringLiteral("sem-quebra.csv"));
    {
        // The inner scope closes and flushes the file before its size is read and the import opens
        // it. Writing one 1 MiB block 200 times makes a 200 MiB line without ever holding it in
        // memory.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(1024 * 1024, 'A');
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(f.write(bloco), bloco.size());
    }
    // The engine's cache for what a file this size would store is made before the measure: the
    // memory it takes is the engine's pages, not the line.
    KVData::DefaultConnection()->PrepararGravacao(QFileInfo(arquivo).size());
    for (const bool cabecalho : {false, true}) {
        SCOPED_TRACE(cabecalho ? "FirstLineIsHeader" : "NoHeader");
        // The peak is reset before the starting value is taken, so the difference reflects this
        // run and not an earlier, higher peak. When the reset fails the difference is meaningless,
        // and medir keeps it from being judged.
        const bool medir = kvtest::resetPeakResident();
        const qint64 antes = kvtest::peakResidentKiB();
        TImportaBeneficiario p(kPar, Regras());
        p.FPrimeiraLinhaCabecalho = cabecalho;
        EXPECT_FALSE(p.Execute(arquivo));
        const qint64 pico = kvtest::peakResidentKiB() - antes;
        EXPECT_EQ(p.MensagemErro(), QStringLiteral("1 linha(s) rejeitada(s): nenhum beneficiário foi importado e o "
                                                   "cadastro anterior foi mantido."));
        EXPECT_EQ(Criticas(), QStringList{"1|0000|Linha 1: a linha tem mais de 65.536 caracteres|Erro"});
        EXPECT_EQ(Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}),
                  QVariantList{"ANTIGO"});
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 1);
        // The checks of result, message and register above run on every system; only the memory
        // limit depends on the reset.
        if (!medir)
            continue;
        // The reader's buffers and the run's writers: a few megabytes, against the 200 MB line.
        RecordProperty(cabecalho ? "PeakResidentGrowthKiBWithHeader" : "PeakResidentGrowthKiB", static_cast<int>(pico));
        // Both sides are in KiB: the limit is 32 MiB, while holding the line whole would take at
        // least 204,800 KiB.
        EXPECT_LT(pico, 32 * 1024) << "peak resident size grew by " << pico << " KiB";
    }
    // Placed at the end so that a system without the reset still runs the other checks before the
    // test is marked as skipped.
    if (!kvtest::resetPeakResident())
        GTEST_SKIP() << "the system does not reset the peak resident size";
}

// The engine's operating-system error comes in Portuguese first, its own text after it, and the
// old register stays.
TEST_F(ImportaBeneficiarioTest, AFullDiskSaysSoInPortuguese)
{
    const qint64 tamanho = QFileInfo(KVUpgradedMasterDatabase()).size();
    // Leaves 512 KiB free beyond the database copy: a master of 8,192 KiB gets a disk of 8,704.
    // The copy must fit, and the import must not.
    kvtest::TDiscoPequeno disco(static_cast<int>(tamanho / 1024) + 512);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    ASSERT_FALSE(AbrirCopia(QStringLiteral("cheio.fdb"), disco.Pasta()).isEmpty());
    GuardarParDeTrabalho();
    // Seeds the old row again, because the database just opened is another copy without the rows
    // from SetUp.
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", "ANTIGO"}});
    QStringList linhas;
    // Each name has at least 35 characters, so the names alone come to about 700,000 bytes against
    // 524,288 of free space.
    for (int i = 0; i < 20000; ++i)
        linhas << Linha(QStringLiteral("C%1").arg(i), QStringLiteral("BENEFICIARIO DE NOME BEM COMPRIDO %1").arg(i));
    // The CSV goes to the ordinary test directory, so it takes no room on the small disk.
    const QString arquivo = Arquivo(linhas);
    TImportaBeneficiario p(kPar, Regras());
    p.FImportarComErro = true;
    try {
        p.Execute(arquivo);
        ADD_FAILURE() << "the disk did not fill";
    } catch (const EKVException& e) {
        // No line number is expected here, unlike in the trigger test, because the point at which
        // the disk fills is not fixed.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro durante o processo de Importação.\r\n\r\n")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("EKVDatabaseError\r\nNão há espaço suficiente no disco.\r\n\r\n")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("I/O error during \"write\" operation for file \"")
                                         + disco.Arquivo(QStringLiteral("cheio.fdb")) + QLatin1Char('"')))
            << e.message().toStdString();
    }
    // The engine cannot even read on a full disk: the file is looked at on another disk.
    dmdb = nullptr;
    // The module is released before the connection is closed, and the connection before the file
    // is copied, so that the copy is taken from a database nobody holds open.
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    const QString depois = dir.filePath(QStringLiteral("depois.fdb"));
    ASSERT_TRUE(QFile::copy(disco.Arquivo(QStringLiteral("cheio.fdb")), depois));
    // QFile::copy carries over the source's permissions, so the owner's read and write access is
    // set explicitly before the copy is opened.
    QFile::setPermissions(depois, QFile::ReadOwner | QFile::WriteOwner);
    KVConnectDefaultTo(depois);
    // Finding only ANTIGO shows that none of the rows written before the disk filled became part
    // of the register.
    EXPECT_EQ(Column(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}),
              QVariantList{"ANTIGO"});
}

TEST_F(ImportaBeneficiarioTest, AFactoryGivingNoEngineFailsTheRun)
{
    // The factory can be called but returns a null pointer. The run must turn that into a failed
    // result with the factory's own message, keeping the old register, rather than throw or import
    // without the rules.
    TImportaBeneficiario p(kPar, [] { return std::unique_ptr<IGenericoValida>(); });
    EXPECT_FALSE(p.Execute(Arquivo({Linha(QStringLiteral("A1"), QStringLiteral("ANA"))})));
    EXPECT_EQ(p.MensagemErro(), TGenericoValidaFactory::MensagemSemMotor());
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario where ID_OPERADORA = ?"), {kOperadora}).toString(),
              QStringLiteral("ANTIGO"));
}

} // namespace
