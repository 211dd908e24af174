/*
 * Turns a report template and its rows into pages. paginate() measures only each data row's height
 * to find where every page starts, and Pagination::page() places a page's bands again each time
 * PageList::at asks for it. Layouter places a band's elements for one row: Measurer wraps growing
 * texts and grow() pushes down what lies below them, while heightOf() gives the same height
 * without placing anything. Fonts, line counts and decoded pictures are cached in the Layouter,
 * which the Pagination holds as mutable and shares with every copy of the LaidOutReport, so pages
 * and DataRows values read the same rows. layOut() must set the Pagination's bottom before
 * paginate() runs.
 */
#include "ReportLayout.h"

#include "Barcode.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace livrana::reports {

namespace {

// Layout units: 1/720 inch, so a font of n points is 10 n units high.
constexpr double kUnitsPerMm = 720.0 / 25.4;
// Room above and below the lines of a text box.
constexpr double kTextPaddingMm = 0.5;
// These cap the picture cache and each data element's line-count cache; when a cap is reached,
// that cache is cleared whole rather than trimmed.
constexpr qsizetype kKeptPictures = 32;
constexpr qsizetype kKeptLineCounts = 4096;

// Turns font specs into cached Qt fonts and metrics and measures text in layout units, returning
// millimetres; lineCount() must agree with wrap(), since heightOf() paginates with the one and
// place() prints with the other.
class Measurer
{
public:
    // The metrics are built from the font beside them; the cache holds each pair through a
    // shared_ptr, so the reference metricsFor returns stays valid when the hash grows.
    struct Metrics
    {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };

    const Metrics &metricsFor(const FontSpec &fontSpec)
    {
        // Packs face, points and bold into one key: face 1 at 9 points bold gives 10000 + 90 + 1 =
        // 10091.
        const int key = int(fontSpec.face) * 10000 + fontSpec.points * 10 + (fontSpec.bold ? 1 : 0);
        auto it = m_cache.find(key);
        if (it == m_cache.end()) {
            auto m = std::make_shared<Metrics>();
            m->font = fontFor(fontSpec);
            m->metrics = std::make_unique<QFontMetricsF>(m->font);
            it = m_cache.insert(key, m);
        }
        return *it.value();
    }

    double lineHeightMm(const FontSpec &fontSpec)
    {
        // A metrics height of 120 units is 120 / (720 / 25.4) ≈ 4.23 mm.
        return metricsFor(fontSpec).metrics->height() / kUnitsPerMm;
    }

