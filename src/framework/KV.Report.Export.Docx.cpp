/*
 * Writes a laid-out report as a WordprocessingML package, a zip filled part by part while the
 * pages are read in order. Table rows of a page become XML in a buffer that is flushed into the
 * open document entry, while page header rows gather in memory, because the zip takes one entry at
 * a time and the header is a part of its own. Picture numbers tie the parts together: the
 * relationship ids and media file names all use the image's index plus one. A failure throws and a
 * cancel returns false; both leave an incomplete file for the caller to remove.
 */
#include "KV.Report.Export.Docx.h"

#include "KV.Report.Export.Table.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <minizip/zip.h>

namespace {
// A threshold, not a limit: it is tested after a whole page, so the buffer can exceed it by that
// page's rows.
constexpr qsizetype kChunk = 256 * 1024;
constexpr double kTwipsPerPoint = 20.0;
// A twip is a twentieth of a point, 1440 to the inch: 210 mm comes to 11906 twips after rounding.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// A picture in a cell: 12 points square, in the drawing's units.
constexpr int kImageEmu = 12 * 12700;

// Shared by the roots of the document and of the header, since both may hold pictures and every
// prefix used in Picture must be declared.
const char* const kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

[[noreturn]] void Failed(const QString& what)
{
    throw EKVFileError(QStringLiteral("Não foi possível gravar o documento: ") + what);
}

// XML text: the five special characters escaped, characters XML cannot hold left out.
void Escape(QByteArray& out, const QString& text)
{
    // Working on bytes is sound because the bytes of a multi-byte UTF-8 character are all above
    // 127 and cannot be mistaken for a special character.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Without the cast, a signed char would make the bytes of accented letters negative
            // and drop them. Carriage returns are left out here; tabs and line feeds stay.
            if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n')
                break;
            out += c;
        }
    }
}

// The zip being written: one entry open at a time; removed by the caller when incomplete.
class TZip
{
public:
    // Creates the file afresh, replacing what was at the path. If this throws, the destructor does
    // not run, but there is no handle to close either.
    explicit TZip(const QString& path)
    {
        FZip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!FZip)
            Failed(QStringLiteral("o arquivo %1 não pôde ser criado.").arg(path));
    }
    // Finds a handle only when Close was not reached, after a cancel or an exception. Results are
    // ignored because throwing during unwinding would end the program.
    ~TZip()
    {
        if (FZip) {
            if (FOpen)
                zipCloseFileInZip(FZip);
            zipClose(FZip, nullptr);
        }
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    void Begin(const char* name)
    {
        zip_fileinfo info{};
        const QDateTime now = QDateTime::currentDateTime();
        info.tmz_date.tm_sec = uInt(now.time().second());
        info.tmz_date.tm_min = uInt(now.time().minute());
        info.tmz_date.tm_hour = uInt(now.time().hour());
        info.tmz_date.tm_mday = uInt(now.date().day());
        // minizip counts months from zero and QDate from one, so December goes in as 11; the year
        // goes in full.
        info.tmz_date.tm_mon = uInt(now.date().month() - 1);
        info.tmz_date.tm_year = uInt(now.date().year());
        // The last argument allows zip64 sizes, which must be decided now, before the entry's
        // final size is known.
        if (zipOpenNewFileInZip64(FZip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 1) != ZIP_OK)
            Failed(QStringLiteral("falha ao abrir %1.").arg(QString::fromLatin1(name)));
        FOpen = true;
    }
    void Write(const QByteArray& data)
    {
        // The length is passed as an unsigned int, so one block must stay below 4 GiB.
        if (!data.isEmpty() && zipWriteInFileInZip(FZip, data.constData(), unsigned(data.size())) != ZIP_OK)
            Failed(QStringLiteral("falha de escrita (disco cheio?)."));
    }
    void End()
    {
        // Cleared before closing, so that when the failure below throws, the destructor does not
        // close the same entry again.
        FOpen = false;
        if (zipCloseFileInZip(FZip) != ZIP_OK)
            Failed(QStringLiteral("falha de escrita (disco cheio?)."));
    }
    void Entry(const char* name, const QByteArray& data)
    {
        Begin(name);
        Write(data);
        End();
    }
    void Close()
    {
        // The handle leaves the member first, so a failed close is not repeated by the destructor.
        // Closing writes the zip's central directory, without which the file cannot be opened.
        zipFile zip = FZip;
        FZip = nullptr;
        if (zipClose(zip, nullptr) != ZIP_OK)
            Failed(QStringLiteral("falha ao fechar o arquivo (disco cheio?)."));
    }

private:
    zipFile FZip = nullptr;
    bool FOpen = false;
};

