#pragma once

#include "reports/ReportLayout.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

namespace livrana::reports {

// The pages of a report one under the other, as they will print. Only the
// pages in sight are placed and drawn, each into an image kept while it stays
// in sight; the images of pages scrolled away, and all of them when the zoom
// changes or the view is hidden, are dropped.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PageView(const LaidOutReport &report, QWidget *parent = nullptr);

    int pageCount() const { return m_pageCount; }
    // The page at the top of the view, 0-based.
    int currentPage() const;
    void setCurrentPage(int page);

    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    // Screen pixels per millimetre of paper.
    double scale() const { return m_scale; }

    // The pages whose drawings are kept now, in no order.
    QList<int> drawnPages() const { return m_drawn.keys(); }

Q_SIGNALS:
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };

    QSize pageSize() const; // in pixels at the current scale
    int pageStep() const; // a page and the gap below it
    void setScale(double scale, Fit fit);
    void applyFit();
    void updateScrollBars();
    QImage drawn(int page);

    const LaidOutReport &m_report;
    int m_pageCount = 0;
    double m_scale = 3.0;
    Fit m_fit = Fit::Width;
    QHash<int, QImage> m_drawn;
    int m_asked = -1; // the page last asked for
    int m_askedAt = -1; // and where the view was scrolled for it
};

} // namespace livrana::reports
