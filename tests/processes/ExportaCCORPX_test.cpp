/*
 * Checks the fixed-width file TExportaCCORPX makes from RPX_INCLUIDOS: beneficiary code in 30
 * columns, CCO in 12, then a line break, with no title line. Incluido fills the table, Execute
 * writes the file and Ler brings its bytes back for comparison. The remaining tests cover the file
 * name rule, an empty table, a missing folder and a cancelled run.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExportaCCORPX.h"
#include "RetornoTestDatabase.h"

namespace {

class TCancela : public IObserver
{
public:
    void Update(TSubject*) override { ++chamadas; }
    // The first notification lets the run go on; from the second on the answer is to cancel.
    bool UserCanceled() const override { return chamadas >= 2; }
    int chamadas = 0;
};

class ExportaCCORPXTest : public RetornoDatabaseTest
{
protected:
    void Incluido(const QString& operadora, const QString& trimestre, const QString& codigo, const QString& cco)
    {
        // The matching clause makes this repeatable: a second call for the same operator and
        // quarter finds P1 and updates it, where a plain insert would add it again.
        Exec(QStringLiteral("update or insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values (?, ?, 'P1') "
                            "matching (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO)"),
             {operadora, trimestre});
        Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO) "
                            "values (?, ?, 'P1', ?, ?)"),
             {operadora, trimestre, codigo, cco});
    }
    QByteArray Ler(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
};

TEST(ExportaCCORPXNome, CsvAppendedUnlessCsvOrTxtInTheName)
{
    // The check is case-sensitive, so "cco.CSV" does not count as having an extension and becomes
    // "cco.CSV.csv".
    const struct
    {
        const char* dado;
        const char* esperado;
    } casos[] = {{"/saida/cco", "/saida/cco.csv"},
                 {"/saida/cco.txt", "/saida/cco.txt"},
                 {"/saida/cco.csv", "/saida/cco.csv"},
                 {"/saida/cco.CSV", "/saida/cco.CSV.csv"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dado);
        EXPECT_EQ(TExportaCCORPX::NomeArquivoFinal(QString::fromUtf8(c.dado)), QString::fromUtf8(c.esperado));
    }
}

TEST_F(ExportaCCORPXTest, WritesTheWorkingOperatorsCodesOfAllCompetences)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202402"));
    AddOperadora(QStringLiteral("999999"), QStringLiteral("202401"));
    Incluido(QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("AB123"), QStringLiteral("123456789012"));
    // 4 letters and 26 digits make 30 characters, the full width of the code, so no blank
    // separates it from the CCO. É is one byte in Latin-1 and takes one column.
    Incluido(QStringLiteral("005711"), QStringLiteral("202402"), QStringLiteral("JOSÉ01234567890123456789012345"),
             QStringLiteral("9"));
    // A record without code and CCO is still written, as a line of 42 blanks.
    Incluido(QStringLiteral("005711"), QStringLiteral("202402"), QString(), QString());
    Incluido(QStringLiteral("999999"), QStringLiteral("202401"), QStringLiteral("OUTRA"), QStringLiteral("1"));

    const QString file = QDir(dir.path()).filePath(QStringLiteral("cco"));
    TExportaCCORPX exp{kPar};
    ASSERT_TRUE(exp.Execute(file));
    // Three of the four records: the total leaves out operator 999999 but takes in both quarters
    // of 005711, although kPar names a single one.
    EXPECT_EQ(exp.SubjectInfo().Max, 3);
    // 5 + 25 and 12 make the first line; 30, then 1 + 11, the second. The literal is broken after
    // \xC9 because the digits behind it would be taken into the escape.
    const QByteArray esperado = "AB123" + QByteArray(25, ' ') + "123456789012\r\n"
                                + "JOS\xC9" "01234567890123456789012345" + "9" + QByteArray(11, ' ') + "\r\n"
                                + QByteArray(42, ' ') + "\r\n";
    EXPECT_EQ(Ler(file + QStringLiteral(".csv")), esperado);
}

TEST_F(ExportaCCORPXTest, EmptyTableGivesAnEmptyFile)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("cco.txt"));
    TExportaCCORPX exp{kPar};
    ASSERT_TRUE(exp.Execute(file));
    // No records is a success: the file is created with nothing in it.
    EXPECT_EQ(Ler(file), QByteArray());
}

TEST_F(ExportaCCORPXTest, MissingFolder)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("nao/existe/cco.csv"));
    TExportaCCORPX exp{kPar};
    EXPECT_FALSE(exp.Execute(file));
    EXPECT_EQ(exp.Resultado(), TKVResultadoProcesso::rpErro);
    // A missing folder gets a message of its own, with the full path at its end, not the text of
    // an exception.
    EXPECT_EQ(exp.MensagemErro(), QStringLiteral("Nome do Arquivo informado não existe !\r\n\r\n") + file);
}

TEST_F(ExportaCCORPXTest, CancelLeavesAnExistingFileAsItWas)
{
    // 120 records leave plenty to export when the second notification comes at record 50.
    for (int i = 0; i < 120; ++i)
        Incluido(QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("C%1").arg(i), QStringLiteral("1"));
    const QString file = QDir(dir.path()).filePath(QStringLiteral("cco.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    TExportaCCORPX exp{kPar};
    TCancela obs;
    exp.AddObserver(&obs);
    EXPECT_FALSE(exp.Execute(file));
    EXPECT_TRUE(exp.Cancelado());
    EXPECT_EQ(exp.SubjectInfo().Position, 50);
    EXPECT_EQ(Ler(file), QByteArray("antigo\r\n"));
}

} // namespace