// Writes tables of rows as WordprocessingML.
class TTableXml
{
public:
    // pictures: the count of pictures of the whole document, whose ids must differ.
    TTableXml(const TKVReportTable& table, const TKVReportSpool& spool, int& pictures)
        : FTable(table), FSpool(spool), FPictures(pictures)
    {
    }

    // Starts a table on the grid of the given section; -1 is the page header's. Row relies on the
    // column count and widths set here, so it may only be called between Open and Close.
    void Open(QByteArray& out, int section)
    {
        FSection = section;
        const TKVReportTableGrid& grid = FTable.Grid(section);
        // At least one column, even for an empty grid, because a table row must hold a cell.
        FColumns = qMax(1, int(grid.Stops.size()));
        FWidths.clear();
        int total = 0;
        for (int c = 0; c < FColumns; ++c) {
            // A width of 2 points gives 40 twips and is raised to 60; a column without a width
            // counts as 100 points, or 2000 twips. The total adds up the adjusted widths, so it
            // matches the grid columns.
            const int w = qMax(60, int(qRound(grid.Widths.value(c, 100.0f) * kTwipsPerPoint)));
            FWidths << w;
            total += w;
        }
        // The fixed layout makes the widths hold as given; otherwise the word processor would
        // refit the columns to their contents.
        out += "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(total)
               + "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"40\" w:type=\"dxa\"/>"
                 "<w:right w:w=\"40\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
        for (const int w : FWidths)
            out += "<w:gridCol w:w=\"" + QByteArray::number(w) + "\"/>";
        out += "</w:tblGrid>";
    }

    // pageBreak: what follows starts a page.
    void Close(QByteArray& out, bool pageBreak = false)
    {
        // Two tables in a row would merge into one: a paragraph keeps them apart.
        out += pageBreak ? "</w:tbl><w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" : "</w:tbl><w:p/>";
        // Marks the writer as closed, so the same object can open the next section's table.
        FSection = kNone;
    }

    bool IsOpen() const { return FSection != kNone; }
    int Section() const { return FSection; }

    // Cells must come in ascending column order with spans that do not overlap: the column counter
    // only moves forward, and a step back would put more cells in the row than the grid has.
    void Row(QByteArray& out, const TKVReportTableRow& row, bool repeatedHead)
    {
        // Cells beyond the grid join the last one that fits.
        QVector<TKVReportTableCell> cells;
        for (const TKVReportTableCell& cell : row.Cells) {
            if (cell.Column < FColumns || cells.isEmpty()) {
                cells << cell;
                cells.last().Column = qMin(cell.Column, FColumns - 1);
                // Trims the span to the grid: with 5 columns, a cell at column 3 spanning 4 is cut
                // to 2. A first cell already beyond the grid is moved to column 4 with a span of
                // 1.
                cells.last().Span = qBound(1, cell.Span, FColumns - cells.last().Column);
            } else if (!cell.Text.isEmpty()) {
                cells.last().Text += QLatin1Char(' ') + cell.Text;
                cells.last().Tokens.clear();
            }
        }
        out += "<w:tr>";
        // Word repeats such rows only when they form an unbroken run from the table's first row;
        // Export sets the flag accordingly.
        if (repeatedHead)
            out += "<w:trPr><w:tblHeader/></w:trPr>";
        // One cell for every column of the grid, in every row. A text wider than its column
        // runs on over the empty ones its item covers on the page: they are merged with it.
        int column = 0;
        // On a grid of 5, a lone cell at column 1 with span 2 writes an empty cell 0, the merge
        // start at 1, its continuation at 2 and empty cells 3 and 4.
        for (const TKVReportTableCell& cell : std::as_const(cells)) {
            for (; column < cell.Column; ++column)
                Cell(out, nullptr, column, kAlone);
            Cell(out, &cell, column, cell.Span > 1 ? kStarts : kAlone);
            for (++column; column < cell.Column + cell.Span; ++column)
                Cell(out, nullptr, column, kGoesOn);
        }
        for (; column < FColumns; ++column)
            Cell(out, nullptr, column, kAlone);
        out += "</w:tr>";
    }

private:
    enum TMerge { kAlone, kStarts, kGoesOn };

