/*
 * Writes a report as one HTML page from the table rows that KVReportTableRows reads out of the
 * page store. Export opens the file and drives THtmlWriter, which builds the markup in a memory
 * buffer and hands it to the file in chunks. The section of the last row decides what is open: a
 * row of another section closes the current table and opens the next, while page header cells are
 * gathered and placed by position once the header ends. The calls must run Begin, Write for each
 * row, then End, because End closes the last table and empties the buffer.
 */
#include "KV.Report.Export.Html.h"

#include "KV.IO.Motivo.h"
#include "KV.Report.Export.Table.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <cerrno>

namespace {
// Bytes gathered before a write to the file.
constexpr qsizetype kChunk = 256 * 1024;

// Appends text to out with the characters HTML gives a meaning escaped; line breaks become
// <br>.
void Escape(QByteArray& out, const QString& text)
{
    // Line ends are made uniform first, so a CR LF pair gives one <br> and not a break plus a
    // space. Walking the UTF-8 by byte works because the parts of a multibyte character are all
    // 128 or more and match none of the cases; the unsigned cast below keeps them from counting as
    // negative and turning into spaces.
    const QByteArray utf8 = KVReportTableText(text).toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\n': out += "<br>"; break;
        default:
            // Other control characters have no place in an HTML text.
            if (static_cast<unsigned char>(c) < 32 && c != '\t')
                out += ' ';
            else
                out += c;
        }
    }
}

// Turns rows into markup, remembering between calls which section, head and body are open. It
// holds references only, so the file, table and spool must outlive it.
class THtmlWriter
{
public:
    THtmlWriter(QFile& file, const TKVReportTable& table, const TKVReportSpool& spool)
        : FFile(file), FTable(table), FSpool(spool)
    {
        FOut.reserve(kChunk + 4096);
    }

    void Begin()
    {
        FOut += "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
        Escape(FOut, FSpool.Title());
        // The page's font and its texts' side padding: what fits a column on the page fits it here.
        FOut += "</title>\n<style>\n"
                "body{font-family:\"DejaVu Sans\",Verdana,sans-serif;font-size:"
                + QByteArray::number(FSpool.PageSetup().FontSize, 'g', 4)
                + "pt;margin:12pt}\n"
                  "table{border-collapse:collapse;margin:0 0 12pt 0}\n"
                  "td,th{padding:1pt 1.5pt;vertical-align:top;text-align:left;font-weight:normal}\n"
                "thead th{border-bottom:1px solid #000}\n"
                "div.cabecalho{position:relative;margin:0 0 12pt 0}\n"
                "div.cabecalho div{position:absolute;padding:0 1.5pt;box-sizing:border-box;white-space:pre-wrap}\n"
                ".legenda{margin-left:3pt}\n.i{white-space:nowrap}\n"
                "tr.grupo td{padding-top:6pt}\ntr.resumo td{border-top:1px solid #000}\n"
                ".b{font-weight:bold}\n.c{text-align:center}\n.r{text-align:right}\n"
                ".img{display:inline-block;width:16px;height:16px;background-size:16px 16px}\n";
        // The position in the list becomes the class name, img0, img1 and so on, and Content names
        // the same number from the cell's Image. The picture's bytes are thus in the page once,
        // however many cells show it.
        const QVector<QImage>& images = FSpool.Images();
        for (int i = 0; i < images.size(); ++i) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            images.at(i).save(&buffer, "PNG");
            FOut += ".img" + QByteArray::number(i) + "{background-image:url(data:image/png;base64," + png.toBase64()
                    + ")}\n";
        }
        FOut += "</style>\n</head>\n<body>\n";
    }

    void Write(const TKVReportTableRow& row)
    {
        // Header cells are only gathered here, since the block's height depends on all of them;
        // CloseTable writes them when the first row of a section arrives or at End.
        if (row.Kind == TKVReportBandKind::bkPageHeader) {
            // The page header stands where the pages show it: each text in its place.
            if (FSection != kHeader) {
                CloseTable();
                FSection = kHeader;
            }
            for (const TKVReportTableCell& cell : row.Cells)
                FHeaderCells << cell;
            return;
        }
        if (row.Section != FSection) {
            CloseTable();
            OpenTable(row.Section);
        }
        // Column heads count as a table head only until the first body row. One that comes later,
        // after a group header for instance, is written as an ordinary td row, because the thead
        // is closed by then.
        const bool head = row.Kind == TKVReportBandKind::bkColumnHeader && !FBody;
        if (head && !FHead) {
            FOut += "<thead>\n";
            FHead = true;
        } else if (!head && !FBody) {
            // A section without column heads never opened a thead, so there is nothing to close
            // before its tbody.
            if (FHead)
                FOut += "</thead>\n";
            FOut += "<tbody>\n";
            FBody = true;
        }
        switch (row.Kind) {
        case TKVReportBandKind::bkGroupHeader: FOut += "<tr class=\"grupo\">"; break;
        case TKVReportBandKind::bkSummary: FOut += "<tr class=\"resumo\">"; break;
        default: FOut += "<tr>"; break;
        }
        const char* tag = head ? "th" : "td";
        // Every column of the section has its cell: the empty ones too.
        const int columns = qMax(int(FTable.Grid(row.Section).Stops.size()), row.Cells.constLast().Column + 1);
        // Tracks the next column not yet written. With five columns and cells at column 1 (span 2)
        // and column 4, the loops write an empty 0, the cell over 1 and 2, an empty 3, then the
        // cell at 4.
        int column = 0;
        for (const TKVReportTableCell& cell : row.Cells) {
            for (; column < cell.Column; ++column)
                Empty(tag);
            Cell(tag, cell);
            column = cell.Column + cell.Span;
        }
        for (; column < columns; ++column)
            Empty(tag);
        FOut += "</tr>\n";
        Flush(false);
    }

    void End()
    {
        CloseTable();
        FOut += "</body>\n</html>\n";
        Flush(true);
    }