    // The text broken into lines no wider than `widthMm`.
    QStringList wrap(const QString &text, const FontSpec &fontSpec, double widthMm)
    {
        const Metrics &m = metricsFor(fontSpec);
        const double width = widthMm * kUnitsPerMm;
        // A text that fits is returned whole, without running the text layout.
        if (fitsOnOneLine(text, m, width))
            return {text};
        QStringList lines;
        const QStringList paragraphs = text.split(u'\n');
        // Each newline starts a paragraph laid out on its own, and carriage returns are dropped so
        // CRLF text wraps like LF text.
        for (QString paragraph : paragraphs) {
            paragraph.remove(u'\r');
            QTextLayout layout(paragraph, m.font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            // Every line gets the full width; QTextLayout breaks at word boundaries, and anywhere
            // inside a word wider than the box, and the trimmed range of each line is what prints.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
            if (paragraph.isEmpty())
                lines << QString();
        }
        return lines;
    }

    // Short texts fit by the widest glyph's count alone, without measuring.
    static bool fitsOnOneLine(const QString &text, const Metrics &m, double width)
    {
        // Any newline forces wrapping. Otherwise the length times the widest glyph is an upper
        // bound, so if that fits nothing is measured: 10 characters with a maxWidth of 60 units
        // need at most 600. Only when that test fails is the real advance measured.
        return !text.contains(u'\n')
            && (text.size() * m.metrics->maxWidth() <= width
                || m.metrics->horizontalAdvance(text) <= width);
    }

    // How many lines wrap() breaks the text into, without keeping them.
    qsizetype lineCount(const QString &text, const FontSpec &fontSpec, double widthMm)
    {
        const Metrics &m = metricsFor(fontSpec);
        // This is the same test wrap() makes first, so a count of 1 here means wrap() would return
        // the text whole.
        if (fitsOnOneLine(text, m, widthMm * kUnitsPerMm))
            return 1;
        return wrap(text, fontSpec, widthMm).size();
    }

    // The longest beginning of the text that fits in `widthMm`, on one line.
    QString cut(const QString &text, const FontSpec &fontSpec, double widthMm)
    {
        const Metrics &m = metricsFor(fontSpec);
        const double width = widthMm * kUnitsPerMm;
        // Only the text before the first newline can print in a fixed box.
        QString line = text.section(u'\n', 0, 0);
        line.remove(u'\r');
        if (m.metrics->horizontalAdvance(line) <= width)
            return line;
        qsizetype low = 0;
        qsizetype high = line.size();
        // Binary search for the longest prefix that fits; mid rounds up so low always moves. With
        // 20 characters of which 12 fit, mid 10 fits, 15 does not, 12 fits and 13 does not, so the
        // search ends at 12.
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (m.metrics->horizontalAdvance(line.left(mid)) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        return line.left(low);
    }

private:
    QHash<int, std::shared_ptr<Metrics>> m_cache;
};

// Decodes a picture blob and clears its white pixels. An undecodable blob gives a null image,
// returned unconverted.
QImage whiteTransparent(const QByteArray &blob)
{
    QImage image = QImage::fromData(blob);
    if (image.isNull())
        return image;
    // ARGB32 lets each pixel be read and written as one QRgb. Pixels whose red, green and blue are
    // all at maximum, whatever their alpha, become fully transparent.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0;
    }
    return image;
}

// A band placed for one row, positioned from its own corner so that put() can move it anywhere on
// a page.
struct PlacedBand
{
    QList<PlacedItem> items; // relative to the band's top-left corner
    // The height after growth, never less than the template band's height.
    double height = 0;
};

// Where the elements of a band end up when some of its texts grow: each
// element's downward shift and the band's height.
struct Growth
{
    QList<double> shift;
    double height = 0;
};

// Whatever starts at or below the bottom of a grown text moves down by its
// growth (and by the moves of that text itself). `extra` is each element's
// growth, 0 for most.
Growth grow(const Band &band, const QList<double> &extra)
{
    const qsizetype n = band.elements.size();
    Growth out;
    out.shift = QList<double>(n, 0.0);
    out.height = band.height;
    // With no growth nothing moves, but the height still covers any element reaching past the
    // band's own height.
    if (std::none_of(extra.begin(), extra.end(), [](double e) { return e > 0; })) {
        for (const Element &e : band.elements)
            out.height = std::max(out.height, e.rect.bottom());
        return out;
    }
    // Elements are visited from the top down, so each element above has its final shift before the
    // elements below read it.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return band.elements.at(a).rect.top() < band.elements.at(b).rect.top();
    });
    for (qsizetype a = 0; a < n; ++a) {
        const qsizetype j = order.at(a);
        const QRectF &rj = band.elements.at(j).rect;
        // An element is pushed by every growing element that ends at or above its top, by that
        // element's shift plus its growth, and the largest push wins. If A (0–5) grows 3, B (5–8)
        // grows 2 and C starts at 8, then B shifts 3 and C shifts max(3, 5) = 5. Elements beside a
        // growing text stay put.
        for (qsizetype b = 0; b < a; ++b) {
            const qsizetype i = order.at(b);
            const QRectF &ri = band.elements.at(i).rect;
            if (extra.at(i) > 0 && ri.bottom() <= rj.top() + 1e-6)
                out.shift[j] = std::max(out.shift[j], out.shift.at(i) + extra.at(i));
        }
    }
    // The band reaches the lowest element bottom after shifts and growth, or its template height
    // if that is larger.
    for (qsizetype i = 0; i < n; ++i)
        out.height = std::max(
            out.height, band.elements.at(i).rect.bottom() + out.shift.at(i) + extra.at(i));
    return out;
}

// Places bands for one report. It keeps the institution row, the print date as dd/MM/yyyy and the
// row count that text sources read, plus caches reused on every page.
class Layouter
{
public:
    Layouter(const Row &institution, const QDate &printDate, int rowCount)
        : m_institution(institution)
        , m_printDate(printDate.toString(u"dd/MM/yyyy"_s))
        , m_rowCount(rowCount)
    { }