    // A null cell writes an empty one. The paragraph is written even then, and for merged cells
    // too, because a table cell without a paragraph is invalid.
    void Cell(QByteArray& out, const TKVReportTableCell* cell, int column, TMerge merge)
    {
        out += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(FWidths.value(column, 60)) + "\" w:type=\"dxa\"/>";
        // "restart" opens a horizontal merge; the element without a value continues the one to its
        // left.
        if (merge == kStarts)
            out += "<w:hMerge w:val=\"restart\"/>";
        else if (merge == kGoesOn)
            out += "<w:hMerge/>";
        out += "</w:tcPr><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/>";
        // Left is the default alignment and needs no element.
        if (cell && cell->Align() == TKVReportAlign::raRight)
            out += "<w:jc w:val=\"right\"/>";
        else if (cell && cell->Align() == TKVReportAlign::raCenter)
            out += "<w:jc w:val=\"center\"/>";
        out += "</w:pPr>";
        if (cell) {
            if (cell->Image >= 0)
                Picture(out, cell->Image);
            Text(out, *cell);
        }
        out += "</w:p></w:tc>";
    }

    // What the picture means is its description, as a document gives it to whoever reads it;
    // as text beside it, it would not fit the picture's narrow column.
    void Picture(QByteArray& out, int image)
    {
        // Counted up before use, so ids start at 1, and the counter is shared by the header's and
        // the body's writers. The same image drawn twice gets two ids but refers to one media
        // file.
        const QByteArray id = QByteArray::number(++FPictures);
        // 12 points at 12700 units each make 152400, used for both the space reserved in the line
        // and the picture's own size.
        const QByteArray size = QByteArray::number(kImageEmu);
        out += "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + size
               + "\" cy=\"" + size + "\"/><wp:docPr id=\"" + id + "\" name=\"Imagem " + id + "\" descr=\"";
        Escape(out, FSpool.ImageTexts().value(image));
        out += "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"imagem"
               + QByteArray::number(image + 1)
               + ".png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImg"
               + QByteArray::number(image + 1)
               + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
                 "<a:ext cx=\""
               + size + "\" cy=\"" + size
               + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
                 "</a:graphic></wp:inline></w:drawing></w:r>";
    }

    // The cell's text as runs; line breaks become breaks, page tokens fields.
    void Text(QByteArray& out, const TKVReportTableCell& cell)
    {
        const QString text = KVReportTableText(cell.Text);
        if (text.isEmpty() && cell.Tokens.isEmpty())
            return;
        // The page numbers here are mere fillers: page and total become fields below, and only the
        // date and time tokens are resolved with this context, from the spool's stamp.
        const TKVReportPageContext context{1, 1, FSpool.Stamp()};
        qsizetype from = 0;
        // Tokens are insertion points and take up no characters: "Página  de " with tokens at 7
        // and 11 gives "Página ", the page field, " de ", the total field and an empty tail. They
        // must be in ascending position.
        for (const TKVPageToken& token : cell.Tokens) {
            // Clamped between the end of the previous piece and the end of the text, so a position
            // out of range cannot yield a negative length or repeat text.
            const qsizetype at = qBound<qsizetype>(from, token.Position, text.size());
            Run(out, text.mid(from, at - from), cell.Bold());
            from = at;
            switch (token.Token) {
            case TKVReportToken::rtPage: Field(out, "PAGE", cell.Bold()); break;
            case TKVReportToken::rtTotalPages: Field(out, "NUMPAGES", cell.Bold()); break;
            // Date and time become fixed text, made by resolving one token at position 0 of an
            // empty string; a field would change each time the document is updated.
            default: Run(out, KVReportResolveTokens(QString(), {TKVPageToken{0, token.Token}}, context), cell.Bold());
            }
        }
        Run(out, text.mid(from), cell.Bold());
    }

    // Must be called before the run's content, since the properties have to be the first element
    // in a run.
    static void RunProperties(QByteArray& out, bool bold)
    {
        if (bold)
            out += "<w:rPr><w:b/></w:rPr>";
    }

