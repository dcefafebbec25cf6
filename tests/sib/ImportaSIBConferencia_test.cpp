/*
 * Runs the SIB conference import against a test database and checks the rows it leaves in
 * Beneficiario_ANS. The flow is the same in the plain and the parameterised tests: Cnx writes an
 * XML file around the given records, Execute imports it, and Copia reads one operator's rows back
 * as text. SetUp plants a row for the working operator and one for another, so a test can tell
 * replacing from appending and see whether a neighbour's data was touched. Options and observers
 * are set before Execute, and a refused, failed or cancelled run has to leave the planted row as
 * it was.
 */
#include <QFile>

#include "ImportaSIBConferencia.h"
#include "SIBDatabaseTest.h"

namespace {

class ImportaSIBConferenciaTest : public SIBDatabaseTest
{
protected:
    // Wraps the records in the envelope of a conference file and returns the path written. The
    // path is the same on every call within a test, so a second call overwrites the first file.
    // The header declares ISO-8859-1, so accented letters in the records must be given as Latin-1
    // bytes, as kDois does with \xC9.
    QString Cnx(const QByteArray& beneficiarios, const QByteArray& quebra = "\n", const QByteArray& raiz = "mensagemSIB")
    {
        QByteArray texto = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<" + raiz + ">\n<mensagem>\n<ansParaOperadora>\n"
                           "<conferencia>\n" + beneficiarios + "\n</conferencia>\n</ansParaOperadora>\n</mensagem>\n</" + raiz + ">\n";
        // Done on the finished text, so the breaks inside the records change along with those of
        // the envelope.
        texto.replace("\n", quebra);
        const QString p = path + QStringLiteral(".cnx");
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        // The QFile closes as it goes out of scope here, which flushes the text before the caller
        // hands the path to Execute.
        return p;
    }
    // Gives one line per row, as CCO|NOME|SITUACAO|DATA_NASCIMENTO|ID_MUNICIPIO|RPS|TEMERRO. The
    // nullable columns go through coalesce because a null operand would make the whole
    // concatenation null. Ordering by BENEFICIARIOID makes the list show the order in which the
    // keys were given.
    QStringList Copia(const QString& operadora = kOperadora)
    {
        QStringList r;
        for (const QVariant& v : Column(QStringLiteral("select CCO || '|' || coalesce(NOME,'') || '|' || coalesce(SITUACAO,'') || '|' "
                                                       "|| coalesce(cast(DATA_NASCIMENTO as varchar(10)),'') || '|' || "
                                                       "coalesce(ID_MUNICIPIO,'') || '|' || coalesce(RPS,'') || '|' || TEMERRO "
                                                       "from Beneficiario_ANS where ID_OPERADORA = ? order by BENEFICIARIOID"),
                                        {operadora}))
            r << v.toString();
        return r;
    }
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        // This row stands for the copy of an earlier import. Its municipality is null and reads
        // back empty, while an imported record without one reads back as 0, so the two are easy to
        // tell apart.
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"CCO", "000000000001"},
                                                    {"NOME", "ANTIGO"}, {"TEMERRO", "S"}});
        // Belongs to an operator outside the working pair and holds the highest key, 2, from which
        // the keys of imported rows go on.
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 2}, {"ID_OPERADORA", "999999"}, {"CCO", "000000000002"},
                                                    {"NOME", "DE OUTRA"}, {"TEMERRO", "S"}});
    }
};

// Beneficiaries 1 to n, each with its own CCO and name: more of them than the import reads
// ahead of what it stores.
QByteArray Muitos(int n)
{
    // The numbers start at 700000000001, which already has 12 digits, so each CCO is stored uncut
    // and row i can be predicted from i alone.
    QByteArray muitos;
    for (int i = 1; i <= n; ++i)
        muitos += "<beneficiario cco=\"" + QByteArray::number(700000000000LL + i) + "\"><nome>N" + QByteArray::number(i)
                  + "</nome></beneficiario>\n";
    return muitos;
}

// The first record gives its values as attributes, the second as nested elements. Several values
// are too long on purpose: the 13-digit cco is stored as its first 12 digits, the 10-digit plan
// number as its first 9, and the name, 5 characters plus 80 X, is cut to 70, leaving 65 X. The
// mixed case of "inAtivo" checks that the status is matched without regard to case; it is stored
// as 3 and ATIVO as 1.
const QByteArray kDois =
    "<beneficiario cco=\"1234567890123\" situacao=\"inAtivo\"/>\n"
    "<beneficiario>\n  <identificacao>\n    <cco>222222222222</cco>\n    <situacao>ATIVO</situacao>\n"
    "    <nome>JOS\xC9 " + QByteArray(80, 'X') + "</nome>\n    <dataNascimento>1980-02-01</dataNascimento>\n  </identificacao>\n"
    "  <endereco><codigoMunicipio>355030</codigoMunicipio></endereco>\n"
    "  <vinculo><numeroPlanoANS>1234567890</numeroPlanoANS></vinculo>\n</beneficiario>";

