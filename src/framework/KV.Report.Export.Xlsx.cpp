/*
 * Turns the table rows of a prepared report into an XLSX workbook through libxlsxwriter. Export
 * opens the workbook, then has KVReportTableRows hand each row to TSheetWriter::Write, which
 * starts sheets as they are needed and puts the cells. Finish and Close come last, in that order,
 * and the file is complete only once Close returns. The library keeps just the current row in
 * memory, so rows go strictly downwards and none is touched again. A failed library call becomes
 * an EKVFileError, and leaving early frees the workbook.
 */
#include "KV.Report.Export.Xlsx.h"

#include "KV.Report.Export.Table.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <atomic>
#include <xlsxwriter.h>

namespace {
// The sheet's limits.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
constexpr int kMaxCellChars = 32767;
// Points per unit of the spreadsheet's column width (the width of a digit in its default font).
constexpr double kPointsPerWidthUnit = 5.6;

// Shared by all exports and atomic, as an export may run on a worker thread while another thread
// sets it.
std::atomic_int gRowsPerSheet{kSheetRows};

[[noreturn]] void Failed(lxw_error error)
{
    throw EKVFileError(QStringLiteral("Não foi possível gravar a planilha: ") + QString::fromUtf8(lxw_strerror(error)));
}

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        Failed(error);
}

// The workbook, freed (its temporary files with it) when the export does not get to close it.
class TWorkbook
{
public:
    // FTmpdir owns the bytes that the options point to, since the library's field is a plain char
    // pointer.
    TWorkbook(const QString& path, const QByteArray& tmpdir)
        : FTmpdir(tmpdir)
    {
        lxw_workbook_options options{};
        // Each row is flushed once the next one begins, which is why Put only ever moves FRow
        // forward.
        options.constant_memory = LXW_TRUE;
        // Lets the package and the XML parts inside it grow past 4 GB.
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = FTmpdir.data();
        FBook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!FBook)
            throw EKVFileError(QStringLiteral("Não foi possível criar a planilha %1.").arg(path));
    }
    ~TWorkbook()
    {
        if (FBook)
            lxw_workbook_free(FBook);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* Book() const { return FBook; }
    // FBook is cleared before the call because workbook_close frees the workbook even when it
    // fails; otherwise the destructor would free it a second time after Check throws.
    void Close()
    {
        lxw_workbook* book = FBook;
        FBook = nullptr;
        Check(workbook_close(book));
    }

private:
    QByteArray FTmpdir;
    lxw_workbook* FBook = nullptr;
};

// Writes the rows of the table into sheets of the workbook.
class TSheetWriter
{
public:
    TSheetWriter(TWorkbook& book, const TKVReportTable& table, const TKVReportSpool& spool, const QString& title)
        : FBook(book), FTable(table), FSpool(spool), FTitle(SheetTitle(title))
    {
    }

    // Keeps the latest run of column heads in FHeads and opens a new sheet when the current one is
    // full. A run is consecutive head rows of one section, so a head of two lines leaves two rows
    // there; another section, or any other row in between, starts a new run.
    void Write(const TKVReportTableRow& row)
    {
        if (row.Kind == TKVReportBandKind::bkColumnHeader) {
            if (row.Section != FHeadSection || !FHeadOpen)
                FHeads.clear();
            FHeadSection = row.Section;
            FHeadOpen = true;
            FHeads << row;
        } else {
            FHeadOpen = false;
        }
        // With a limit of 2 and a head of one line, a follow-on sheet takes the head at row 0 and
        // the data row at row 1, and the next row opens another sheet. A row that is itself a head
        // is already in FHeads and would be written twice if it were repeated here. The section
        // check keeps the heads of an earlier section off a section that has none.
        if (!FSheet || FRow >= gRowsPerSheet.load()) {
            NewSheet();
            // A sheet that goes on from the one before starts with its section's heads.
            if (FSheets > 1 && row.Kind != TKVReportBandKind::bkColumnHeader)
                for (const TKVReportTableRow& head : FHeads)
                    if (head.Section == row.Section)
                        Put(head);
        }
        Put(row);
    }

    // A report without rows still gives a workbook with its sheet.
    void Finish()
    {
        if (!FSheet)
            NewSheet();
    }

private:
    // Spreadsheets refuse these characters in a sheet name, as well as an apostrophe at its start.
    static QString SheetTitle(const QString& title)
    {
        QString name = title.trimmed();
        for (QChar& c : name)
            if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
                c = QLatin1Char('_');
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        return name.isEmpty() ? QStringLiteral("Relatório") : name;
    }

    void NewSheet()
    {
        ++FSheets;
        const QString suffix = FSheets > 1 ? QStringLiteral(" (%1)").arg(FSheets) : QString();
        // A sheet name holds at most 31 characters and must be unique in the workbook. The second
        // sheet's " (2)" takes 4 of them, which leaves 27 for the title.
        const QString name = FTitle.left(31 - int(suffix.size())).trimmed() + suffix;
        FSheet = workbook_add_worksheet(FBook.Book(), name.toUtf8().constData());
        if (!FSheet)
            Failed(LXW_ERROR_MEMORY_MALLOC_FAILED);
        FRow = 0;
        const QVector<float>& widths = FTable.ColumnWidths();
        // A column of 56 points becomes 10 units wide; one of 5.6 points would be 1 unit and is
        // raised to 2.
        for (int c = 0; c < widths.size() && c < kSheetColumns; ++c)
            Check(worksheet_set_column(FSheet, lxw_col_t(c), lxw_col_t(c), qMax(2.0, widths.at(c) / kPointsPerWidthUnit),
                                       nullptr));
    }

