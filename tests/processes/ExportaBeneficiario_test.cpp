/*
 * Runs TExportaBeneficiario against a test database and compares the Latin-1 CSV it writes with
 * lines held here. The fixture stores the same three beneficiaries in Beneficiario and
 * Beneficiario_ANS, and one differing CCO tells which of the two tables a run has read. Options go
 * in through the setters before Execute; the file, the counter and the message are looked at after
 * it. Later tests add rows to see a cancelled run, or replace them to read the file back through
 * TKVLeitorCSV.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExportaBeneficiario.h"
#include "KV.TextFile.h"
#include "KVScreenTestSupport.h"
#include "RetornoTestDatabase.h"

namespace {

class TCancela : public IObserver
{
public:
    void Update(TSubject*) override { ++chamadas; }
    // False until the first notification has arrived, true from then on, so the run goes as far as
    // the record at which it first notifies.
    bool UserCanceled() const override { return chamadas >= 1; }
    int chamadas = 0;
};

// The 33 titles in Latin-1, the first line of the expected files. A literal is split where a
// letter that is also a hex digit follows an escape: "\xE3e" would be read as one longer number,
// "\xE3" "e" is two characters.
const QByteArray kTitulos =
    "CCO;CPF;Declara\xE7\xE3o Nascido Vivo;PIS/PASEP;CNS;Nome;Sexo;Data Nascimento;Nome da M\xE3" "e;Endere\xE7o;"
    "N\xFAmero Endere\xE7o;Complemento Endere\xE7o;Bairro;Municipio;Municipio Resid\xEAncia;CEP;Tipo Endere\xE7o;"
    "Reside Exterior;C\xF3" "digo Benefici\xE1rio;Rela\xE7\xE3o Depend\xEAncia;CCO Beneficiario Titular;Data Ades\xE3o;"
    "Data Reativa\xE7\xE3o;Data Cancelamento;Motivo Cancelamento;RPS;RPS Origem;SCPA;Cobertura Parcial;Itens Exclu\xED" "dos;"
    "CNPJ Plano COletivo;CEI Plano Coletivo;situa\xE7\xE3o\r\n";

class ExportaBeneficiarioTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        // Both tables get the same rows, so a run over the wrong one shows by the CCO set at the
        // end and by nothing else.
        for (const char* tabela : {"Beneficiario", "Beneficiario_ANS"}) {
            const QString t = QLatin1String(tabela);
            Exec(QStringLiteral("insert into %1 (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, DATA_NASCIMENTO, "
                                "ID_MUNICIPIO, SITUACAO, ENDERECO) values (1, '005711', 'B1', 'ZÉ;DA SILVA', '12345678901', "
                                "'1980-03-07', 3550308, '1', ?)").arg(t),
                 {QStringLiteral("RUA A\r\nBLOCO 2")});
            // The inactive one: SITUACAO 3 with a cancellation date, where the first row has 1 and
            // no date.
            Exec(QStringLiteral("insert into %1 (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, SITUACAO, DATA_CANCELAMENTO) "
                                "values (2, '005711', 'B2', 'ANA', '3', '2023-12-31')").arg(t));
            // Belongs to another operator; no expected output holds it, whatever the filter.
            Exec(QStringLiteral("insert into %1 (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, SITUACAO) "
                                "values (3, '999999', 'B3', 'OUTRA', '1')").arg(t));
        }
        Exec(QStringLiteral("update Beneficiario_ANS set CCO = '000000000077' where BeneficiarioID = 2"));
    }
    QByteArray Ler(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString Arquivo() const { return QDir(dir.path()).filePath(QStringLiteral("beneficiarios.csv")); }
};

// The name holds the delimiter, the address a line break: both go quoted.
const QByteArray kLinhaZe =
    "12345678901;;;;\"Z\xC9;DA SILVA\";;07/03/1980;;\"RUA A\r\nBLOCO 2\";;;;3550308;;;;;B1;;;;;;;;;;;;;;1\r\n";

TEST_F(ExportaBeneficiarioTest, FiltersAndFormats)
{
    struct TCaso
    {
        const char* nome;
        bool todos, ativos, inativos;
        const char* origem;
        QByteArray linhas;
        int quantos;
    };
    // kLinhaZe starts at the CPF, so the semicolon put before it stands for an empty CCO.
    const QByteArray ze = ";" + kLinhaZe;
    // Starts with the semicolon that ends the CCO, so the ANS line is made by putting the code
    // before it.
    const QByteArray anaOps = ";;;;;ANA;;;;;;;;;;;;;B2;;;;;31/12/2023;;;;;;;;;3\r\n";
    const QByteArray anaAns = "000000000077" + anaOps;
    // ANA comes before ZÉ although her BeneficiarioID is higher: the file does not follow the
    // order of insertion.
    const TCaso casos[] = {
        {"Todos", true, false, false, "OPS", anaOps + ze, 2},
        {"Ativos", false, true, false, "OPS", ze, 1},
        {"Inativos", false, false, true, "OPS", anaOps, 1},
        {"CopiaDaANS", true, false, false, "ANS", anaAns + ze, 2},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new exporter for each case, but the same path: from the second case on the run also
        // has to replace the file the case before it left.
        TExportaBeneficiario exp{kPar};
        exp.SetTodos(c.todos);
        exp.SetAtivos(c.ativos);
        exp.SetInativos(c.inativos);
        exp.SetOrigemBeneficiario(QLatin1String(c.origem));
        ASSERT_TRUE(exp.Execute(Arquivo()));
        // Latin-1 maps each byte to one character, so comparing as QString is as strict as
        // comparing bytes and prints readable text on failure.
        EXPECT_EQ(QString::fromLatin1(Ler(Arquivo())), QString::fromLatin1(kTitulos + c.linhas));
        EXPECT_EQ(exp.QtdBeneficiario(), c.quantos);
    }
}

TEST_F(ExportaBeneficiarioTest, CancelLeavesAnExistingFileAsItWas)
{
    // 1000 rows, 10 to 1009, join the operator's two from SetUp. With 1002 to export, a stop at
    // 1000 comes before the end.
    for (int i = 10; i < 1010; ++i)
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME) values (?, '005711', ?, 'N')"),
             {i, QStringLiteral("C%1").arg(i)});
    {
        QFile f(Arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    TExportaBeneficiario exp{kPar};
    TCancela obs;
    exp.AddObserver(&obs);
    EXPECT_FALSE(exp.Execute(Arquivo()));
    EXPECT_TRUE(exp.Cancelado());
    EXPECT_EQ(exp.QtdBeneficiario(), 1000);
    // The old content survives 1000 exported records, so the target must not be opened for
    // truncation while the run can still be cancelled.
    EXPECT_EQ(Ler(Arquivo()), QByteArray("antigo\r\n"));
}

// The message is the run's data: no box is opened.
TEST_F(ExportaBeneficiarioTest, FileThatCannotBeCreated)
{
    kvtest::TMessageRecorder caixas;
    TExportaBeneficiario exp{kPar};
    const bool ok = exp.Execute(QDir(dir.path()).filePath(QStringLiteral("nao/existe/b.csv")));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(exp.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_TRUE(exp.MensagemErro().startsWith(QStringLiteral("Ocorreu um erro durante o processo de exportação.\r\n\r\n"
                                                             "Classe = EKVFileError\r\nMensagem = ")));
    EXPECT_TRUE(exp.MensagemErro().endsWith(QStringLiteral("\r\n\r\nVerifique se o arquivo já não está aberto.")));
}

// Values that hold what splits or ends a field or a record come back from the reader of the
// program's imports as they were stored, and the records after them too.
TEST_F(ExportaBeneficiarioTest, ValuesThatHoldQuotesTabsOrTheDelimiterReadBackAsStored)
{
    // Beneficiario_ANS keeps its rows. No origin is set here, and the count of 9 further down
    // shows that Beneficiario is the table read by default.
    Exec(QStringLiteral("delete from Beneficiario"));
    struct TCaso
    {
        const char* nome;
        const char* bairro;
    };
    // The names start with A, B, C and so on, which lets the loop below take the records in the
    // order of this array.
    const TCaso casos[] = {
        {"\"ASPAS DUPLAS\" E SILVA", "CENTRO"},
        {"BIA \"BIBI\" SOUZA", "VILA \"NOVA\""},
        {"CAIO\tTAB", "JARDIM\tAZUL"},
        {"DORA;PONTO", ";"},
        {"EVA FIM\"", "\""},
        {"FABIO\r\nQUEBRA", "\"\""},
        {"GUGA\nLF\rCR", "SEM NADA"},
        {"HUGO\r\n\r\n;\"", "\r\nNO INICIO"},
        {"IARA FIM\n", "\n"},
    };
    int id = 1;
    for (const TCaso& c : casos) {
        Exec(QStringLiteral("insert into Beneficiario (BeneficiarioID, ID_OPERADORA, ID_BENEFICIARIO, NOME, BAIRRO, SITUACAO) "
                            "values (?, '005711', ?, ?, ?, '1')"),
             {id, QStringLiteral("B%1").arg(id), QString::fromUtf8(c.nome), QString::fromUtf8(c.bairro)});
        ++id;
    }
    TExportaBeneficiario exp{kPar};
    ASSERT_TRUE(exp.Execute(Arquivo()));
    ASSERT_EQ(exp.QtdBeneficiario(), int(std::size(casos)));

    TKVLeitorCSV leitor(true);
    ASSERT_TRUE(leitor.Abrir(Arquivo())) << leitor.ErroAbertura().toStdString();
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::optional<TKVLinhaCSV> linha = leitor.Proxima();
        ASSERT_TRUE(linha.has_value());
        // Has to stop the test on a mismatch, since at() with an index out of range aborts the
        // program.
        ASSERT_EQ(linha->Valores.size(), 33);
        EXPECT_EQ(linha->Valores.at(5), QString::fromUtf8(c.nome));
        EXPECT_TRUE(linha->Critica.isEmpty()) << linha->Critica.toStdString();
        EXPECT_EQ(linha->Valores.at(12), QString::fromUtf8(c.bairro));
        // The position in the array plus one is the id used in the insert: the third case, at
        // index 2, is B3. It works because c is a reference into casos, not a copy.
        EXPECT_EQ(linha->Valores.at(18), QStringLiteral("B%1").arg(&c - casos + 1));
        EXPECT_EQ(linha->Valores.at(32), QStringLiteral("1"));
    }
    // The last name ends in a line feed and its BAIRRO is nothing but one; neither may turn into a
    // further record.
    EXPECT_FALSE(leitor.Proxima().has_value());
}

} // namespace
