#pragma once

// Reading the files the reports write as the programs that open them do: the parts of a zip
// package parsed as XML (spreadsheet cells with their types and number formats, document table
// rows and cells), the text of a PDF through poppler's pdftotext.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace kvfiles {

// One entry of a zip file, empty when missing.
inline QByteArray ZipEntry(const QString& path, const char* name)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray data;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

// The rows of an XML table: each row element's texts, joined by "|" per cell.
inline QStringList XmlRows(const QByteArray& xml, const QString& rowTag, const QString& cellTag, const QString& textTag,
                           bool* wellFormed)
{
    QStringList rows;
    QXmlStreamReader r(xml);
    QStringList cells;
    QString cell;
    bool inText = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.qualifiedName() == rowTag)
                cells.clear();
            else if (r.qualifiedName() == cellTag)
                cell.clear();
            else if (r.qualifiedName() == textTag)
                inText = true;
        } else if (r.isEndElement()) {
            if (r.qualifiedName() == textTag)
                inText = false;
            else if (r.qualifiedName() == cellTag)
                cells << cell;
            else if (r.qualifiedName() == rowTag)
                rows << cells.join(QLatin1Char('|'));
        } else if (r.isCharacters() && inText) {
            cell += r.text();
        }
    }
    *wellFormed = !r.hasError();
    return rows;
}

// A spreadsheet cell as the sheet holds it: its column letters, type ("n" number, "inlineStr",
// "s" shared string...), the number or the text, and its style's number format.
struct TXlsxCell
{
    QString Column;
    QString Type;
    QString Value;
    QString Text;
    QString NumberFormat;   // empty for the general format
};

// The number format of each cell style of the workbook (built-in formats by their code).
inline QList<QString> XlsxStyleFormats(const QString& path)
{
    const QByteArray xml = ZipEntry(path, "xl/styles.xml");
    QHash<int, QString> codes{{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                              {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")},
                              {14, QStringLiteral("mm-dd-yy")}};
    QList<QString> styles;
    QXmlStreamReader r(xml);
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt"))
                codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                             r.attributes().value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && r.name() == QLatin1String("xf"))
                styles << codes.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return styles;
}

// The rows of a sheet ("xl/worksheets/sheet1.xml"), each its cells left to right; ok is false
// when the package or the XML is broken.
inline QList<QList<TXlsxCell>> XlsxRows(const QString& path, const char* sheet, bool* ok)
{
    const QByteArray xml = ZipEntry(path, sheet);
    const QList<QString> styles = XlsxStyleFormats(path);
    QList<QList<TXlsxCell>> rows;
    QXmlStreamReader r(xml);
    TXlsxCell cell;
    QString* into = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("row")) {
                rows.append(QList<TXlsxCell>());
            } else if (r.name() == QLatin1String("c")) {
                cell = TXlsxCell();
                QString ref = r.attributes().value(QLatin1String("r")).toString();
                while (!ref.isEmpty() && ref.back().isDigit())
                    ref.chop(1);
                cell.Column = ref;
                cell.Type = r.attributes().value(QLatin1String("t")).toString();
                if (cell.Type.isEmpty())
                    cell.Type = QStringLiteral("n");
                cell.NumberFormat = styles.value(r.attributes().value(QLatin1String("s")).toInt());
            } else if (r.name() == QLatin1String("v")) {
                into = &cell.Value;
            } else if (r.name() == QLatin1String("t")) {
                into = &cell.Text;
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("c") && !rows.isEmpty())
                rows.last() << cell;
            else if (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))
                into = nullptr;
        } else if (r.isCharacters() && into) {
            *into += r.text();
        }
    }
    *ok = !xml.isEmpty() && !r.hasError();
    return rows;
}

// A document's tables ("word/document.xml" or a header part): per table, its grid's column
// count, and its rows with the text of each cell (breaks as "\n") and what its picture
// means, the merges a cell makes
// ("gridSpan" counts, "hMerge" continues are marked) and the row's head mark.
struct TDocxRow
{
    QStringList Cells;
    QStringList Pictures;          // per cell, the description of its picture
    QList<int> GridSpans;          // 1 unless the cell has a gridSpan
    QList<bool> MergedWithBefore;  // an hMerge continuing the cell before
    bool Head = false;
};
struct TDocxTable
{
    int GridColumns = 0;
    QList<TDocxRow> Rows;
};

inline QList<TDocxTable> DocxTables(const QByteArray& xml, bool* ok)
{
    QList<TDocxTable> tables;
    QXmlStreamReader r(xml);
    bool inText = false;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.qualifiedName();
        if (r.isStartElement()) {
            if (name == QLatin1String("w:tbl")) {
                ++depth;
                tables.append(TDocxTable());
            } else if (depth == 1 && name == QLatin1String("w:gridCol")) {
                ++tables.last().GridColumns;
            } else if (depth == 1 && name == QLatin1String("w:tr")) {
                tables.last().Rows.append(TDocxRow());
            } else if (depth == 1 && name == QLatin1String("w:tblHeader")) {
                tables.last().Rows.last().Head = true;
            } else if (depth == 1 && name == QLatin1String("w:tc")) {
                TDocxRow& row = tables.last().Rows.last();
                row.Cells << QString();
                row.Pictures << QString();
                row.GridSpans << 1;
                row.MergedWithBefore << false;
            } else if (depth == 1 && name == QLatin1String("w:gridSpan")) {
                tables.last().Rows.last().GridSpans.last() = r.attributes().value(QLatin1String("w:val")).toInt();
            } else if (depth == 1 && name == QLatin1String("w:hMerge")) {
                tables.last().Rows.last().MergedWithBefore.last() =
                    r.attributes().value(QLatin1String("w:val")) != QLatin1String("restart");
            } else if (depth == 1 && name == QLatin1String("wp:docPr")) {
                tables.last().Rows.last().Pictures.last() = r.attributes().value(QLatin1String("descr")).toString();
            } else if (depth == 1 && name == QLatin1String("w:br")) {
                tables.last().Rows.last().Cells.last() += QLatin1Char('\n');
            } else if (depth == 1 && name == QLatin1String("w:t")) {
                inText = true;
            }
        } else if (r.isEndElement()) {
            if (name == QLatin1String("w:tbl"))
                --depth;
            else if (name == QLatin1String("w:t"))
                inText = false;
        } else if (r.isCharacters() && inText && depth == 1) {
            tables.last().Rows.last().Cells.last() += r.text();
        }
    }
    *ok = !xml.isEmpty() && !r.hasError();
    return tables;
}

// What pdftotext reads from a PDF: with layout, the page as it looks; raw, the texts in the
// order they were drawn.
inline QString PdfToText(const QString& path, bool layout)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {layout ? QStringLiteral("-layout") : QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace kvfiles