    static void Run(QByteArray& out, const QString& text, bool bold)
    {
        if (text.isEmpty())
            return;
        out += "<w:r>";
        RunProperties(out, bold);
        // "a\n\nb" gives a, two breaks and b: an empty line adds only its break.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                out += "<w:br/>";
            if (lines.at(i).isEmpty())
                continue;
            // Without the attribute, spaces at the ends of the text would be dropped, such as the
            // one before a page number.
            out += "<w:t xml:space=\"preserve\">";
            Escape(out, lines.at(i));
            out += "</w:t>";
        }
        out += "</w:r>";
    }

    static void Field(QByteArray& out, const char* instruction, bool bold)
    {
        // The numeric picture groups thousands as the preview and the PDF do ("5.556").
        out += "<w:fldSimple w:instr=\" ";
        out += instruction;
        // The quotes of the picture are written as entities because the whole instruction sits
        // inside an XML attribute.
        out += " \\# &quot;#.##0&quot; \"><w:r>";
        RunProperties(out, bold);
        // A provisional result, shown until the word processor computes the field.
        out += "<w:t>1</w:t></w:r></w:fldSimple>";
    }

    // Must differ from the section numbers in use, including the page header's -1.
    static constexpr int kNone = -1000;
    const TKVReportTable& FTable;
    const TKVReportSpool& FSpool;
    int FSection = kNone;
    int FColumns = 1;
    QVector<int> FWidths;
    int& FPictures;
};

// Parts get their type by extension or by name, so a new XML part written in Export needs its own
// override here, or it counts as plain XML.
QByteArray ContentTypes(int images)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // Pictures are saved as PNG whatever their origin, so one extension covers them.
    if (images > 0)
        x += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    x += "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
         "<Override PartName=\"/word/header1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "</Types>";
    return x;
}

// The entry point of the package: readers find the main document through these links, whose
// targets start at the package root.
QByteArray PackageRels()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/></Relationships>";
}

QByteArray CoreProperties(const TKVReportSpool& spool)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<cp:coreProperties "
                   "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>";
    Escape(x, spool.Title());
    // Converted to UTC so that the ISO text ends in "Z", the time zone mark that W3CDTF calls for.
    x += "</dc:title><dcterms:created xsi:type=\"dcterms:W3CDTF\">"
         + spool.Stamp().toUTC().toString(Qt::ISODate).toLatin1() + "</dcterms:created></cp:coreProperties>";
    return x;
}

// Runs carry no font or size of their own, only bold, so the defaults set here govern the body and
// the header alike.
QByteArray Styles(const TKVReportSpool& spool)
{
    const QByteArray font = spool.PageSetup().FontFamily.toUtf8();
    // Word sizes are in half-points: 8 points become 16 and 8.5 become 17.
    const QByteArray size = QByteArray::number(qRound(spool.PageSetup().FontSize * 2));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
           "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\""
           + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font + "\" w:eastAsia=\"" + font + "\"/><w:sz w:val=\"" + size
           + "\"/><w:szCs w:val=\"" + size
           + "\"/><w:lang w:val=\"pt-BR\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" "
             "w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
             "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
             "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TabelaNormal\"><w:name w:val=\"Normal Table\"/>"
             "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
             "<w:left w:w=\"40\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"40\" "
             "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style></w:styles>";
}

// The ids must match the ones written elsewhere: rIdHeader in SectionProperties and rIdImg1
// onwards in Picture. Targets are relative to the word folder.
QByteArray DocumentRels(int images)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rIdStyles\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                   "Target=\"styles.xml\"/>"
                   "<Relationship Id=\"rIdHeader\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
                   "Target=\"header1.xml\"/>";
    for (int i = 1; i <= images; ++i)
        x += "<Relationship Id=\"rIdImg" + QByteArray::number(i)
             + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
               "Target=\"media/imagem"
             + QByteArray::number(i) + ".png\"/>";
    x += "</Relationships>";
    return x;
}

// Relationships belong to a single part, so the header cannot use the document's. The image ids
// are repeated here with the same numbers, which lets Picture write the same reference in both,
// and the media files are shared.
QByteArray HeaderRels(int images)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= images; ++i)
        x += "<Relationship Id=\"rIdImg" + QByteArray::number(i)
             + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
               "Target=\"media/imagem"
             + QByteArray::number(i) + ".png\"/>";
    x += "</Relationships>";
    return x;
}

// The header distance equals the top margin, so the header begins where the margin ends, and Word
// moves the body down below a taller header.
QByteArray SectionProperties(const TKVReportPageSetup& page)
{
    const auto twips = [](double mm) { return QByteArray::number(qRound(mm * kTwipsPerMm)); };
    QByteArray x = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz w:w=\""
                   + twips(page.WidthMm()) + "\" w:h=\"" + twips(page.HeightMm()) + '"';
    // The orientation is only a mark: width and height already come swapped, 16838 by 11906 twips
    // for landscape A4.
    if (page.Orientation == TKVReportOrientation::roLandscape)
        x += " w:orient=\"landscape\"";
    x += "/><w:pgMar w:top=\"" + twips(page.MarginTop) + "\" w:right=\"" + twips(page.MarginRight) + "\" w:bottom=\""
         + twips(page.MarginBottom) + "\" w:left=\"" + twips(page.MarginLeft) + "\" w:header=\"" + twips(page.MarginTop)
         + "\" w:footer=\"" + twips(page.MarginBottom) + "\" w:gutter=\"0\"/></w:sectPr>";
    return x;
}
} // namespace

