#pragma once

#include "KV.Report.Page.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>

class QPainter;
class QPagedPaintDevice;
class TKVReportSpool;
class TKVReportSpoolReader;

// What a long export or print run reports and obeys: the pages done so far, and a flag that
// stops it at the next page.
struct TKVReportExportControl
{
    std::function<void(int done, int total)> Progress;
    const std::atomic_bool* Canceled = nullptr;

    bool IsCanceled() const { return Canceled && Canceled->load(); }
};

// Where and how large a page is drawn on a device: the device position of the page's top
// left corner and the device units per point.
struct TKVReportPaintPlace
{
    QPointF Origin;
    double Scale = 1;
};

// The report's font at a size: the same on the page, in the layout's measures and in a PDF.
// Letters are drawn one by one, never joined into ligatures ("fi" as one glyph), so that
// the text of a PDF can be searched and copied as it was written.
QFont KVReportFont(const QString& family, double pointSize, bool bold);

// Draws one page at place, in the painter's device units (the painter itself untransformed,
// so that a PDF gets no matrix per text). highlight, when >= 0, marks that text of the page
// (the find command's hit).
void KVReportPaintPage(QPainter& painter, const TKVReportPage& page, const TKVReportPageContext& context,
                       const QString& fontFamily, const QVector<QImage>& images, const TKVReportPaintPlace& place,
                       int highlight = -1);

// Paints pages [first, last] (0-based) of a complete store onto a PDF writer or a printer, one
// sheet each, page size and orientation from the report. False when cancelled; throws
// EKVFileError when the store cannot be read.
bool KVReportRenderPages(QPagedPaintDevice& device, TKVReportSpoolReader& reader, int first, int last,
                         const TKVReportExportControl& control);