TEST_F(ImportaSIBConferenciaTest, AttributesAndElementsWithEitherLineBreak)
{
    for (const QByteArray& quebra : {QByteArray("\n"), QByteArray("\r\n")}) {
        // Prints 1 for a line feed and 2 for the two-character break, which tells which round
        // failed.
        SCOPED_TRACE(quebra.size());
        TImportaSIBConferencia p{kPar};
        // Without it the second round would add its two rows to those of the first and Copia would
        // return four.
        p.SetExcluirBeneficiario(true);
        EXPECT_TRUE(p.Execute(Cnx(kDois, quebra))) << p.MensagemErro().toStdString();
        EXPECT_EQ(Copia(), (QStringList{"123456789012||3||0||S",
                                        "222222222222|JOSÉ " + QString(65, QLatin1Char('X')) + "|1|1980-02-01|355030|123456789|S"}));
        EXPECT_EQ(Copia(QStringLiteral("999999")), QStringList{"000000000002|DE OUTRA|||||S"});
        EXPECT_EQ(p.QtdBeneficiario(), 2);
    }
}

// Given its pair, the import replaces that operator's copy and leaves the selection's alone.
TEST_F(ImportaSIBConferenciaTest, AnImportGivenItsPairStoresThatOperatorsCopy)
{
    // Taken before the run, so the last check compares the working operator's rows with themselves
    // rather than with a written-out list.
    const QStringList propria = Copia();
    TImportaSIBConferencia p(TParTrabalho{QStringLiteral("999999"), kTrimestre});
    p.SetExcluirBeneficiario(true);
    EXPECT_TRUE(p.Execute(Cnx(kDois))) << p.MensagemErro().toStdString();
    EXPECT_EQ(Copia(QStringLiteral("999999")).size(), 2);
    EXPECT_FALSE(Copia(QStringLiteral("999999")).contains(QStringLiteral("000000000002|DE OUTRA|||||S")));
    EXPECT_EQ(Copia(), propria);
}

TEST_F(ImportaSIBConferenciaTest, ReimportWithoutClearingAppends)
{
    TImportaSIBConferencia p{kPar};
    EXPECT_TRUE(p.Execute(Cnx(kDois)));
    EXPECT_TRUE(p.Execute(Cnx(kDois)));
    EXPECT_EQ(Copia().size(), 5);
    // The planted rows hold keys 1 and 2 and each run adds two, so the keys reach 6. The working
    // operator owns five of those six rows, since key 2 is the other operator's.
    EXPECT_EQ(Scalar(QStringLiteral("select max(BENEFICIARIOID) from Beneficiario_ANS")).toInt(), 6);
}

// A file of thousands of records is stored whole, in the file's order, read ahead or not.
TEST_F(ImportaSIBConferenciaTest, ManyRecordsAreStoredInTheFilesOrder)
{
    constexpr int kN = 5000;
    TImportaSIBConferencia p{kPar};
    p.SetExcluirBeneficiario(true);
    ASSERT_TRUE(p.Execute(Cnx(Muitos(kN)))) << p.MensagemErro().toStdString();
    const QStringList copia = Copia();
    // An assertion rather than an expectation, because the loop below indexes the list up to kN.
    ASSERT_EQ(copia.size(), kN);
    for (int i = 1; i <= kN; ++i)
        ASSERT_EQ(copia.at(i - 1), QString::number(700000000000LL + i) + QStringLiteral("|N") + QString::number(i) + "|||0||S");
    EXPECT_EQ(p.QtdBeneficiario(), kN);
}

