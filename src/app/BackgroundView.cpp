/*
 * A widget that paints one picture, centred and scaled to fit with its proportions kept, and turns
 * double-clicks into the doubleClicked signal.
 */
#include "BackgroundView.h"

#include <QMouseEvent>
#include <QPainter>

namespace livrana::app {

BackgroundView::BackgroundView(QWidget *parent)
    : QWidget(parent)
{
    // Expanding in both directions so it takes all the room its layout offers.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BackgroundView::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void BackgroundView::paintEvent(QPaintEvent *)
{
    // With no picture, nothing is painted over the widget's background.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, an 800 x 600 picture in a 400 x 400 widget scales to 400 x 300 and is drawn at
    // (0, 50).
    const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(
        QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawPixmap(target, m_picture);
}

void BackgroundView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    // Emitted after the base handling of the event.
    Q_EMIT doubleClicked();
}

} // namespace livrana::app