    PlacedBand place(const Band &band, BandKind kind, const Row &row, int rowIndex)
    {
        PlacedBand placed;
        const qsizetype n = band.elements.size();
        QList<double> extra(n, 0.0);
        placed.items.reserve(n);
        // Texts first: a growing one may push what lies below it.
        for (qsizetype i = 0; i < n; ++i) {
            const Element &e = band.elements.at(i);
            PlacedItem item;
            item.kind = e.kind;
            item.band = kind;
            item.row = rowIndex;
            item.rect = e.rect;
            switch (e.kind) {
            case Element::Kind::Text: {
                const QString text = textOf(e.source, row);
                item.font = e.font;
                item.alignment = e.alignment;
                item.frame = e.frame;
                item.lineHeightMm = m_measurer.lineHeightMm(e.font);
                // A growing text keeps every wrapped line and gets taller by what they need; a
                // fixed one prints only the part of its first line that fits.
                if (e.grows) {
                    item.lines = m_measurer.wrap(text, e.font, e.rect.width());
                    extra[i] = growthOf(e, item.lines.size());
                    item.rect.setHeight(e.rect.height() + extra[i]);
                } else {
                    item.lines = {m_measurer.cut(text, e.font, e.rect.width())};
                }
                break;
            }
            case Element::Kind::Rule:
                break;
            case Element::Kind::Gradient:
                item.top = e.top;
                item.bottom = e.bottom;
                break;
            case Element::Kind::Picture:
                // Data bands take their pictures from their row, and every other band takes them
                // from the institution row.
                item.image = pictureOf(e.field, kind == BandKind::Data ? row : m_institution);
                break;
            case Element::Kind::Barcode:
                // Only the digits are kept here; the bars are drawn below, once the final
                // rectangle is known.
                item.barcodeDigits = interleavedDigits(fieldText(row, e.field));
                break;
            }
            placed.items.append(std::move(item));
        }
        // Shifts are applied only after every element's growth is known, since an element may be
        // pushed by one listed after it.
        const Growth growth = grow(band, extra);
        placed.height = growth.height;
        for (qsizetype i = 0; i < n; ++i) {
            PlacedItem &item = placed.items[i];
            item.rect.translate(0, growth.shift.at(i));
            if (item.kind == Element::Kind::Barcode)
                item.bars = interleaved2of5Bars(item.barcodeDigits, item.rect);
        }
        return placed;
    }

    // The height place() gives the band for this row, without placing it.
    double heightOf(const Band &band, const Row &row)
    {
        const qsizetype n = band.elements.size();
        QList<double> extra(n, 0.0);
        // The line-count caches are indexed by element, so a band with a different element count
        // resets them.
        if (m_lineCounts.size() != n)
            m_lineCounts = QList<QHash<QString, qsizetype>>(n);
        for (qsizetype i = 0; i < n; ++i) {
            const Element &e = band.elements.at(i);
            if (e.kind != Element::Kind::Text || !e.grows)
                continue;
            // Authors, subjects, publishers repeat down a listing: measured once.
            const QString text = textOf(e.source, row);
            QHash<QString, qsizetype> &counts = m_lineCounts[i];
            auto it = counts.constFind(text);
            if (it == counts.constEnd()) {
                // When the cap is reached, this element's cache is emptied and refilled, which
                // bounds memory on long listings.
                if (counts.size() >= kKeptLineCounts)
                    counts.clear();
                it = counts.insert(text, m_measurer.lineCount(text, e.font, e.rect.width()));
            }
            extra[i] = growthOf(e, it.value());
        }
        // This uses the same growthOf and grow() as place(), so pagination reserves exactly the
        // height page() will place later.
        return grow(band, extra).height;
    }

    // The values of the band's text fields for this row, left to right (top
    // to bottom where two share a left edge), uncut.
    QStringList values(const Band &band, const Row &row)
    {
        // The order is worked out once, from the first band passed, and reused on every later
        // call.
        if (m_valueOrder.isEmpty() && !band.elements.isEmpty()) {
            for (qsizetype i = 0; i < band.elements.size(); ++i)
                if (band.elements.at(i).kind == Element::Kind::Text)
                    m_valueOrder << i;
            std::stable_sort(
                m_valueOrder.begin(), m_valueOrder.end(), [&](qsizetype a, qsizetype b) {
                    const QRectF &ra = band.elements.at(a).rect;
                    const QRectF &rb = band.elements.at(b).rect;
                    // Sorted by left edge, then by top; stable, so elements with the same corner
                    // keep their template order.
                    return ra.left() < rb.left() || (ra.left() == rb.left() && ra.top() < rb.top());
                });
        }
        QStringList out;
        out.reserve(m_valueOrder.size());
        for (qsizetype i : std::as_const(m_valueOrder))
            out << textOf(band.elements.at(i).source, row);
        return out;
    }

