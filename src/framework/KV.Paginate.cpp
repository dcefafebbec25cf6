/*
 * Keeps the page count, page texts and current page consistent with the record total and the
 * limit. The setters that change those inputs end in Recalcular, and the moves stay between 1 and
 * the last page.
 */
#include "KV.Paginate.h"

#include "KV.System.Numeric.h"

#include <algorithm>

TKVPaginate::TKVPaginate(int totalRecords)
{
    // Goes through the setter so that the page number list, empty at first, gets its entry for
    // page 1.
    SetTotalRecords(totalRecords);
}

void TKVPaginate::SetTotalRecords(int value)
{
    FTotalRecords = std::max(0, value);
    Recalcular();
}

void TKVPaginate::SetLimit(int value)
{
    // Recalcular divides by the limit, so it must stay at least 1.
    if (value < 1)
        return;
    FLimit = value;
    Recalcular();
}

void TKVPaginate::SetPagination(bool value)
{
    FPagination = value;
    Recalcular();
}

void TKVPaginate::Recalcular()
{
    // Rounds up: 2001 records at 1000 a page give 3000 / 1000 = 3 pages, and 0 records give 0,
    // raised to 1.
    FTotalPages = std::max(1, (FTotalRecords + FLimit - 1) / FLimit);
    if (FPageNumbers.size() != FTotalPages) {
        FPageNumbers.clear();
        FPageNumbers.reserve(FTotalPages);
        for (int p = 1; p <= FTotalPages; ++p)
            FPageNumbers << QString::number(p);
    }
    // When the list shrinks, a page beyond the new end falls back to the last one.
    FCurrentPage = std::clamp(FCurrentPage, 1, FTotalPages);
}

void TKVPaginate::GoFirstPage() { FCurrentPage = 1; }

void TKVPaginate::GoLastPage() { FCurrentPage = FTotalPages; }

void TKVPaginate::GoPage(int value) { FCurrentPage = std::clamp(value, 1, FTotalPages); }

void TKVPaginate::GoNextPage()
{
    if (HasNextPage())
        ++FCurrentPage;
}

void TKVPaginate::GoPrevPage()
{
    if (HasPrevPage())
        --FCurrentPage;
}

QString TKVPaginate::GetDatabaseRangeSQL() const
{
    return QStringLiteral("ROWS %1 TO %2").arg(FirstRecord()).arg(LastRecord());
}

QString TKVPaginate::GetRecordSetDescription() const
{
    // Grouped as every count the program shows ("Página 1 de 1.000").
    const QString grupos = QStringLiteral("###,###,##0");
    return QStringLiteral("Página %1 de %2").arg(KVNumeric::Format(grupos, FCurrentPage), KVNumeric::Format(grupos, FTotalPages));
}

QString TKVPaginate::GetTotalRecordDescription() const
{
    return QStringLiteral("Total de Registros: ") + KVNumeric::Format(QStringLiteral("###,###0"), FTotalRecords);
}