// A record that lacks an element stores none for it, whatever the records before it carried.
TEST_F(ImportaSIBConferenciaTest, EachRecordStoresOnlyItsOwnValues)
{
    // The first record fills optional fields that the second leaves out, so a value carried over
    // between records would show in the second line. The '-' marks a null column, which an empty
    // string would not produce; the municipality is the exception and is stored as 0 when absent.
    TImportaSIBConferencia p{kPar};
    p.SetExcluirBeneficiario(true);
    ASSERT_TRUE(p.Execute(Cnx("<beneficiario cco=\"100000000001\"><nome>PRIMEIRO</nome>"
                              "<caepfEmpresaContratante>12345678901234</caepfEmpresaContratante>"
                              "<cns>123456789012345</cns><codigoMunicipio>355030</codigoMunicipio>"
                              "<dataCancelamento>2020-01-02</dataCancelamento></beneficiario>\n"
                              "<beneficiario cco=\"100000000002\"><nome>SEGUNDO</nome></beneficiario>")))
        << p.MensagemErro().toStdString();
    QStringList linhas;
    for (const QVariant& v :
         Column(QStringLiteral("select CCO || '|' || NOME || '|' || coalesce(CAEPFEMPRESACONTRATANTE, '-') || '|' || "
                               "coalesce(CNS, '-') || '|' || coalesce(ID_MUNICIPIO, '-') || '|' || "
                               "coalesce(cast(DATA_CANCELAMENTO as varchar(10)), '-') from Beneficiario_ANS "
                               "where ID_OPERADORA = ? order by BENEFICIARIOID"),
                {kOperadora}))
        linhas << v.toString();
    EXPECT_EQ(linhas, (QStringList{"100000000001|PRIMEIRO|12345678901234|123456789012345|355030|2020-01-02",
                                   "100000000002|SEGUNDO|-|-|0|-"}));
}

// One file that must be refused. With truncar set, the test cuts the file's tail after writing it.
// The text in inicio may stand anywhere in the error message, since it is looked up with contains.
struct FalhaCase
{
    const char* name;
    QByteArray conteudo;
    bool truncar;
    const char* inicio;
};

// Adds the parameter to the existing fixture, so the failure cases share its planted rows and
// helpers.
class ImportaSIBConferenciaFalha : public ImportaSIBConferenciaTest, public ::testing::WithParamInterface<FalhaCase>
{
};

TEST_P(ImportaSIBConferenciaFalha, StoresNothingAndKeepsTheOldCopy)
{
    const FalhaCase& c = GetParam();
    const QString arquivo = Cnx(c.conteudo);
    if (c.truncar) {
        QFile f(arquivo);
        // ReadWrite keeps the content; opening with WriteOnly alone would empty the file before
        // the resize.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The envelope after the last record takes 63 bytes, so cutting 60 leaves a line break and
        // "</". Every record is still complete and only the closing tags are missing, which shows
        // that good records alone do not make a file acceptable.
        f.resize(f.size() - 60);
    }
    TImportaSIBConferencia p{kPar};
    // Asking for the deletion makes the check on the old copy meaningful: a failed run must not
    // leave that deletion behind.
    p.SetExcluirBeneficiario(true);
    EXPECT_FALSE(p.Execute(arquivo));
    EXPECT_TRUE(p.MensagemErro().contains(QString::fromUtf8(c.inicio))) << p.MensagemErro().toStdString();
    EXPECT_TRUE(p.MensagemErro().endsWith(QStringLiteral("Nenhum beneficiário deste arquivo foi importado.")));
    EXPECT_EQ(Copia(), QStringList{"000000000001|ANTIGO|||||S"});
}

