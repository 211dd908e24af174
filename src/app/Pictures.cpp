/*
 * Draws every picture of the program in code: icons, the logo, the main background and the
 * calendar band. Each drawing function paints on a 100 x 100 grid. drawScaled maps that grid onto
 * a square of any size and passes one device pixel in grid units. outline uses that value as the
 * thinnest pen, and several drawings test it to leave out details too fine for small sizes. iconOf
 * renders one drawing at six sizes into a QIcon, while logo, background and calendarBand paint a
 * pixmap of the size asked for.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace livrana::pictures {

namespace {

// The program's blues, darkest first.
const QColor kNavy(0x0D, 0x3B, 0x7A);
const QColor kBlue(0x1E, 0x5A, 0xA8);
const QColor kSky(0x4A, 0x90, 0xE2);
const QColor kLight(0xA9, 0xCF, 0xF5);
const QColor kPale(0xE6, 0xF1, 0xFC);

// Every picture is drawn on a 100 x 100 grid; `px` is one device pixel in
// grid units, so that outlines never become thinner than a pixel.
using Drawing = void (*)(QPainter &painter, qreal px);

QPen outline(const QColor &color, qreal width, qreal px)
{
    // A pen narrower than one device pixel would fade out, so widths are raised to px. At 16
    // pixels px is 6.25, and a 1.5 width becomes 6.25 grid units, exactly one pixel.
    QPen pen(color, std::max(width, px));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor &from, const QColor &to)
{
    // Runs from top to bottom in grid units, the same for every x.
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// Draws on a square of `side` pixels placed at `origin`.
void drawScaled(QPainter &painter, const QPointF &origin, qreal side, Drawing draw)
{
    // A zero or negative side draws nothing, which also keeps 100.0 / side from dividing by zero.
    if (side <= 0)
        return;
    // save and restore keep the caller's transform and hints, so drawScaled can be called inside
    // another drawing, as the background does.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.scale(side / 100.0, side / 100.0);
    // At 48 pixels the grid is scaled by 0.48, and one pixel is 100 / 48, about 2.08 grid units.
    draw(painter, 100.0 / side);
    painter.restore();
}

QPixmap render(int side, Drawing draw)
{
    QPixmap pixmap(side, side);
    // Filled transparent first, so everything the drawing leaves unpainted is see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawScaled(painter, QPointF(0, 0), side, draw);
    return pixmap;
}

QIcon iconOf(Drawing draw)
{
    QIcon icon;
    // Six ready sizes let QIcon pick the nearest rendering instead of scaling a single one.
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(render(side, draw));
    return icon;
}

// An open book seen from above: two curved pages over the cover's edge.
void drawOpenBook(QPainter &p, qreal px, const QColor &cover, const QColor &line)
{
    // Together, the outer edge and the pages' lower edge enclose a band: the rim of the cover
    // showing below and beside the pages, from x 8 to 92.
    QPainterPath coverPath;
    coverPath.moveTo(50, 84);
    coverPath.cubicTo(38, 76, 22, 76, 8, 80);
    coverPath.lineTo(8, 32);
    coverPath.lineTo(14, 30);
    coverPath.lineTo(14, 74);
    coverPath.cubicTo(28, 71, 42, 73, 50, 79);
    coverPath.cubicTo(58, 73, 72, 71, 86, 74);
    coverPath.lineTo(86, 30);
    coverPath.lineTo(92, 32);
    coverPath.lineTo(92, 80);
    coverPath.cubicTo(78, 76, 62, 76, 50, 84);
    coverPath.closeSubpath();
    p.setPen(outline(cover.darker(130), 1.5, px));
    p.setBrush(cover);
    p.drawPath(coverPath);

    // Each page meets the spine at (50, 30) and (50, 79), the latter also on the cover's inner
    // edge, so the pages sit exactly on the rim.
    QPainterPath left;
    left.moveTo(50, 30);
    left.cubicTo(40, 22, 26, 21, 14, 24);
    left.lineTo(14, 74);
    left.cubicTo(28, 71, 42, 73, 50, 79);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(50, 30);
    right.cubicTo(60, 22, 74, 21, 86, 24);
    right.lineTo(86, 74);
    right.cubicTo(72, 71, 58, 73, 50, 79);
    right.closeSubpath();

    // The shades run from white at the outer edge to pale at the spine, mirrored for the right
    // page.
    QLinearGradient leftShade(14, 0, 50, 0);
    leftShade.setColorAt(0, Qt::white);
    leftShade.setColorAt(1, kPale);
    QLinearGradient rightShade(86, 0, 50, 0);
    rightShade.setColorAt(0, Qt::white);
    rightShade.setColorAt(1, kPale);
    p.setPen(outline(line, 1.5, px));
    p.setBrush(leftShade);
    p.drawPath(left);
    p.setBrush(rightShade);
    p.drawPath(right);

    // Lines of text, left out where they would blur into a grey smear.
    if (px < 4) {
        // px below 4 means a side above 25 pixels, so among the icon sizes only 32 and up show the
        // text lines.
        p.setPen(outline(line, 2.2, px));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 36 + i * 9;
            QPainterPath row;
            row.moveTo(20, y - 2);
            row.cubicTo(28, y - 4, 38, y - 3, 44, y);
            row.moveTo(56, y);
            row.cubicTo(62, y - 3, 72, y - 4, 80, y - 2);
            // Each row is a pair of open curves, one per page; NoBrush keeps them from being
            // filled as shapes.
            p.setBrush(Qt::NoBrush);
            p.drawPath(row);
        }
    }
    p.setPen(outline(line, 1.5, px));
    // The spine is drawn last so it lies over both page outlines.
    p.drawLine(QPointF(50, 30), QPointF(50, 79));
}

void drawLogo(QPainter &p, qreal px)
{
    // The gradient's centre lies up and left of the disc's centre (50, 50), so the disc looks lit
    // from there.
    QRadialGradient disc(QPointF(38, 30), 70);
    disc.setColorAt(0, kSky);
    disc.setColorAt(0.6, kBlue);
    disc.setColorAt(1, kNavy);
    p.setPen(outline(kNavy, 2, px));
    p.setBrush(disc);
    p.drawEllipse(QPointF(50, 50), 48, 48);
    p.save();
    // Shrinks the book to 78% around (50, 52) so it fits inside the disc.
    p.translate(50, 52);
    p.scale(0.78, 0.78);
    p.translate(-50, -52);
    // One pixel is px / 0.78 grid units in the shrunk frame, so the book's pens stay a pixel
    // thick. Its text lines then need a side above 32 pixels: 100 / 32 / 0.78 is about 4.006, so
    // the 32-pixel logo leaves them out and the 48-pixel one has them.
    drawOpenBook(p, px / 0.78, kLight, kSky);
    p.restore();
    // The bookmark ribbon hanging from the spine.
    QPainterPath ribbon;
    // Drawn after restore, in full grid units, from the spine's foot downwards with a notch cut
    // into its end.
    ribbon.moveTo(48, 70);
    ribbon.lineTo(52, 70);
    ribbon.lineTo(52, 88);
    ribbon.lineTo(50, 85);
    ribbon.lineTo(48, 88);
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kPale);
    p.drawPath(ribbon);
}

void drawCalculator(QPainter &p, qreal px)
{
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(verticalGradient(6, 94, kSky, kNavy));
    p.drawRoundedRect(QRectF(20, 6, 60, 88), 9, 9);
    p.setPen(outline(kNavy, 2, px));
    p.setBrush(kPale);
    p.drawRoundedRect(QRectF(28, 14, 44, 20), 3, 3);
    p.setPen(Qt::NoPen);
    // Three rows of three keys, 16 units apart, spanning x 28 to 72 like the display; only the
    // bottom-right key is light.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 2 && col == 2 ? kLight : QColor(Qt::white));
            p.drawRoundedRect(QRectF(28 + col * 16, 42 + row * 16, 12, 11), 2, 2);
        }
    }
}

void drawNotes(QPainter &p, qreal px)
{
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 12, 64, 82));
    p.setPen(Qt::NoPen);
    // The band is drawn after the page and starts two units higher, covering the page's top edge.
    // The four rings, at x 30, 43, 56 and 69, are drawn over both.
    p.setBrush(verticalGradient(6, 22, kSky, kBlue));
    p.drawRect(QRectF(18, 10, 64, 12));
    p.setPen(outline(kNavy, 3, px));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(30 + i * 13, 4), QPointF(30 + i * 13, 16));
    p.setPen(outline(kSky, 3, px));
    // Five rules 12 units apart, from y 36 to 84.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(26, 36 + i * 12), QPointF(74, 36 + i * 12));
    // A margin line, as on a school notepad.
    if (px < 4) {
        // The margin shows only where px is below 4, that is, at sides above 25 pixels.
        p.setPen(outline(kLight, 2, px));
        p.drawLine(QPointF(30, 24), QPointF(30, 92));
    }
}

void drawCalendar(QPainter &p, qreal px)
{
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 14, 80, 80), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(14, 36, kSky, kBlue));
    QPainterPath head;
    // A plain rectangle over the lower half of the rounded one squares off the head's bottom
    // corners; simplified merges the two into one outline.
    head.addRoundedRect(QRectF(10, 14, 80, 22), 6, 6);
    head.addRect(QRectF(10, 26, 80, 10));
    p.drawPath(head.simplified());
    // Two thick strokes at x 32 and 68 rise from above the top edge into the head.
    p.setPen(outline(kNavy, 7, px));
    p.drawLine(QPointF(32, 6), QPointF(32, 20));
    p.drawLine(QPointF(68, 6), QPointF(68, 20));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Twelve cells in three rows of four; only the one in row 1, column 2 is dark.
            p.setBrush(row == 1 && col == 2 ? kNavy : kLight);
            p.drawRect(QRectF(18 + col * 17, 44 + row * 15, 12, 10));
        }
    }
}

void drawPerson(QPainter &p, qreal px, const QPointF &head, qreal scale)
{
    p.setPen(outline(kNavy, 2.5, px));
    // The gradient spans from 16 units above the head's centre to the foot of the body, both
    // scaled with the figure.
    p.setBrush(verticalGradient(head.y() - 16 * scale, head.y() + 60 * scale, kSky, kNavy));
    QPainterPath body;
    const QRectF shoulders(head.x() - 28 * scale, head.y() + 18 * scale, 56 * scale, 60 * scale);
    // The body is one arch: from the lower left of the shoulders' box, a curve over its top to the
    // lower right, closed by a straight base 40 units (scaled) below the top.
    body.moveTo(shoulders.left(), shoulders.top() + 40 * scale);
    body.cubicTo(shoulders.left(), shoulders.top(), shoulders.right(), shoulders.top(),
        shoulders.right(), shoulders.top() + 40 * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(head, 15 * scale, 15 * scale);
}

void drawArrowHead(QPainter &p, const QPointF &tip, qreal angleDegrees, qreal length)
{
    QPainterPath head;
    // A triangle with its tip at the origin, pointing along +x; translate and rotate then place
    // and turn it, positive angles turning clockwise on screen.
    head.moveTo(0, 0);
    head.lineTo(-length, -length * 0.6);
    head.lineTo(-length, length * 0.6);
    head.closeSubpath();
    p.save();
    p.translate(tip);
    p.rotate(angleDegrees);
    p.drawPath(head);
    p.restore();
}

void drawLogOff(QPainter &p, qreal px)
{
    drawPerson(p, px, QPointF(38, 24), 1.0);
    // Two arrows turning round: one user gives way to another.
    const QPointF centre(72, 70);
    const qreal radius = 19;
    p.setPen(outline(kNavy, 2, px));
    p.setBrush(kPale);
    // The pale disc behind the arrows, seven units wider than their ring, sets them off from the
    // figure.
    p.drawEllipse(centre, radius + 7, radius + 7);
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(outline(kBlue, 6, px));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock. The arcs
    // cover 100 to 220 and 280 to 400 degrees, leaving gaps at 40 to 100 and 220 to 280.
    p.drawArc(ring, 100 * 16, 120 * 16);
    p.drawArc(ring, 280 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The heads sit on the ring at 240 and 60 degrees (0.5 and 0.87 being cos 60 and sin 60),
    // inside the two gaps.
    drawArrowHead(p, QPointF(centre.x() - radius * 0.5, centre.y() + radius * 0.87), 60, 11);
    drawArrowHead(p, QPointF(centre.x() + radius * 0.5, centre.y() - radius * 0.87), 240, 11);
}

void drawRoundBadge(QPainter &p, qreal px)
{
    QRadialGradient disc(QPointF(38, 30), 68);
    disc.setColorAt(0, kSky);
    disc.setColorAt(1, kNavy);
    p.setPen(outline(kNavy, 2.5, px));
    p.setBrush(disc);
    p.drawEllipse(QPointF(50, 50), 46, 46);
}

void drawAbout(QPainter &p, qreal px)
{
    // The shared badge, with a white dot above a white bar.
    drawRoundBadge(p, px);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 27), 8, 8);
    p.drawRoundedRect(QRectF(42, 41, 16, 39), 3, 3);
}

void drawVersionNotes(QPainter &p, qreal px)
{
    drawRoundBadge(p, px);
    QPainterPath hook;
    const QRectF arc(36, 18, 28, 28);
    // The arc starts at the left point of a 28-unit circle centred at (50, 32) and sweeps 240
    // degrees clockwise. The path then drops down the middle to y 62, and the dot sits below it at
    // y 78.
    hook.arcMoveTo(arc, 180);
    hook.arcTo(arc, 180, -240);
    hook.lineTo(50, 54);
    hook.lineTo(50, 62);
    // A 10-unit white pen with round caps gives the stroke its thickness.
    p.setPen(outline(Qt::white, 10, px));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 78), 6.5, 6.5);
}

void drawExit(QPainter &p, qreal px)
{
    // The doorway, and the door swung open towards us.
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(kPale);
    // The doorway is drawn first. The door is a quadrilateral sharing its left edge and taller on
    // the left, so it seems swung out, and the knob sits on it.
    p.drawRect(QRectF(14, 8, 46, 86));
    QPolygonF door;
    door << QPointF(14, 8) << QPointF(42, 16) << QPointF(42, 90) << QPointF(14, 94);
    p.setBrush(verticalGradient(8, 94, kSky, kNavy));
    p.drawPolygon(door);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(36, 54), 3.5, 3.5);
    // The arrow leaving through it.
    QPolygonF arrow;
    // A seven-point arrow from inside the doorway out past its right edge to x 96.
    arrow << QPointF(48, 42) << QPointF(74, 42) << QPointF(74, 28) << QPointF(96, 50)
          << QPointF(74, 72) << QPointF(74, 58) << QPointF(48, 58);
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(kLight);
    p.drawPolygon(arrow);
}

void drawMenuItem(QPainter &p, qreal px)
{
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(Qt::white);
    // The page behind is drawn first, then the cover over it, shifted up and left so the page
    // shows below and to the right. A dark spine band and a pale label finish it.
    p.drawRect(QRectF(28, 16, 50, 78));
    p.setBrush(verticalGradient(6, 88, kSky, kBlue));
    p.drawRoundedRect(QRectF(22, 6, 52, 80), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRect(QRectF(22, 6, 10, 80));
    p.setBrush(kPale);
    p.drawRect(QRectF(40, 22, 26, 10));
}

void drawInternetSearch(QPainter &p, qreal px)
{
    const QPointF globe(42, 42);
    const qreal radius = 34;
    QRadialGradient sea(QPointF(30, 30), 60);
    sea.setColorAt(0, kLight);
    sea.setColorAt(1, kBlue);
    p.setPen(outline(kNavy, 3, px));
    p.setBrush(sea);
    p.drawEllipse(globe, radius, radius);
    p.setPen(outline(Qt::white, 2.5, px));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse, 0.42 of the radius wide, draws the meridians; the equator and the central
    // meridian follow.
    p.drawEllipse(globe, radius * 0.42, radius);
    p.drawLine(QPointF(globe.x() - radius, globe.y()), QPointF(globe.x() + radius, globe.y()));
    p.drawLine(QPointF(globe.x(), globe.y() - radius), QPointF(globe.x(), globe.y() + radius));
    if (px < 4) {
        // The two parallels, half the radius above and below the centre, end at 0.87 of the
        // radius, where they meet the outline. They are left out at sizes of 25 pixels and under.
        p.drawLine(QPointF(globe.x() - radius * 0.87, globe.y() - radius * 0.5),
            QPointF(globe.x() + radius * 0.87, globe.y() - radius * 0.5));
        p.drawLine(QPointF(globe.x() - radius * 0.87, globe.y() + radius * 0.5),
            QPointF(globe.x() + radius * 0.87, globe.y() + radius * 0.5));
    }
    // The magnifier over it.
    p.setPen(outline(kNavy, 12, px));
    // The handle is drawn before the lens, so the lens covers its inner end; alpha 200 lets the
    // globe show through the glass.
    p.drawLine(QPointF(80, 80), QPointF(94, 94));
    QColor glass = kPale;
    glass.setAlpha(200);
    p.setPen(outline(kNavy, 6, px));
    p.setBrush(glass);
    p.drawEllipse(QPointF(68, 68), 16, 16);
}

void drawBackgroundMotif(QPainter &p, const QSize &size)
{
    const qreal w = size.width();
    const qreal h = size.height();

    // A row of books on a shelf along the bottom.
    QColor ink = kNavy;
    ink.setAlphaF(0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The shelf sits at 90% of the height and is 1.5% of it thick, but at least 2 pixels.
    const qreal shelfY = h * 0.9;
    p.drawRect(QRectF(0, shelfY, w, std::max<qreal>(h * 0.015, 2)));
    // Every book size is a multiple of unit, a fortieth of the shorter side but at least 4 pixels.
    // At 800 x 600, unit is 15 and the shelf is at y 540.
    const qreal unit = std::max<qreal>(std::min(w, h) / 40.0, 4);
    qreal x = unit;
    int i = 0;
    // The two twelve-entry tables cycle together, while the leaning book comes every ninth, so the
    // row does not repeat every twelve books.
    static const qreal heights[] = {7.5, 9, 6.5, 8, 9.5, 7, 8.5, 6, 9, 7.5, 8, 10};
    static const qreal widths[] = {1.6, 1.2, 2.0, 1.4, 1.8, 1.2, 1.5, 2.2, 1.3, 1.7, 1.4, 1.9};
    // Books are added until x reaches the width; the last one may run past the edge and is
    // clipped.
    while (x < w) {
        const qreal bw = widths[i % 12] * unit;
        const qreal bh = heights[i % 12] * unit;
        if (i % 9 == 8) {
            // Now and then a book leaning on the next one, which stands tall.
            const qreal tilt = 12;
            // Turned 12 degrees clockwise about its foot, the book leans right and covers bw cos
            // 12 plus bh sin 12 of the shelf. x moves past that before the tall 10-unit book it
            // leans on.
            const qreal lean = bh * std::sin(qDegreesToRadians(tilt));
            p.save();
            p.translate(x, shelfY);
            p.rotate(tilt);
            p.drawRect(QRectF(0, -bh, bw, bh));
            p.restore();
            x += bw * std::cos(qDegreesToRadians(tilt)) + lean;
            p.drawRect(QRectF(x, shelfY - 10 * unit, 1.5 * unit, 10 * unit));
            x += 1.75 * unit;
        } else {
            p.drawRect(QRectF(x, shelfY - bh, bw, bh));
            x += bw + unit * 0.25;
        }
        ++i;
    }

    // A large, faint open book in the middle of the space above the books.
    const qreal above = shelfY - 10.5 * unit;
    // above is 10.5 units over the shelf, just clear of the tallest book (10 units), and the book
    // is at most half the width. At 800 x 600, above is 382.5, side is 382.5 and the origin is
    // (208.75, 0).
    const qreal side = std::min(w * 0.5, above);
    p.save();
    p.setOpacity(0.10);
    // A lambda without captures converts to the Drawing function pointer; the opacity of 0.10
    // applies to everything it paints.
    drawScaled(p, QPointF((w - side) / 2, (above - side) / 2), side,
        [](QPainter &painter, qreal px) { drawOpenBook(painter, px, kBlue, kNavy); });
    p.restore();
}

} // namespace

QPixmap logo(const QSize &size)
{
    // expandedTo keeps an empty size from making a null pixmap: at least 1 x 1 is painted.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Uses the largest centred square: a 200 x 100 pixmap gets a 100-pixel logo at (50, 0).
    const qreal side = std::min(pixmap.width(), pixmap.height());
    drawScaled(painter, QPointF((pixmap.width() - side) / 2, (pixmap.height() - side) / 2), side,
        drawLogo);
    return pixmap;
}

QPixmap background(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    // No transparent fill is needed, because the gradient below covers the whole area before
    // anything else is drawn.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(pixmap.rect());
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, QColor(0xF4, 0xF9, 0xFF));
    sky.setColorAt(0.55, QColor(0xDC, 0xEA, 0xF9));
    sky.setColorAt(1, QColor(0xB8, 0xD4, 0xF2));
    painter.fillRect(area, sky);
    // A soft white glow centred a fifth of the way across and 15% down, fading to nothing over 60%
    // of the longer side.
    QRadialGradient glow(area.topLeft() + QPointF(area.width() * 0.2, area.height() * 0.15),
        std::max(area.width(), area.height()) * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 110));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(area, glow);
    drawBackgroundMotif(painter, pixmap.size());
    return pixmap;
}

QPixmap calendarBand(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter painter(&pixmap);
    const QRectF area(pixmap.rect());
    QLinearGradient band(area.topLeft(), area.bottomLeft());
    band.setColorAt(0, QColor(0x3A, 0x7B, 0xCC));
    band.setColorAt(0.45, kBlue);
    band.setColorAt(1, kNavy);
    painter.fillRect(area, band);
    // A sheen from the left and a light edge on top.
    QLinearGradient sheen(area.topLeft(), area.topRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 25));
    painter.fillRect(area, sheen);
    // One-pixel edges in device pixels: light on top, a darker navy at the bottom.
    painter.fillRect(QRectF(0, 0, area.width(), 1), kLight);
    painter.fillRect(QRectF(0, area.height() - 1, area.width(), 1), kNavy.darker(140));
    return pixmap;
}

// The window icon reuses the logo drawing at the six icon sizes.
QIcon windowIcon()
{
    return iconOf(drawLogo);
}

QIcon calculator()
{
    return iconOf(drawCalculator);
}

QIcon notes()
{
    return iconOf(drawNotes);
}

QIcon calendar()
{
    return iconOf(drawCalendar);
}

QIcon logOff()
{
    return iconOf(drawLogOff);
}

QIcon about()
{
    return iconOf(drawAbout);
}

QIcon exit()
{
    return iconOf(drawExit);
}

QIcon menuItem()
{
    return iconOf(drawMenuItem);
}

QIcon internetSearch()
{
    return iconOf(drawInternetSearch);
}

// Like every icon here, it is rendered anew on each call; nothing is cached.
QIcon versionNotes()
{
    return iconOf(drawVersionNotes);
}

} // namespace livrana::pictures
