/*
 * Paints a laid-out report and exports it as pages on a paged device, a PDF, one JPEG per page, or
 * a CSV of its data rows. All drawing goes through paintPage, which scales the painter so that
 * layout millimetres become units of 1/720 inch and then draws each placed item by its kind.
 * paintAll drives a paged device page by page. writePdf and renderPage set up the device (a PDF
 * writer or a white image), and writeJpeg saves renderPage's images. writeCsv ignores the pages
 * and writes report.dataRows directly.
 */
#include "ReportPainter.h"

#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringConverter>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace livrana::reports {

namespace {

// There are 720 units per inch and 25.4 mm per inch, so 1 mm is about 28.35 units; paintPage
// scales by dpi/720, so at 600 dpi 1 mm becomes about 23.6 dots.
constexpr double kUnitsPerMm = 720.0 / 25.4;
constexpr double kTextPaddingMm = 0.5;
constexpr double kFrameInsetMm = 0.5;

// Scales both position and size, so a box 10 mm from the left edge starts about 283.5 units in.
QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm,
        mm.height() * kUnitsPerMm);
}

// Texts were cut or wrapped to their boxes by the layout: no clipping needed.
void paintText(QPainter &painter, const PlacedItem &item, const FontSpec *&current)
{
    const QRectF box = units(item.rect);
    if (item.frame) {
        painter.setPen(QPen(Qt::black, 0.2 * kUnitsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    // The font is set only when face, size or boldness differs from the last text drawn, so runs
    // of same-font items skip setFont.
    if (!current || current->face != item.font.face || current->points != item.font.points
        || current->bold != item.font.bold) {
        painter.setFont(fontFor(item.font));
        current = &item.font;
    }
    painter.setPen(Qt::black);
    const double lineHeight = item.lineHeightMm * kUnitsPerMm;
    const double total = lineHeight * item.lines.size();
    // Framed text keeps 0.5 mm from the frame's left and right sides; unframed text uses the full
    // box width.
    const double inset = (item.frame ? kFrameInsetMm : 0) * kUnitsPerMm;
    const QRectF inner = box.adjusted(inset, 0, -inset, 0);
    double y = inner.top();
    // Places the block of lines vertically: for a 10 mm box holding two 3 mm lines, centring
    // starts 2 mm down and bottom alignment starts 4 mm down; any other alignment starts 0.5 mm
    // below the top.
    if (item.alignment & Qt::AlignVCenter)
        y += (inner.height() - total) / 2;
    else if (item.alignment & Qt::AlignBottom)
        y += inner.height() - total;
    else
        y += kTextPaddingMm * kUnitsPerMm;
    const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : item.lines) {
        // Empty lines draw nothing but still advance y, so blank lines keep their height.
        if (!line.isEmpty())
            painter.drawText(QRectF(inner.left(), y, inner.width(), lineHeight),
                int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), line);
        y += lineHeight;
    }
}

} // namespace

QPageLayout pageLayoutFor(const LaidOutReport &report)
{
    return QPageLayout(QPageSize(QPageSize::A4), report.orientation, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

void paintPage(QPainter &painter, const LaidOutReport &report, int page, double dotsPerInch)
{
    // A page number outside the report paints nothing.
    if (page < 0 || page >= report.pages.size())
        return;
    paintPage(painter, report.pages.at(page), dotsPerInch);
}

void paintPage(QPainter &painter, const Page &page, double dotsPerInch)
{
    // save and restore keep the scale and render hints from reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(dotsPerInch / 720.0, dotsPerInch / 720.0);
    // The font cache starts empty on each page, so the first text item always sets its font.
    const FontSpec *font = nullptr;
    for (const PlacedItem &item : page.items) {
        switch (item.kind) {
        case Element::Kind::Text:
            paintText(painter, item, font);
            break;
        case Element::Kind::Rule:
            painter.setPen(QPen(Qt::black, 0.2 * kUnitsPerMm));
            // A rule's rect has zero height, so only its top edge is drawn, 0.2 mm thick.
            painter.drawLine(units(item.rect).topLeft(), units(item.rect).topRight());
            break;
        case Element::Kind::Gradient: {
            const QRectF box = units(item.rect);
            QLinearGradient gradient(box.topLeft(), box.bottomLeft());
            gradient.setColorAt(0, item.top);
            gradient.setColorAt(1, item.bottom);
            painter.fillRect(box, gradient);
            break;
        }
        case Element::Kind::Picture:
            if (!item.image.isNull()) {
                const QRectF box = units(item.rect);
                // The image is fitted into the box without distortion and anchored at its
                // top-left; for example, a 200×100 image in a 30×30 mm box is drawn at 30×15 mm.
                const QSizeF size
                    = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(box.topLeft(), size), item.image);
            }
            break;
        case Element::Kind::Barcode:
            for (const QRectF &bar : item.bars)
                painter.fillRect(units(bar), Qt::black);
            break;
        }
    }
    painter.restore();
}

bool paintAll(QPagedPaintDevice &device, const LaidOutReport &report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The horizontal logical resolution is used for both axes.
    const double dpi = device.logicalDpiX();
    const qsizetype pages = report.pages.size();
    for (int i = 0; i < pages; ++i) {
        // Each page after the first needs a page break, and a failed break ends the export with
        // false.
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, report, i, dpi);
    }
    return painter.end();
}