    // Copies each item onto the page, moving its rectangle and bars by the band's position in
    // millimetres.
    static void put(Page &page, const PlacedBand &band, double x, double y)
    {
        for (PlacedItem item : band.items) {
            item.rect.translate(x, y);
            for (QRectF &bar : item.bars)
                bar.translate(x, y);
            page.items.append(std::move(item));
        }
    }

private:
    // How much a growing text needs beyond its box for `lines` lines.
    double growthOf(const Element &e, qsizetype lines)
    {
        // Lines times line height, plus padding above and below, minus the box height: 3 lines of
        // 4 mm need 13 mm, so a 9 mm box grows 4 mm and a 15 mm box grows 0.
        const double needed = lines * m_measurer.lineHeightMm(e.font) + 2 * kTextPaddingMm;
        return needed > e.rect.height() ? needed - e.rect.height() : 0.0;
    }

    QString textOf(const TextSource &source, const Row &row) const
    {
        switch (source.kind) {
        case TextSource::Kind::Literal:
            return source.text;
        case TextSource::Kind::Field:
            return fieldText(row, source.text);
        case TextSource::Kind::Expression:
            // An expression without a compose function prints nothing.
            return source.compose ? source.compose(row) : QString();
        case TextSource::Kind::RowCount:
            return QString::number(m_rowCount);
        case TextSource::Kind::PrintDate:
            return m_printDate;
        }
        return QString();
    }

    QImage pictureOf(const QString &field, const Row &row)
    {
        // Pictures are cached by the blob's bytes, so the same logo in every page header is
        // decoded only once.
        const QByteArray blob = row.value(field).toByteArray();
        if (blob.isEmpty())
            return QImage();
        auto it = m_pictures.find(blob);
        if (it == m_pictures.end()) {
            // Pages are placed again and again: a logo is decoded once, but
            // the pictures of many rows are not all kept.
            if (m_pictures.size() >= kKeptPictures)
                m_pictures.clear();
            it = m_pictures.insert(blob, whiteTransparent(blob));
        }
        return it.value();
    }

    Measurer m_measurer;
    Row m_institution;
    QString m_printDate;
    int m_rowCount;
    QHash<QByteArray, QImage> m_pictures;
    QList<qsizetype> m_valueOrder; // of the data band's text elements
    QList<QHash<QString, qsizetype>> m_lineCounts; // of each data band element's texts
};

} // namespace

namespace detail {

// The report's template and rows, and the first data row of every page: all
// that is needed to place any page again. A last page that starts at the row
// count holds the footer alone.
struct Pagination
{
    Pagination(const ReportTemplate &report, const QList<Row> &rows, const Row &institution,
        const QDate &printDate)
        : report(report)
        , rows(rows)
        , layouter(institution, printDate, int(rows.size()))
    { }

    ReportTemplate report;
    QList<Row> rows;
    QList<int> pageStarts;
    double top = 0; // of the first data band on a page
    double bottom = 0; // of the printable area
    Page header; // on the paper
    Page columns; // on the paper
    PlacedBand footer;
    // Measures and placements are cached inside: the pages are placed again
    // with the very fonts and pictures the report was paginated with.
    mutable Layouter layouter;

    // Fills pageStarts and places the fixed bands once; bottom must already be set.
    void paginate(const Row &institution)
    {
        const double left = report.marginMm;
        // The headers are the same on every page: placed once, where they print.
        const PlacedBand pageHeader
            = layouter.place(report.pageHeader, BandKind::PageHeader, institution, -1);
        Layouter::put(header, pageHeader, left, report.marginMm);
        // Data starts under the page header, and also under the column header when there is one.
        top = report.marginMm + pageHeader.height;
        if (report.columnHeader.height > 0) {
            const PlacedBand columnHeader
                = layouter.place(report.columnHeader, BandKind::ColumnHeader, Row(), -1);
            Layouter::put(columns, columnHeader, left, top);
            top += columnHeader.height;
        }
        if (report.footer.height > 0)
            footer = layouter.place(report.footer, BandKind::Footer, Row(), -1);

        // The tolerance keeps a row that exactly fills the page from being pushed over by
        // rounding.
        const double eps = 1e-6;
        double y = top;
        bool pageHasData = false;
        pageStarts = {0};
        for (int i = 0; i < rows.size(); ++i) {
            const double height = layouter.heightOf(report.data, rows.at(i));
            // A row that does not fit starts a new page unless the page has no data yet, so a row
            // taller than the page is placed anyway. With top 40, bottom 287 and rows 100 high,
            // rows 0 and 1 end at 240; row 2 would end at 340, so page 2 starts at row 2.
            if (pageHasData && y + height > bottom + eps) {
                pageStarts << i;
                y = top;
            }
            y += height;
            pageHasData = true;
        }
        // When the footer does not fit under the last row, an extra page starting at the row count
        // holds the footer alone.
        if (report.footer.height > 0 && y + footer.height > bottom + eps)
            pageStarts << int(rows.size());
        pageStarts.squeeze();
    }

