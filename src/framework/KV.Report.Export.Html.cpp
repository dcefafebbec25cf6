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
        FOut += "</title>\n<style>\n"
                "body{font-family:\"DejaVu Sans\",Verdana,sans-serif;font-size:9pt;margin:12pt}\n"
                "table{border-collapse:collapse;margin:0 0 12pt 0}\n"
                "td,th{padding:1pt 4pt;vertical-align:top;text-align:left;font-weight:normal}\n"
                "thead th{border-bottom:1px solid #000}\n"
                "table.cabecalho{width:100%}\ntable.cabecalho td{text-align:center}\n"
                "tr.grupo td{padding-top:6pt}\ntr.resumo td{border-top:1px solid #000}\n"
                ".b{font-weight:bold}\n.c{text-align:center}\n.r{text-align:right}\n"
                ".img{display:inline-block;width:16px;height:16px;background-size:16px 16px}\n";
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
        if (row.Section != FSection || (row.Kind == TKVReportBandKind::bkPageHeader) != FHeaderTable) {
            CloseTable();
            OpenTable(row.Section, row.Kind == TKVReportBandKind::bkPageHeader);
        }
        const bool head = row.Kind == TKVReportBandKind::bkColumnHeader && !FBody;
        if (head && !FHead) {
            FOut += "<thead>\n";
            FHead = true;
        } else if (!head && !FBody) {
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
        if (!FHeaderTable && row.Cells.constFirst().Column > 0)
            FOut += "<" + QByteArray(tag) + " colspan=\"" + QByteArray::number(row.Cells.constFirst().Column) + "\"></"
                    + tag + ">";
        for (const TKVReportTableCell& cell : row.Cells) {
            FOut += '<';
            FOut += tag;
            const int span = FHeaderTable ? 1 : cell.Span;
            if (span > 1)
                FOut += " colspan=\"" + QByteArray::number(span) + '"';
            QByteArray classes;
            if (cell.Bold())
                classes += "b";
            if (cell.Align() == TKVReportAlign::raRight)
                classes += classes.isEmpty() ? "r" : " r";
            else if (cell.Align() == TKVReportAlign::raCenter)
                classes += classes.isEmpty() ? "c" : " c";
            if (!classes.isEmpty())
                FOut += " class=\"" + classes + '"';
            FOut += '>';
            if (cell.Image >= 0) {
                FOut += "<span class=\"img img" + QByteArray::number(cell.Image) + "\" title=\"";
                Escape(FOut, FSpool.ImageTexts().value(cell.Image));
                FOut += "\"></span>";
            }
            Escape(FOut, cell.Text);
            FOut += "</";
            FOut += tag;
            FOut += '>';
        }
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
    void OpenTable(int section, bool pageHeader)
    {
        FSection = section;
        FHeaderTable = pageHeader;
        FHead = false;
        FBody = false;
        if (pageHeader) {
            FOut += "<table class=\"cabecalho\">\n";
            return;
        }
        FOut += "<table class=\"secao\">\n<colgroup>";
        for (const float width : FTable.Grid(section).Widths)
            FOut += "<col style=\"width:" + QByteArray::number(qRound(width)) + "pt\">";
        FOut += "</colgroup>\n";
    }

    void CloseTable()
    {
        if (FSection == kNone)
            return;
        if (FBody)
            FOut += "</tbody>\n";
        else if (FHead)
            FOut += "</thead>\n";
        FOut += "</table>\n";
        FSection = kNone;
    }

    void Flush(bool always)
    {
        if (!always && FOut.size() < kChunk)
            return;
        if (FFile.write(FOut) != FOut.size())
            throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo HTML: ")
                               + KVMotivo::DoArquivo(FFile, errno));
        FOut.clear();
    }

    static constexpr int kNone = -1000;
    QFile& FFile;
    const TKVReportTable& FTable;
    const TKVReportSpool& FSpool;
    QByteArray FOut;
    int FSection = kNone;
    bool FHeaderTable = false;
    bool FHead = false;
    bool FBody = false;
};
} // namespace

bool TKVReportExportHtml::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, KVMotivo::DoArquivo(file)));
    const TKVReportSpool& spool = reader.Spool();
    const TKVReportTable table(spool, false);
    THtmlWriter writer(file, table, spool);
    writer.Begin();
    if (!KVReportTableRows(reader, table, control, [&](const TKVReportTableRow& row) { writer.Write(row); }))
        return false;
    writer.End();
    if (!file.flush())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo HTML: ") + KVMotivo::DoArquivo(file, errno));
    file.close();
    return true;
}