TEST_F(ImportaSIBConferenciaTest, AnotherKindOfXMLIsRefusedWithoutStoringAnything)
{
    TImportaSIBConferencia p{kPar};
    p.SetExcluirBeneficiario(true);
    const QString arquivo = Cnx(kDois, "\n", "arquivoMovimento");
    EXPECT_FALSE(p.Execute(arquivo));
    EXPECT_EQ(p.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(p.MensagemErro(), QStringLiteral("O arquivo ") + arquivo
                                    + QStringLiteral(" não é um arquivo de conferência do SIB: o elemento raiz é "
                                                     "\"arquivoMovimento\" e deveria ser \"mensagemSIB\".\r\n"
                                                     "Nenhum beneficiário deste arquivo foi importado."));
    EXPECT_EQ(Copia(), QStringList{"000000000001|ANTIGO|||||S"});
    EXPECT_EQ(p.QtdBeneficiario(), 0);
    // The deletion asked for still waits for a file that is a conference file.
    EXPECT_TRUE(p.Execute(Cnx(kDois)));
    // Two rows and not three: the same object still cleared the old copy, although the option was
    // set only before the refused run.
    EXPECT_EQ(Copia().size(), 2);
}

namespace {

// Asks to stop at the first notification after rows were appended.
class TCancelaNaPrimeiraGravacao : public IObserver
{
public:
    // The answer is recomputed at each notification, so it is true only while the latest text is
    // exactly "300". A change in how often the import notifies, or in that text, would keep this
    // observer from ever cancelling.
    void Update(TSubject* s) override { m_pedir = s->SubjectInfo().VarText == QStringLiteral("300"); }
    bool UserCanceled() const override { return m_pedir; }

private:
    bool m_pedir = false;
};

} // namespace

TEST_F(ImportaSIBConferenciaTest, ACancelReturnsFalseAndKeepsTheOldCopy)
{
    QByteArray muitos;
    // 400 records carry the run past the notification at 300 with some still to store.
    for (int i = 1; i <= 400; ++i)
        muitos += "<beneficiario cco=\"" + QByteArray::number(700000000000LL + i) + "\"/>\n";
    TImportaSIBConferencia p{kPar};
    p.SetExcluirBeneficiario(true);
    TCancelaNaPrimeiraGravacao obs;
    p.AddObserver(&obs);
    EXPECT_FALSE(p.Execute(Cnx(muitos)));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(p.MensagemErro(), TSubject::MensagemCancelado());
    EXPECT_EQ(Copia(), QStringList{"000000000001|ANTIGO|||||S"});
    EXPECT_EQ(p.QtdBeneficiario(), 0);
}

// A cancel while the reading is far ahead of the storing ends the run as soon, and a run after
// it reads its file afresh.
TEST_F(ImportaSIBConferenciaTest, ACancelWithTheReadingFarAheadKeepsTheOldCopy)
{
    const QString arquivo = Cnx(Muitos(20000));
    TImportaSIBConferencia p{kPar};
    p.SetExcluirBeneficiario(true);
    TCancelaNaPrimeiraGravacao obs;
    p.AddObserver(&obs);
    EXPECT_FALSE(p.Execute(arquivo));
    EXPECT_TRUE(p.Cancelado());
    EXPECT_EQ(Copia(), QStringList{"000000000001|ANTIGO|||||S"});
    // Left attached, the observer would see "300" again and cancel the second run too.
    p.DeleteObserver(&obs);
    EXPECT_TRUE(p.Execute(arquivo)) << p.MensagemErro().toStdString();
    // Exactly 20000 means the second run also removed the planted row, so the deletion asked for
    // outlives a cancelled run.
    EXPECT_EQ(Copia().size(), 20000);
}

// Built from kDois and Muitos, so it must stay below kDois in this source, as globals are
// initialised in order of definition. The sizes sit just past or well past a limit: 31 digits
// against a 30-character column, 70000 characters against 65,536. The cases with 3000 good records
// ahead of the fault check that rows already handled are dropped as well.
const FalhaCase kFalhas[] = {
    {"Truncated", kDois, true, "não é um XML válido (o arquivo pode estar incompleto)."},
    {"BadDate", "<beneficiario><cco>1</cco><dataNascimento>1980-2-1</dataNascimento></beneficiario>", false,
     "Data enviada não está no formato XML(yyyy-mm-dd) 1980-2-1"},
    {"BadNumber", "<beneficiario><cco>1</cco><codigoMunicipio>35A</codigoMunicipio></beneficiario>", false,
     "O elemento codigoMunicipio deve conter um número: \"35A\""},
    // Kept as read, a code longer than its column is no code of this register.
    {"CodeWiderThanItsColumn",
     "<beneficiario><cco>1</cco><codigoBeneficiario>" + QByteArray(31, '7') + "</codigoBeneficiario></beneficiario>", false,
     "O elemento codigoBeneficiario tem mais de 30 caracteres: \"7777777777777777777777777777777\""},
    // A value no layout allows refuses the file as a malformed one does, the good records
    // before it included.
    // Found past thousands of good records, read ahead of their storing.
    {"TruncatedAfterManyRecords", Muitos(3000) + kDois, true, "não é um XML válido (o arquivo pode estar incompleto)."},
    {"BadDateAfterManyRecords",
     Muitos(3000) + "<beneficiario><cco>1</cco><dataNascimento>1980-2-1</dataNascimento></beneficiario>", false,
     "Data enviada não está no formato XML(yyyy-mm-dd) 1980-2-1"},
    {"AValueOverTheBound", kDois + "<beneficiario><cco>3</cco><nome>" + QByteArray(70000, 'A') + "</nome></beneficiario>",
     false, "o valor do elemento \"nome\" tem mais de 65.536 caracteres."},
};
// The name field becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Conferencia, ImportaSIBConferenciaFalha, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