private:
    void Empty(const char* tag)
    {
        FOut += '<';
        FOut += tag;
        FOut += "></";
        FOut += tag;
        FOut += '>';
    }

    // Gives the class names of a cell, separated by spaces: a bold, right-aligned cell with a
    // picture gets "b r i". Left alignment adds none, as the style sheet already sets it for td
    // and th.
    static QByteArray Classes(const TKVReportTableCell& cell)
    {
        QByteArray classes;
        if (cell.Bold())
            classes += "b";
        if (cell.Align() == TKVReportAlign::raRight)
            classes += classes.isEmpty() ? "r" : " r";
        else if (cell.Align() == TKVReportAlign::raCenter)
            classes += classes.isEmpty() ? "c" : " c";
        // A picture and what it means stay on one line.
        if (cell.Image >= 0)
            classes += classes.isEmpty() ? "i" : " i";
        return classes;
    }

    // A picture shows with what it means beside it, so the text reads and copies.
    void Content(const TKVReportTableCell& cell)
    {
        if (cell.Image >= 0) {
            FOut += "<span class=\"img img" + QByteArray::number(cell.Image) + "\" title=\"";
            Escape(FOut, FSpool.ImageTexts().value(cell.Image));
            FOut += "\"></span>";
            // Without text of its own the cell shows the picture's meaning as a visible caption;
            // with text, the meaning stays only in the title and the text follows the picture.
            if (cell.Text.isEmpty()) {
                FOut += "<span class=\"legenda\">";
                Escape(FOut, FSpool.ImageTexts().value(cell.Image));
                FOut += "</span>";
                return;
            }
        }
        Escape(FOut, cell.Text);
    }

    void Cell(const char* tag, const TKVReportTableCell& cell)
    {
        FOut += '<';
        FOut += tag;
        if (cell.Span > 1)
            FOut += " colspan=\"" + QByteArray::number(cell.Span) + '"';
        const QByteArray classes = Classes(cell);
        if (!classes.isEmpty())
            FOut += " class=\"" + classes + '"';
        FOut += '>';
        Content(cell);
        FOut += "</";
        FOut += tag;
        FOut += '>';
    }

    // Formats a CSS length with one decimal. QByteArray::number ignores the system's locale, so
    // the separator is the point that CSS needs, even where numbers are written with a comma.
    static QByteArray Points(double value) { return QByteArray::number(value, 'f', 1) + "pt"; }

    // The header's texts placed as on the page, from its left margin; the block is as tall as
    // its lowest line.
    void WriteHeader()
    {
        // Margins are in millimetres and cell positions in points, hence 72 / 25.4. A 10 mm margin
        // is about 28.35 pt, so a cell at X 100 is placed at 71.7pt.
        const double left = FSpool.PageSetup().MarginLeft * 72.0 / 25.4;
        const double line = FSpool.PageSetup().FontSize * 1.6;
        // The texts are positioned absolutely and give their block no height, so it must be worked
        // out or the first table would be drawn over them. With a 10 pt font a line counts 16 pt:
        // a two-line text at Y 30 ends at 62.
        double bottom = 0;
        for (const TKVReportTableCell& cell : std::as_const(FHeaderCells))
            bottom = qMax(bottom, double(cell.Y) + line * (KVReportTableText(cell.Text).count(QLatin1Char('\n')) + 1));
        FOut += "<div class=\"cabecalho\" style=\"height:" + Points(bottom) + ";width:"
                + Points(FSpool.PageSetup().BodyWidthMm() * 72.0 / 25.4) + "\">\n";
        for (const TKVReportTableCell& cell : std::as_const(FHeaderCells)) {
            FOut += "<div";
            const QByteArray classes = Classes(cell);
            if (!classes.isEmpty())
                FOut += " class=\"" + classes + '"';
            FOut += " style=\"left:" + Points(qMax(0.0, cell.X - left)) + ";top:" + Points(cell.Y) + ";width:"
                    + Points(cell.W) + "\">";
            Content(cell);
            FOut += "</div>\n";
        }
        FOut += "</div>\n";
        // Emptied so that cells already written cannot appear again in a later header block.
        FHeaderCells.clear();
    }

    void OpenTable(int section)
    {
        FSection = section;
        FHead = false;
        FBody = false;
        FOut += "<table class=\"secao\">\n<colgroup>";
        // Widths are rounded to whole points. A section without a grid gets an empty colgroup and
        // the browser sizes its columns.
        for (const float width : FTable.Grid(section).Widths)
            FOut += "<col style=\"width:" + QByteArray::number(qRound(width)) + "pt\">";
        FOut += "</colgroup>\n";
    }

    void CloseTable()
    {
        // For the header no table tag is open, only cells waiting to be written, so it must be
        // handled before the table's closing tags.
        if (FSection == kHeader) {
            WriteHeader();
            FSection = kNone;
            return;
        }
        if (FSection == kNone)
            return;
        // The thead is closed when the first body row comes, so it is still open here only if the
        // section had column heads and nothing else.
        if (FBody)
            FOut += "</tbody>\n";
        else if (FHead)
            FOut += "</thead>\n";
        FOut += "</table>\n";
        FSection = kNone;
    }

    // Writes the buffer once it holds a full chunk, or at once when always is set. Write calls it
    // after a complete row, so the buffer can pass kChunk by that row's length.
    void Flush(bool always)
    {
        if (!always && FOut.size() < kChunk)
            return;
        if (FFile.write(FOut) != FOut.size())
            throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo HTML: ")
                               + KVMotivo::DoArquivo(FFile, errno));
        FOut.clear();
    }

    // Must differ from every section number: KVReportSetTableGrids counts sections from 0, and -1
    // is the page header's number in the rows.
    static constexpr int kNone = -1000;
    static constexpr int kHeader = -1;
    QFile& FFile;
    const TKVReportTable& FTable;
    const TKVReportSpool& FSpool;
    QByteArray FOut;
    // The section being written, kHeader while header cells are gathered, or kNone when nothing is
    // open.
    int FSection = kNone;
    // Whether the current table has opened its thead, and below it its tbody; OpenTable resets
    // both.
    bool FHead = false;
    bool FBody = false;
    QVector<TKVReportTableCell> FHeaderCells;
};
} // namespace

bool TKVReportExportHtml::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, KVMotivo::DoArquivo(file)));
    const TKVReportSpool& spool = reader.Spool();
    // With false, cells holding the page number or page total are left out, since one continuous
    // page has no use for them; other tokens arrive already resolved to text.
    const TKVReportTable table(spool, false);
    THtmlWriter writer(file, table, spool);
    writer.Begin();
    // A canceled export returns before End, so what is still in the buffer is not written and the
    // caller learns of it from the false result.
    if (!KVReportTableRows(reader, table, control, [&](const TKVReportTableRow& row) { writer.Write(row); }))
        return false;
    writer.End();
    // QFile buffers its writes, so a failure such as a full disk may show only here; it is checked
    // before close to reach the user as an error.
    if (!file.flush())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo HTML: ") + KVMotivo::DoArquivo(file, errno));
    file.close();
    return true;
}