// Returns true once the package is complete and false when canceled; write failures throw
// EKVFileError. Parts that do not depend on the pages go first, then the document, then the
// header, the relationships and the pictures.
bool TKVReportExportDocx::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    const TKVReportSpool& spool = reader.Spool();
    const TKVReportTable table(spool, true);
    const int images = int(spool.Images().size());
    TZip zip(path);
    zip.Entry("[Content_Types].xml", ContentTypes(images));
    zip.Entry("_rels/.rels", PackageRels());
    zip.Entry("docProps/core.xml", CoreProperties(spool));
    zip.Entry("word/styles.xml", Styles(spool));

    // Declared outside both writers, which hold it by reference: it must outlive them, and it
    // keeps picture ids distinct across header and body.
    int pictures = 0;
    TTableXml body(table, spool, pictures);
    QByteArray header;
    TTableXml head(table, spool, pictures);
    QByteArray out;
    out.reserve(kChunk + 8192);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document";
    out += kNamespaces;
    out += "><w:body>";
    // This entry stays open through the whole page loop, so nothing else may be written to the zip
    // until End.
    zip.Begin("word/document.xml");
    QVector<TKVReportTableRow> rows;
    const int pages = reader.PageCount();
    // Turns true once the open table holds a row other than its leading column headers.
    bool bodyRows = false;
    for (int i = 0; i < pages; ++i) {
        if (control.IsCanceled())
            return false;
        table.Rows(reader.ReadPage(i), reader.Context(i), rows);
        for (const TKVReportTableRow& row : rows) {
            if (row.Kind == TKVReportBandKind::bkPageHeader) {
                if (!head.IsOpen())
                    head.Open(header, -1);
                // Not marked as a repeated head: the whole header part is already shown on every
                // page.
                head.Row(header, row, false);
                continue;
            }
            if (body.IsOpen() && body.Section() != row.Section) {
                // Where the pages start the section on a page of its own, so does the document.
                body.Close(out, table.Grid(row.Section).StartsOnNewPage);
                bodyRows = false;
            }
            if (!body.IsOpen())
                body.Open(out, row.Section);
            // Heads at the top of a section's table repeat on every page of the document.
            const bool repeated = row.Kind == TKVReportBandKind::bkColumnHeader && !bodyRows;
            // For the rows head, head, data, head, the first two are marked as repeating and the
            // last is not: the data row sets this, and it stays set until the section changes.
            bodyRows = bodyRows || !repeated;
            body.Row(out, row, repeated);
        }
        // Flushing between pages keeps memory use near one chunk plus one page, however long the
        // report is.
        if (out.size() >= kChunk) {
            zip.Write(out);
            out.clear();
        }
        if (control.Progress)
            control.Progress(i + 1, pages);
    }
    // Catches a cancel made during the last page; from here on the export runs to its end.
    if (control.IsCanceled())
        return false;
    if (body.IsOpen())
        body.Close(out);
    // The section properties must be the last element of the body.
    out += SectionProperties(spool.PageSetup());
    out += "</w:body></w:document>";
    zip.Write(out);
    zip.End();

    QByteArray hdr = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:hdr";
    hdr += kNamespaces;
    hdr += '>';
    if (head.IsOpen()) {
        // The table's opening tags are already in the gathered rows, so only the closing ones are
        // added to the final buffer.
        hdr += header;
        head.Close(hdr);
    } else {
        // A header part needs at least one block of content, so a report without page header rows
        // gets an empty paragraph.
        hdr += "<w:p/>";
    }
    hdr += "</w:hdr>";
    zip.Entry("word/header1.xml", hdr);
    zip.Entry("word/_rels/document.xml.rels", DocumentRels(images));
    zip.Entry("word/_rels/header1.xml.rels", HeaderRels(images));
    for (int i = 0; i < images; ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        spool.Images().at(i).save(&buffer, "PNG");
        // The name must agree with the targets in both relationship parts: image 0 is stored as
        // imagem1.png.
        zip.Entry(QByteArray("word/media/imagem" + QByteArray::number(i + 1) + ".png").constData(), png);
    }
    // Closed explicitly so that a failure while finishing the file is reported; the destructor
    // would ignore it.
    zip.Close();
    return true;
}