bool writePdf(const LaidOutReport &report, const QString &path)
{
    QPdfWriter writer(path);
    // At 600 dpi, paintPage's scale makes each 1/720-inch unit 600/720 of a dot.
    writer.setResolution(600);
    writer.setTitle(report.title.trimmed());
    writer.setCreator(u"Livrana"_s);
    writer.setPageLayout(pageLayoutFor(report));
    // Success needs painting to finish and the file on disk to hold at least one byte.
    return paintAll(writer, report) && QFileInfo(path).size() > 0;
}

bool writeCsv(const LaidOutReport &report, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(true);
    // A value holding a ";", a quote or a line break is quoted, with inner quotes doubled: a"b;c
    // becomes "a""b;c". Each row ends with CR LF.
    for (const QStringList row : report.dataRows) {
        QStringList cells;
        for (QString value : row) {
            if (value.contains(u';') || value.contains(u'"') || value.contains(u'\n')
                || value.contains(u'\r'))
                value = u'"' + value.replace(u'"', u"\"\""_s) + u'"';
            cells << value;
        }
        out << cells.join(u';') << "\r\n";
    }
    out.flush();
    // After the flush, both the stream status and the file error must show no error.
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

QImage renderPage(const LaidOutReport &report, int page, double dotsPerInch)
{
    // The image is sized from the paper in mm: at 150 dpi, 210 mm gives 210 / 25.4 × 150 = 1240.2,
    // rounded to 1240 pixels.
    const QSize size(qRound(report.paperMm.width() / 25.4 * dotsPerInch),
        qRound(report.paperMm.height() / 25.4 * dotsPerInch));
    QImage image(size, QImage::Format_RGB32);
    // The resolution is stored as dots per metre: 150 dpi gives 150 / 0.0254 = 5905.5, rounded to
    // 5906.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // RGB32 has no alpha channel, so the page is filled white before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, report, page, dotsPerInch);
    painter.end();
    return image;
}

QStringList writeJpeg(const LaidOutReport &report, const QString &path, double dotsPerInch)
{
    QStringList written;
    const qsizetype pages = report.pages.size();
    const QFileInfo info(path);
    // With no extension given, the files end in "jpg". The base name drops only the last suffix,
    // so "/out/list.v2.jpeg" for three pages gives /out/list.v2_1.jpeg to /out/list.v2_3.jpeg.
    const QString suffix = info.suffix().isEmpty() ? u"jpg"_s : info.suffix();
    const QString base = info.path() + u'/' + info.completeBaseName();
    for (int i = 0; i < pages; ++i) {
        const QString name
            = pages == 1 ? base + u'.' + suffix : u"%1_%2.%3"_s.arg(base).arg(i + 1).arg(suffix);
        // Stops at the first page that fails to save, so the list holds only the pages written
        // before it.
        if (!renderPage(report, i, dotsPerInch).save(name, "JPEG", 95))
            break;
        written << name;
    }
    return written;
}

} // namespace livrana::reports
