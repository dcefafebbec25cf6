#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// Paging state of a long list fetched one page at a time: the page numbers, the flags that
// enable the first/previous/next/last buttons, the page texts and the engine's range clause.
// An empty list is one empty page ("Página 1 de 1"), so no move ever reaches page 0.
class TKVPaginate
{
public:
    static constexpr int kLimitePadrao = 1000;

    explicit TKVPaginate(int totalRecords = 0);

    int TotalRecords() const { return FTotalRecords; }
    // Recomputes the pages and the flags; the current page is kept within the new pages.
    void SetTotalRecords(int value);
    int Limit() const { return FLimit; }
    // Records per page; values below 1 are refused (the limit stays as it was).
    void SetLimit(int value);
    bool Pagination() const { return FPagination; }
    void SetPagination(bool value);
    int PagingCounter() const { return FPagingCounter; }
    void SetPagingCounter(int value) { FPagingCounter = value; }

    // At least 1, also for an empty list.
    int TotalPages() const { return FTotalPages; }
    int CurrentPage() const { return FCurrentPage; }
    int FirstPage() const { return 1; }
    int LastPage() const { return FTotalPages; }
    int PrevPage() const { return FCurrentPage - 1; }
    int NextPage() const { return FCurrentPage + 1; }
    bool IsFirstPage() const { return FCurrentPage == 1; }
    bool HasPrevPage() const { return FCurrentPage >= 2; }
    bool HasNextPage() const { return FCurrentPage + 1 <= FTotalPages; }
    bool IsLastPage() const { return FCurrentPage == FTotalPages; }
    // "1" to the last page, one entry per page.
    const QStringList& PageNumbers() const { return FPageNumbers; }
    const QStringList& GetPageNumbers() const { return FPageNumbers; }

    void GoFirstPage();
    void GoLastPage();
    // Clamped to the pages of the list.
    void GoPage(int value);
    void GoNextPage();
    void GoPrevPage();

    // The rows of the current page, 1-based and inclusive.
    int FirstRecord() const { return FCurrentPage * FLimit - FLimit + 1; }
    int LastRecord() const { return FCurrentPage * FLimit; }
    // "ROWS a TO b" of the current page.
    QString GetDatabaseRangeSQL() const;
    // The same numbers, to be bound to "ROWS :a TO :b".
    std::pair<int, int> GetDatabaseRange() const { return {FirstRecord(), LastRecord()}; }
    // "Página p de N", both grouped ("Página 1.234 de 1.500").
    QString GetRecordSetDescription() const;
    // "Total de Registros: " and the total with thousands separated.
    QString GetTotalRecordDescription() const;

private:
    void Recalcular();

    int FTotalRecords = 0;
    int FLimit = kLimitePadrao;
    int FTotalPages = 1;
    int FCurrentPage = 1;
    bool FPagination = true;
    int FPagingCounter = 0;
    QStringList FPageNumbers;
};
