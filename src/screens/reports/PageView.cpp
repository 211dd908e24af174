/*
 * Shows a laid-out report as a vertical strip of pages at a scale in pixels per paper millimetre.
 * Every zoom or fit goes through setScale, which keeps the current page at the top, resizes the
 * scroll ranges and drops the cached page images when the scale really changes. paintEvent works
 * out which pages overlap the viewport from the scroll value. It draws only those, through the
 * drawn() cache, and frees the images of pages that left the view. The current page is derived
 * from the vertical scroll value, except just after setCurrentPage, when the requested page is
 * remembered.
 */
#include "PageView.h"

#include "reports/ReportPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace livrana::reports {

namespace {
constexpr int kGap = 12; // pixels around and between the pages
// Scales are kept between half a pixel and twenty pixels per millimetre.
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 20.0;
// Each zoom multiplies or divides the scale by this, e.g. 3.0 becomes 3.75 or 2.4.
constexpr double kZoomStep = 1.25;
} // namespace

PageView::PageView(const LaidOutReport &report, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_report(report)
    , m_pageCount(int(report.pages.size()))
{
    setObjectName(QStringLiteral("PageView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // The viewport has no useful size yet, so applyFit usually falls back to setScale with the
    // initial 3.0 until the first resize fits it.
    applyFit();
}

QSize PageView::pageSize() const
{
    // With A4 paper (210 × 297 mm) at the initial scale of 3, a page is 630 × 891 pixels.
    return QSize(
        qRound(m_report.paperMm.width() * m_scale), qRound(m_report.paperMm.height() * m_scale));
}

int PageView::pageStep() const
{
    return pageSize().height() + kGap;
}

int PageView::currentPage() const
{
    if (m_pageCount == 0)
        return 0;
    // The last pages cannot all be scrolled to the top: the one asked for
    // stays current until the view moves.
    const int value = verticalScrollBar()->value();
    if (m_asked >= 0 && value == m_askedAt)
        return m_asked;
    // Rounds to the nearest page top: with a 903-pixel step, a scroll value of 500 gives (500 +
    // 451) / 903 = 1.
    return std::clamp((value + pageStep() / 2) / pageStep(), 0, m_pageCount - 1);
}

void PageView::setCurrentPage(int page)
{
    if (m_pageCount == 0)
        return;
    page = std::clamp(page, 0, m_pageCount - 1);
    // The scroll bar clamps the value to its range, so the position actually reached is read back
    // for m_askedAt.
    verticalScrollBar()->setValue(page * pageStep());
    m_asked = page;
    m_askedAt = verticalScrollBar()->value();
    // Emitted even when the page does not change, so listeners always re-read currentPage.
    Q_EMIT currentPageChanged();
}

void PageView::zoomIn()
{
    // An explicit zoom cancels any fit, so later resizes keep this scale.
    setScale(m_scale * kZoomStep, Fit::None);
}

void PageView::zoomOut()
{
    setScale(m_scale / kZoomStep, Fit::None);
}

void PageView::fitToWidth()
{
    m_fit = Fit::Width;
    applyFit();
}

void PageView::fitInView()
{
    m_fit = Fit::Page;
    applyFit();
}

void PageView::applyFit()
{
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // With no fit, or a viewport too small to hold the gaps, the scale stays as it is but scroll
    // bars and position are still refreshed.
    if (m_fit == Fit::None || room.width() <= 0 || room.height() <= 0) {
        setScale(m_scale, m_fit);
        return;
    }
    // The page width fills the room between the side gaps; for a whole page the smaller of the
    // width and height ratios is used so the height fits too.
    double scale = room.width() / m_report.paperMm.width();
    if (m_fit == Fit::Page)
        scale = std::min(scale, room.height() / m_report.paperMm.height());
    setScale(scale, m_fit);
}

void PageView::setScale(double scale, Fit fit)
{
    // Read before the scale changes, because currentPage depends on pageStep, which the new scale
    // alters.
    const int page = currentPage();
    scale = std::clamp(scale, kMinScale, kMaxScale);
    m_fit = fit;
    // The epsilon avoids throwing away every cached image when a fit recomputes the same scale.
    if (std::abs(scale - m_scale) > 1e-9) {
        m_scale = scale;
        m_drawn.clear();
    }
    updateScrollBars();
    // Must follow updateScrollBars: the new ranges decide where the page can be scrolled to.
    setCurrentPage(page);
    viewport()->update();
}

void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    // A gap above the first page plus, for each page, its height and the gap below it.
    const int height = kGap + m_pageCount * pageStep();
    const int width = page.width() + 2 * kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

QImage PageView::drawn(int page)
{
    auto it = m_drawn.constFind(page);
    if (it != m_drawn.constEnd())
        return it.value();
    // Opaque format filled white, so the page background is paper-white wherever paintPage leaves
    // it untouched.
    QImage image(pageSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scale times 25.4 mm per inch gives the resolution per inch, e.g. 3 px/mm becomes 76.2.
    paintPage(painter, m_report, page, m_scale * 25.4);
    painter.end();
    m_drawn.insert(page, image);
    return image;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_pageCount == 0)
        return;
    const QSize size = pageSize();
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Subtracting the top gap maps scroll positions to pages, e.g. top 1000 with a 903 step gives
    // page (1000 − 12) / 903 = 1.
    const int first = std::max(0, (top - kGap) / pageStep());
    const int last = std::min(m_pageCount - 1, (bottom - kGap) / pageStep());
    // Centres the page when the viewport is wider than it; otherwise it starts one gap from the
    // left and moves with the horizontal bar.
    const int x
        = std::max(kGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    // The drawings of pages out of sight go.
    for (auto it = m_drawn.begin(); it != m_drawn.end();)
        it = it.key() < first || it.key() > last ? m_drawn.erase(it) : std::next(it);
    for (int page = first; page <= last; ++page) {
        const QRect box(QPoint(x, kGap + page * pageStep() - top), size);
        // Pages outside the area being repainted are skipped and are not drawn into the cache.
        if (!box.intersects(event->rect()))
            continue;
        // A translucent box offset by 3 pixels, drawn before the page so only its lower-right edge
        // shows as a shadow.
        painter.fillRect(box.translated(3, 3), QColor(0, 0, 0, 80));
        painter.drawImage(box.topLeft(), drawn(page));
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Refits for width or whole-page mode and resizes the scroll ranges to the new viewport.
    applyFit();
}

void PageView::hideEvent(QHideEvent *event)
{
    m_drawn.clear();
    // squeeze releases the hash's own storage too, so a hidden preview holds no page memory.
    m_drawn.squeeze();
    QAbstractScrollArea::hideEvent(event);
}

void PageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // Pages are placed from the scroll values in paintEvent, so the whole viewport is repainted
    // rather than shifted.
    viewport()->update();
    if (dy != 0)
        Q_EMIT currentPageChanged();
}

} // namespace livrana::reports
