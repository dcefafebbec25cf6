/*
 * Shows a borrowed spool's pages as one tall column, where page N starts N strides further down.
 * Scroll position and page height determine the current page, and each change of it is signalled.
 * Zooming or resizing recomputes the scroll ranges, while painting reads just the pages in sight
 * through a small cache. An opening zoom refits itself to the window until a zoom is set
 * explicitly.
 */
#include "KV.Report.View.h"

#include "KV.Report.Paint.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

TKVReportView::TKVReportView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TKVReportView::SetSpool(const TKVReportSpool* spool)
{
    // Only the pointer is kept, so the spool must outlive its use here. Cached pages and the
    // highlight belong to the old spool and go with it.
    FSpool = spool;
    FCache.clear();
    FReadError.clear();
    FHighlightPage = -1;
    FHighlightText = -1;
    FCurrent = 0;
    // The opening zoom depends on the page width, so it is worked out again for the new spool.
    if (FAbertura)
        AplicarZoom(ZoomDeAbertura());
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TKVReportView::PagesChanged()
{
    // Cache and scroll position are kept. This suits pages being appended; a cached page whose
    // content changed would not be read again.
    UpdateScrollBars();
    viewport()->update();
}

int TKVReportView::PageCount() const { return FSpool ? FSpool->PageCount() : 0; }

// A point is 1/72 inch: at 96 dpi, zoom 1 gives 1.33 pixels per point, so a page 600 points wide
// takes 800 pixels.
double TKVReportView::PixelsPerPoint() const { return FZoom * logicalDpiY() / 72.0; }

int TKVReportView::PageWidthPx() const
{
    return FSpool ? int(std::lround(FSpool->PageWidth() * PixelsPerPoint())) : 0;
}

int TKVReportView::PageHeightPx() const
{
    return FSpool ? int(std::lround(FSpool->PageHeight() * PixelsPerPoint())) : 0;
}

void TKVReportView::UpdateScrollBars()
{
    const int pages = PageCount();
    // Computed in 64 bits because pages times stride can pass the int range; the cap of INT_MAX /
    // 2 leaves room for later sums with the viewport height.
    const qint64 height = pages > 0 ? qint64(kGap) + qint64(pages) * Stride() : 0;
    const int max = int(qMin<qint64>(INT_MAX / 2, qMax<qint64>(0, height - viewport()->height())));
    verticalScrollBar()->setRange(0, max);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(qMax(1, Stride() / 20));
    const int width = PageWidthPx() + 2 * kGap;
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    // A new stride or viewport height can change the current page even when the scroll value stays
    // put.
    UpdateCurrent();
}

void TKVReportView::UpdateCurrent()
{
    const int pages = PageCount();
    int current = 0;
    // The page a third of the way down the view is current. With a stride of 1000 and a view 900
    // high, page index 1 takes over at scroll value 700: (700 + 300) / 1000 = 1.
    if (pages > 0 && Stride() > 0)
        current = qBound(0, (verticalScrollBar()->value() + viewport()->height() / 3) / Stride(), pages - 1);
    if (current != FCurrent) {
        FCurrent = current;
        emit CurrentPageChanged(current);
    }
}

void TKVReportView::SetZoom(double zoom)
{
    // An explicit zoom ends the opening mode, so later resizes no longer refit the page.
    FAbertura = false;
    AplicarZoom(zoom);
}

void TKVReportView::SetZoomInicial(double zoom)
{
    FZoomInicial = zoom;
    FAbertura = true;
    AplicarZoom(ZoomDeAbertura());
}

double TKVReportView::ZoomDeAbertura() const
{
    const double largura = FSpool ? FSpool->PageWidth() * logicalDpiY() / 72.0 : 0;
    // The wished zoom stands if the page fits or if no page or view width is known yet. Otherwise
    // the page shrinks to the view less a gap on each side; AplicarZoom raises a result that is
    // too small to kMinZoom.
    if (largura <= 0 || viewport()->width() <= 0 || FZoomInicial * largura <= viewport()->width())
        return FZoomInicial;
    return (viewport()->width() - 2 * kGap) / largura;
}

void TKVReportView::AplicarZoom(double zoom)
{
    const double clamped = qBound(kMinZoom, zoom, kMaxZoom);
    if (qFuzzyCompare(clamped, FZoom))
        return;
    // Saved first because UpdateScrollBars compares the old scroll value with the new stride. At
    // value 3000, going from stride 1000 to 2000 would turn page 3 into page 1; GoToPage restores
    // it.
    const int page = FCurrent;
    FZoom = clamped;
    UpdateScrollBars();
    GoToPage(page);
    viewport()->update();
}

void TKVReportView::GoToPage(int index)
{
    const int pages = PageCount();
    if (pages <= 0)
        return;
    index = qBound(0, index, pages - 1);
    // Moving the bar runs scrollContentsBy, and so UpdateCurrent, before this call returns; the
    // check below then has the last word.
    verticalScrollBar()->setValue(index * Stride());
    // The last pages may not reach the top of the view: the page asked for is current anyway.
    if (FCurrent != index) {
        FCurrent = index;
        emit CurrentPageChanged(index);
    }
    viewport()->update();
}

void TKVReportView::SetHighlight(int page, int text)
{
    FHighlightPage = page;
    FHighlightText = text;
    viewport()->update();
}

// Returns a pointer into the cache, valid only until the next call, which may reorder or drop
// entries. Null means the read failed and FReadError has the reason.
const TKVReportPage* TKVReportView::CachedPage(int index)
{
    for (int i = 0; i < FCache.size(); ++i)
        if (FCache.at(i).first == index) {
            // The page just used moves to the front, so trimming from the end drops the one unused
            // for longest.
            if (i > 0)
                FCache.move(i, 0);
            return &FCache.first().second;
        }
    try {
        // A failed read adds nothing to the cache, so the next paint tries the page again.
        FCache.prepend({index, FSpool->ReadPage(index)});
    } catch (const EKVException& e) {
        FReadError = e.message();
        return nullptr;
    }
    while (FCache.size() > kCacheSize)
        FCache.removeLast();
    return &FCache.first().second;
}

void TKVReportView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // A grey desk, so that the white pages stand out.
    painter.fillRect(event->rect(), QColor(0x8c, 0x8f, 0x94));
    if (!FSpool || PageCount() == 0)
        return;
    const int stride = Stride();
    const int pageW = PageWidthPx();
    const int pageH = PageHeightPx();
    const int top = verticalScrollBar()->value();
    // Centres the page when it fits with both gaps; otherwise it follows the horizontal bar.
    const int left = viewport()->width() > pageW + 2 * kGap ? (viewport()->width() - pageW) / 2
                                                            : kGap - horizontalScrollBar()->value();
    const int first = qMax(0, (top - kGap) / stride);
    // May include a page whose gap alone is in sight; the intersection test in the loop skips it.
    const int last = qMin(PageCount() - 1, (top + viewport()->height()) / stride);
    const double scale = PixelsPerPoint();
    for (int index = first; index <= last; ++index) {
        const QRect rect(left, kGap + index * stride - top, pageW, pageH);
        if (!rect.intersects(event->rect()))
            continue;
        painter.fillRect(rect.translated(3, 3), QColor(0x4a, 0x4d, 0x52));
        painter.fillRect(rect, Qt::white);
        const TKVReportPage* page = CachedPage(index);
        if (!page) {
            painter.setPen(Qt::red);
            // The message takes the place of the unreadable page, and the remaining pages are
            // still painted.
            painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, FReadError);
            continue;
        }
        painter.save();
        // Keeps content that overruns the paper off the desk and the neighbouring pages; restore()
        // lifts the clip.
        painter.setClipRect(rect);
        KVReportPaintPage(painter, *page, FSpool->Context(index), FSpool->PageSetup().FontFamily, FSpool->Images(),
                          TKVReportPaintPlace{rect.topLeft(), scale}, index == FHighlightPage ? FHighlightText : -1);
        painter.restore();
        emit PagePainted(index);
    }
}

void TKVReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (FAbertura)
        AplicarZoom(ZoomDeAbertura());
    // Needed even after a refit, since AplicarZoom returns early when the zoom is unchanged while
    // the viewport size is not.
    UpdateScrollBars();
}

void TKVReportView::scrollContentsBy(int, int)
{
    // Repaints the whole viewport instead of shifting pixels, for scrolling by bar, key or wheel
    // alike.
    UpdateCurrent();
    viewport()->update();
}

void TKVReportView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    // Steps from FCurrent rather than the scroll value, so paging still advances among last pages
    // that cannot reach the top. GoToPage limits the index at both ends.
    case Qt::Key_PageDown: GoToPage(FCurrent + 1); break;
    case Qt::Key_PageUp: GoToPage(FCurrent - 1); break;
    case Qt::Key_Home: GoToPage(0); break;
    case Qt::Key_End: GoToPage(PageCount() - 1); break;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    // Returns before accept(), leaving the base class to decide whether an unhandled key goes on
    // to the parent.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TKVReportView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each event moves a quarter step whatever its delta, and SetZoom keeps the result within
        // limits and ends the opening zoom.
        SetZoom(FZoom + (event->angleDelta().y() > 0 ? 0.25 : -0.25));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