    // Places a page from scratch: it copies the header and column items, places the rows from this
    // page's start up to the next page's start, and adds the footer on the last page only. An
    // index out of range gives an empty page.
    Page page(qsizetype index) const
    {
        Page out;
        if (index < 0 || index >= pageStarts.size())
            return out;
        const int first = pageStarts.at(index);
        const bool last = index + 1 == pageStarts.size();
        const int end = last ? int(rows.size()) : pageStarts.at(index + 1);
        out.items.reserve(header.items.size() + columns.items.size()
            + (end - first) * report.data.elements.size() + footer.items.size());
        out.items << header.items << columns.items;
        const double left = report.marginMm;
        double y = top;
        for (int i = first; i < end; ++i) {
            const PlacedBand band = layouter.place(report.data, BandKind::Data, rows.at(i), i);
            Layouter::put(out, band, left, y);
            y += band.height;
        }
        if (last && report.footer.height > 0)
            Layouter::put(out, footer, left, y);
        return out;
    }
};

} // namespace detail

qsizetype PageList::size() const
{
    // A report laid out without rows has no pagination, so it has no pages.
    return m_d ? m_d->pageStarts.size() : 0;
}

Page PageList::at(qsizetype index) const
{
    return m_d ? m_d->page(index) : Page();
}

qsizetype DataRows::size() const
{
    return m_d ? m_d->rows.size() : 0;
}

QStringList DataRows::at(qsizetype index) const
{
    // Without rows, or with an index out of range, the result is an empty list.
    if (!m_d || index < 0 || index >= m_d->rows.size())
        return {};
    return m_d->layouter.values(m_d->report.data, m_d->rows.at(index));
}

QList<QStringList> DataRows::toList() const
{
    QList<QStringList> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PlacedItem &item : items)
        if (item.kind == Element::Kind::Text)
            out << item.lines.join(u'\n');
    return out;
}

QStringList Page::texts(BandKind band) const
{
    QStringList out;
    for (const PlacedItem &item : items)
        if (item.kind == Element::Kind::Text && item.band == band)
            out << item.lines.join(u'\n');
    return out;
}

QString displayText(const QVariant &value)
{
    // Null and invalid values print empty and date-times keep only their date. Doubles get up to
    // 15 significant digits with no trailing zeros, so 3.0 prints as 3 and 2.5 as 2.5.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(u"dd/MM/yyyy"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString fieldText(const Row &row, const QString &field)
{
    return displayText(row.value(field));
}

QFont fontFor(const FontSpec &fontSpec)
{
    QFont font;
    switch (fontSpec.face) {
    case Face::Sans:
        font.setFamilies({u"Liberation Sans"_s, u"Arial"_s});
        break;
    case Face::SansNarrow:
        font.setFamilies({u"Liberation Sans Narrow"_s, u"Arial Narrow"_s});
        break;
    case Face::Mono:
        font.setFamilies({u"Liberation Mono"_s, u"Courier New"_s});
        break;
    }
    // Ten pixels per point match the 1/720-inch layout units, so measured widths come out in those
    // units, unaffected by hinting or kerning pairs.
    font.setPixelSize(fontSpec.points * 10);
    font.setBold(fontSpec.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

LaidOutReport layOut(const ReportTemplate &report, const QList<Row> &rows, const Row &institution,
    const QDate &printDate)
{
    LaidOutReport out;
    out.title = report.title;
    out.orientation = report.orientation;
    // A4 in millimetres, with width and height swapped for landscape.
    out.paperMm = report.orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    out.rowCount = int(rows.size());
    // With no rows there is no pagination, so pages and data rows stay empty and not even the
    // header is laid out.
    if (rows.isEmpty())
        return out;

    auto pagination = std::make_shared<detail::Pagination>(report, rows, institution, printDate);
    // paginate() compares row heights against bottom, so it must be set first.
    pagination->bottom = out.paperMm.height() - report.marginMm;
    pagination->paginate(institution);
    out.setContent(std::move(pagination));
    return out;
}

} // namespace livrana::reports
