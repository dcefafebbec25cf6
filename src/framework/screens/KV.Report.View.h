#pragma once

#include "KV.Report.Page.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <utility>

class TKVReportSpool;

// The pages of a report store one under the other, painted as they come into view from a
// small cache of decoded pages; nothing is drawn for pages out of sight, so a report of
// tens of thousands of pages scrolls like a short one. Zoom 1.0 shows pages at their size.
class TKVReportView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4.0;

    explicit TKVReportView(QWidget* parent = nullptr);

    // Borrowed; null shows nothing. The store may still grow (see PagesChanged).
    void SetSpool(const TKVReportSpool* spool);
    const TKVReportSpool* Spool() const { return FSpool; }
    // The store has more pages: the scroll range follows and visible pages are redrawn.
    void PagesChanged();

    double Zoom() const { return FZoom; }
    // Clamped to kMinZoom..kMaxZoom; the page at the top stays in view.
    void SetZoom(double zoom);
    // The zoom the pages open at: this one, or less while the user has not zoomed when at this
    // one a page would be wider than the view (a landscape page, whose right side holds the
    // page counter), so that its width shows whole.
    void SetZoomInicial(double zoom);

    int PageCount() const;
    // 0-based page at the top of the view.
    int CurrentPage() const { return FCurrent; }
    void GoToPage(int index);
    // Marks a text of a page (the find command's hit); -1 clears.
    void SetHighlight(int page, int text);

signals:
    void CurrentPageChanged(int index);
    // A page was drawn on the screen.
    void PagePainted(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double PixelsPerPoint() const;
    int PageWidthPx() const;
    int PageHeightPx() const;
    int Stride() const { return PageHeightPx() + kGap; }
    void UpdateScrollBars();
    void UpdateCurrent();
    void AplicarZoom(double zoom);
    // The opening zoom for the view's width now.
    double ZoomDeAbertura() const;
    const TKVReportPage* CachedPage(int index);

    static constexpr int kGap = 16;
    static constexpr int kCacheSize = 8;
    const TKVReportSpool* FSpool = nullptr;
    double FZoom = 1.0;
    double FZoomInicial = 1.0;
    bool FAbertura = false;   // the opening zoom still holds: the user has not zoomed
    int FCurrent = 0;
    int FHighlightPage = -1;
    int FHighlightText = -1;
    QList<std::pair<int, TKVReportPage>> FCache;   // most recently used first
    QString FReadError;
};
