/*
 * Checks the header that reports share: its values, built from an operator and quarter pair and
 * that operator's stored row, and its printing on each page of a prepared report. The tests store
 * the row first and then build the header, since a pair without its row raises an error instead of
 * giving a blank header.
 */
#include <gtest/gtest.h>

#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVWorkingDatabaseTest.h"
#include "Rpt.Cabecalho.h"

#include <QDateTime>

namespace {
class RptCabecalho : public KVUpgradedDatabaseTest
{
protected:
    // The pair, with its Operadora row of that name and CNPJ.
    TParTrabalho SetContext(const QString& operadora, const QString& nome, const QString& cnpj, const QString& trimestre)
    {
        // The row is stored under both the operator and the quarter, the same pair that is
        // returned for building the header.
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", operadora}, {"ID_TRIMESTRE", trimestre}, {"NOME", nome}, {"CNPJ", cnpj}});
        return {operadora, trimestre};
    }
};
} // namespace

TEST_F(RptCabecalho, HeaderValuesComeFromTheWorkingContext)
{
    const TParTrabalho par = SetContext(QStringLiteral("123456"), QStringLiteral("Saúde D'Ávila"),
                                        QStringLiteral("12345678000190"), QStringLiteral("202306"));
    const TCabecalhoRelatorio header(par);
    // Values arrive as bare digits and leave masked: 123456 gets a hyphen before its last digit,
    // and 202306 a slash after the year.
    EXPECT_EQ(header.FRegistroANS, QStringLiteral("Registro ANS: 12345-6"));
    EXPECT_EQ(header.FTrimestre, QStringLiteral("Trimestre: 2023/06"));
    EXPECT_EQ(header.FCNPJ, QStringLiteral("CNPJ: 12.345.678/0001-90"));
    EXPECT_EQ(header.FNomeOperadora, QStringLiteral("Saúde D'Ávila"));
    // Compared with the application's own name rather than a literal, so it holds whatever name is
    // set.
    EXPECT_EQ(header.FNomeAplicativo, KVApp->ProductName());
}

TEST_F(RptCabecalho, SharedHeaderPrintsOnEveryPageAsPlainText)
{
    const TParTrabalho par = SetContext(QStringLiteral("123456"), QStringLiteral("Saúde D'Ávila [Page]"),
                                        QStringLiteral("12345678000190"), QStringLiteral("202306"));
    KVApp->SetProductName(QStringLiteral("VORTALE SIB"));
    TKVReportDefinition def;
    // A fixed clock makes the printed moment predictable: 02/01/2024 03:04:05.
    def.Now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    AddCabecalhoPadrao(def, par, QStringLiteral("Beneficiário"));
    TKVReportSection& body = def.AddSection();
    body.Summary.Height = 400;   // taller than a page: the header repeats on the next one
    body.Summary.AddText(0, 0, 50, 5, QStringLiteral("corpo"));
    TKVReportDocument document(def);
    document.Prepare();
    const TKVReportSpool& spool = *document.Spool();
    ASSERT_EQ(spool.PageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QStringList lines = spool.ReadPage(p).TextLines(spool.Context(p));
        EXPECT_TRUE(lines.contains(QStringLiteral("VORTALE SIB | Página %1 de 2").arg(p + 1)));
        EXPECT_TRUE(lines.contains(QStringLiteral("Beneficiário")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Versão: ") + KVApp->ProductVersion()
                                   + QStringLiteral(" | 02/01/2024 03:04:05")));
        // Looked for in the joined lines, so the name may share its line with other text; the
        // other checks need a whole line.
        EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Saúde D'Ávila [Page]")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Registro ANS: 12345-6")));
        EXPECT_TRUE(lines.contains(QStringLiteral("CNPJ: 12.345.678/0001-90")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Trimestre: 2023/06")));
    }
}

// A pair whose operator row is not stored has no header: the error names the operator.
TEST_F(RptCabecalho, APairWithoutItsOperatorRowRaises)
{
    try {
        TCabecalhoRelatorio header(TParTrabalho{QStringLiteral("123456"), QStringLiteral("202306")});
        FAIL() << "built a header without the working operator's row";
    } catch (const std::runtime_error& e) {
        // The operator is named in its masked form, 12345-6, as the header would print it.
        EXPECT_NE(std::string(e.what()).find("12345-6"), std::string::npos) << e.what();
    }
}
