#pragma once

#include "KV.Report.Page.h"

#include <QImage>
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

// Draws one page. The painter's units must be points from the page's top left corner (scale
// the painter by the device's dots per point first); fonts are sized for the painter's
// device. highlight, when >= 0, marks that text of the page (the find command's hit).
void KVReportPaintPage(QPainter& painter, const TKVReportPage& page, const TKVReportPageContext& context,
                       const QString& fontFamily, const QVector<QImage>& images, int highlight = -1);

// Paints pages [first, last] (0-based) of a complete store onto a PDF writer or a printer, one
// sheet each, page size and orientation from the report. False when cancelled; throws
// EKVFileError when the store cannot be read.
bool KVReportRenderPages(QPagedPaintDevice& device, TKVReportSpoolReader& reader, int first, int last,
                         const TKVReportExportControl& control);