    // Gives one shared format per combination, so that a long report doesn't add a format for each
    // cell. The key packs the flags in bits 0 to 7, number from bit 8, wrap in bit 12 and picture
    // from bit 16: wrapped plain text is 4096. Key 0 needs no format and returns null, the
    // library's default. The workbook owns the formats. Put gives a picture only with number 0, as
    // a date pattern set later would replace it.
    lxw_format* Format(quint8 flags, int number, bool wrap, quint16 picture = 0)
    {
        // number: 0 text, 1 date, 2 date and time; picture: the report's number format.
        const qint64 key = flags | (number << 8) | (wrap ? 1 << 12 : 0) | (qint64(picture) << 16);
        if (lxw_format* found = FFormats.value(key, nullptr))
            return found;
        if (key == 0)
            return nullptr;
        lxw_format* format = workbook_add_format(FBook.Book());
        // The report's pictures are written as the spreadsheet's own number formats: "0" and
        // "#" digits, "." the decimal point, "," grouping, sections split by ";".
        if (picture > 0)
            format_set_num_format(format, FSpool.Format(picture).toUtf8().constData());
        if (flags & TKVPageCell::cfBold)
            format_set_bold(format);
        if (flags & TKVPageCell::cfAlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (flags & TKVPageCell::cfAlignCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        if (number == 1)
            format_set_num_format(format, "dd/mm/yyyy");
        else if (number == 2)
            format_set_num_format(format, "dd/mm/yyyy hh:mm:ss");
        if (wrap) {
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
        FFormats.insert(key, format);
        return format;
    }

    // Writes one row, each cell as a date, a number or a text, and moves down even when nothing
    // was written, so that empty rows keep their place.
    void Put(const TKVReportTableRow& row)
    {
        const lxw_row_t r = lxw_row_t(FRow);
        for (const TKVReportTableCell& cell : row.Cells) {
            if (cell.Column >= kSheetColumns)
                continue;
            const lxw_col_t c = lxw_col_t(cell.Column);
            const quint8 flags = cell.Flags & (TKVPageCell::cfBold | TKVPageCell::cfAlignCenter | TKVPageCell::cfAlignRight);
            const QVariant& value = cell.Value;
            if (value.isValid() && !value.isNull()) {
                const int type = value.typeId();
                if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
                    const QDateTime moment = type == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                      : value.toDateTime();
                    // The sheet's calendar starts in 1900. An earlier date, or an invalid one,
                    // whose year is 0, falls through to the text below.
                    if (moment.date().year() >= 1900) {
                        lxw_datetime dt{moment.date().year(), moment.date().month(), moment.date().day(),
                                        moment.time().hour(), moment.time().minute(), double(moment.time().second())};
                        Check(worksheet_write_datetime(FSheet, r, c, &dt,
                                                       Format(flags, type == QMetaType::QDate ? 1 : 2, false)));
                        continue;
                    }
                } else {
                    const quint16 picture = cell.Flags & TKVPageCell::cfFormat ? cell.Format : 0;
                    Check(worksheet_write_number(FSheet, r, c, value.toDouble(), Format(flags, 0, false, picture)));
                    continue;
                }
            }
            QString text = KVReportCellText(cell, FSpool);
            if (text.isEmpty())
                continue;
            text = KVReportTableText(text);
            // The library returns an error for a longer string, and Check would end the whole
            // export over one cell.
            if (text.size() > kMaxCellChars)
                text.truncate(kMaxCellChars);
            // Line breaks show in a cell only when its format wraps.
            const bool wrap = text.contains(QLatin1Char('\n'));
            Check(worksheet_write_string(FSheet, r, c, text.toUtf8().constData(), Format(flags, 0, wrap)));
        }
        ++FRow;
    }

    TWorkbook& FBook;
    const TKVReportTable& FTable;
    const TKVReportSpool& FSpool;
    QString FTitle;
    lxw_worksheet* FSheet = nullptr;
    int FSheets = 0;
    int FRow = 0;
    QHash<qint64, lxw_format*> FFormats;
    QVector<TKVReportTableRow> FHeads;
    // -2 matches no row at the start: the page header is -1 and sections count from 0.
    int FHeadSection = -2;
    bool FHeadOpen = false;
};
} // namespace

// At least 2 rows, so that a sheet starting with a repeated head line still has room for a data
// row.
void TKVReportExportXlsx::SetRowsPerSheet(int rows) { gRowsPerSheet = qBound(2, rows, kSheetRows); }

int TKVReportExportXlsx::RowsPerSheet() { return gRowsPerSheet.load(); }

// Returning false on a cancel leaves the workbook to the destructor, which frees it without
// assembling the file.
bool TKVReportExportXlsx::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    const TKVReportSpool& spool = reader.Spool();
    TWorkbook book(path, QFile::encodeName(TKVArquivoSeguro::PastaPrivada()));
    const QByteArray title = spool.Title().toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    Check(workbook_set_properties(book.Book(), &properties));
    // A sheet has no page fields, so cells holding page numbers are left out.
    const TKVReportTable table(spool, false);
    TSheetWriter writer(book, table, spool, spool.Title());
    if (!KVReportTableRows(reader, table, control, [&](const TKVReportTableRow& row) { writer.Write(row); }))
        return false;
    writer.Finish();
    // Closed here and not in the destructor, so that a write error can still be thrown to the
    // caller.
    book.Close();
    return true;
}
