/*
 * Checks the page arithmetic of TKVPaginate: number of pages, range of rows, button flags and the
 * texts shown to the user. A table of cases drives one parameterized test that builds a paginator
 * from a total, goes to a page and reads the results. Two further tests follow one object through
 * a series of moves and changes of total or limit.
 */
#include "KV.Paginate.h"

#include <gtest/gtest.h>

namespace {

// One total and one requested page, with what the paginator must answer.
struct PaginaCase
{
    const char* name;
    int total;
    int pagina;   // GoPage
    int paginas;
    const char* faixa;
    const char* descricao;
    bool primeira, anterior, proxima, ultima;   // the button flags: !IsFirst, HasPrev, HasNext, !IsLast
};

// The limit is 1000 rows, so page 1234 starts at 1233 times 1000 plus 1, row 1233001. The end of a
// range is not cut to the total: with 2500 rows, page 3 still runs to 3000. An empty list has one
// page, and a requested page outside the pages is moved to the nearest one.
const PaginaCase kCases[] = {
    {"Vazia", 0, 5, 1, "ROWS 1 TO 1000", "Página 1 de 1", false, false, false, false},
    {"Mil", 1000, 1, 1, "ROWS 1 TO 1000", "Página 1 de 1", false, false, false, false},
    {"MilEUm", 1001, 2, 2, "ROWS 1001 TO 2000", "Página 2 de 2", true, true, false, false},
    {"DoisMilEQuinhentosPagina1", 2500, 1, 3, "ROWS 1 TO 1000", "Página 1 de 3", false, false, true, true},
    {"DoisMilEQuinhentosPagina2", 2500, 2, 3, "ROWS 1001 TO 2000", "Página 2 de 3", true, true, true, true},
    {"DoisMilEQuinhentosPagina3", 2500, 3, 3, "ROWS 2001 TO 3000", "Página 3 de 3", true, true, false, false},
    {"AlemDaUltimaFicaNaUltima", 2500, 9, 3, "ROWS 2001 TO 3000", "Página 3 de 3", true, true, false, false},
    {"AntesDaPrimeiraFicaNaPrimeira", 2500, -4, 3, "ROWS 1 TO 1000", "Página 1 de 3", false, false, true, true},
    // The numbers grouped as every count is shown.
    {"UmMilhao", 1000000, 1, 1000, "ROWS 1 TO 1000", "Página 1 de 1.000", false, false, true, true},
    {"MilEDuzentas", 1500000, 1234, 1500, "ROWS 1233001 TO 1234000", "Página 1.234 de 1.500", true, true, true, true},
};

class PaginateTest : public ::testing::TestWithParam<PaginaCase>
{
};

TEST_P(PaginateTest, NumbersRangeAndFlags)
{
    const PaginaCase& c = GetParam();
    TKVPaginate p(c.total);
    p.GoPage(c.pagina);
    EXPECT_EQ(p.TotalPages(), c.paginas);
    EXPECT_EQ(p.LastPage(), c.paginas);
    EXPECT_EQ(p.GetDatabaseRangeSQL(), QString::fromLatin1(c.faixa));
    // The descriptions hold accented letters and are read as UTF-8, while the range is plain
    // ASCII.
    EXPECT_EQ(p.GetRecordSetDescription(), QString::fromUtf8(c.descricao));
    EXPECT_EQ(!p.IsFirstPage(), c.primeira);
    EXPECT_EQ(p.HasPrevPage(), c.anterior);
    EXPECT_EQ(p.HasNextPage(), c.proxima);
    EXPECT_EQ(!p.IsLastPage(), c.ultima);
    EXPECT_EQ(p.PageNumbers().size(), c.paginas);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Paginas, PaginateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(TKVPaginate, MovesStopAtTheEnds)
{
    TKVPaginate p(2500);
    // Already on the first page, so the move has no effect; below, the third step forward is
    // ignored in the same way on page 3.
    p.GoPrevPage();
    EXPECT_EQ(p.CurrentPage(), 1);
    p.GoNextPage();
    p.GoNextPage();
    p.GoNextPage();
    EXPECT_EQ(p.CurrentPage(), 3);
    EXPECT_TRUE(p.IsLastPage());
    EXPECT_EQ(p.GetDatabaseRange(), std::make_pair(2001, 3000));
    p.GoFirstPage();
    EXPECT_EQ(p.CurrentPage(), 1);
    p.GoLastPage();
    EXPECT_EQ(p.CurrentPage(), 3);
    // A shorter list keeps the page within its pages.
    p.SetTotalRecords(1200);
    // 1200 rows make two pages, so the current page 3 is pulled back to 2.
    EXPECT_EQ(p.CurrentPage(), 2);
    p.SetTotalRecords(0);
    EXPECT_EQ(p.CurrentPage(), 1);
}

TEST(TKVPaginate, PageNumbersLimitAndTotalText)
{
    TKVPaginate p(300000);
    ASSERT_EQ(p.PageNumbers().size(), 300);
    EXPECT_EQ(p.PageNumbers().first(), QStringLiteral("1"));
    EXPECT_EQ(p.PageNumbers().last(), QStringLiteral("300"));
    EXPECT_EQ(p.GetTotalRecordDescription(), QStringLiteral("Total de Registros: 300.000"));
    // A limit of 0 would divide by zero: it is refused.
    p.SetLimit(0);
    // The refused value leaves the earlier limit of 1000 in force.
    EXPECT_EQ(p.Limit(), 1000);
    p.SetLimit(500);
    // The pages follow the new limit at once: 300000 rows by 500 make 600.
    EXPECT_EQ(p.TotalPages(), 600);
}
