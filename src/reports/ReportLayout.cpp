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

class Measurer
{
public:
    struct Metrics
    {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };

    const Metrics &metricsFor(const FontSpec &fontSpec)
    {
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
        return metricsFor(fontSpec).metrics->height() / kUnitsPerMm;
    }

    // The text broken into lines no wider than `widthMm`.
    QStringList wrap(const QString &text, const FontSpec &fontSpec, double widthMm)
    {
        const Metrics &m = metricsFor(fontSpec);
        const double width = widthMm * kUnitsPerMm;
        if (!text.contains(u'\n') && m.metrics->horizontalAdvance(text) <= width)
            return {text};
        QStringList lines;
        const QStringList paragraphs = text.split(u'\n');
        for (QString paragraph : paragraphs) {
            paragraph.remove(u'\r');
            QTextLayout layout(paragraph, m.font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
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

    // The longest beginning of the text that fits in `widthMm`, on one line.
    QString cut(const QString &text, const FontSpec &fontSpec, double widthMm)
    {
        const Metrics &m = metricsFor(fontSpec);
        const double width = widthMm * kUnitsPerMm;
        QString line = text.section(u'\n', 0, 0);
        line.remove(u'\r');
        if (m.metrics->horizontalAdvance(line) <= width)
            return line;
        qsizetype low = 0;
        qsizetype high = line.size();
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

QImage whiteTransparent(const QByteArray &blob)
{
    QImage image = QImage::fromData(blob);
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0;
    }
    return image;
}

struct PlacedBand
{
    QList<PlacedItem> items; // relative to the band's top-left corner
    double height = 0;
    QStringList values; // text fields, left to right
};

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
        QList<QRectF> rects(n);
        QList<double> extra(n, 0.0);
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
                if (e.grows) {
                    item.lines = m_measurer.wrap(text, e.font, e.rect.width());
                    const double needed
                        = item.lines.size() * m_measurer.lineHeightMm(e.font) + 2 * kTextPaddingMm;
                    if (needed > e.rect.height()) {
                        extra[i] = needed - e.rect.height();
                        item.rect.setHeight(needed);
                    }
                } else {
                    item.lines = {m_measurer.cut(text, e.font, e.rect.width())};
                }
                if (kind == BandKind::Data)
                    m_values.append({e.rect.left(), e.rect.top(), text});
                break;
            }
            case Element::Kind::Rule:
                break;
            case Element::Kind::Gradient:
                item.top = e.top;
                item.bottom = e.bottom;
                break;
            case Element::Kind::Picture:
                item.image = pictureOf(e.field, kind == BandKind::Data ? row : m_institution);
                break;
            case Element::Kind::Barcode:
                item.barcodeDigits = interleavedDigits(fieldText(row, e.field));
                break;
            }
            placed.items.append(item);
        }
        // Whatever starts at or below the bottom of a grown text moves down
        // by its growth (and by the moves of that text itself).
        QList<qsizetype> order(n);
        for (qsizetype i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return band.elements.at(a).rect.top() < band.elements.at(b).rect.top();
        });
        QList<double> shift(n, 0.0);
        for (qsizetype a = 0; a < n; ++a) {
            const qsizetype j = order.at(a);
            const QRectF &rj = band.elements.at(j).rect;
            for (qsizetype b = 0; b < a; ++b) {
                const qsizetype i = order.at(b);
                const QRectF &ri = band.elements.at(i).rect;
                if (extra.at(i) > 0 && ri.bottom() <= rj.top() + 1e-6)
                    shift[j] = std::max(shift[j], shift.at(i) + extra.at(i));
            }
        }
        placed.height = band.height;
        for (qsizetype i = 0; i < n; ++i) {
            PlacedItem &item = placed.items[i];
            item.rect.translate(0, shift.at(i));
            if (item.kind == Element::Kind::Barcode)
                item.bars = interleaved2of5Bars(item.barcodeDigits, item.rect);
            placed.height = std::max(placed.height, item.rect.bottom());
        }
        if (kind == BandKind::Data) {
            std::stable_sort(m_values.begin(), m_values.end(), [](const Value &a, const Value &b) {
                return a.x < b.x || (a.x == b.x && a.y < b.y);
            });
            for (const Value &v : std::as_const(m_values))
                placed.values << v.text;
            m_values.clear();
        }
        return placed;
    }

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
    struct Value
    {
        double x;
        double y;
        QString text;
    };

    QString textOf(const TextSource &source, const Row &row) const
    {
        switch (source.kind) {
        case TextSource::Kind::Literal:
            return source.text;
        case TextSource::Kind::Field:
            return fieldText(row, source.text);
        case TextSource::Kind::Expression:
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
        const QByteArray blob = row.value(field).toByteArray();
        if (blob.isEmpty())
            return QImage();
        auto it = m_pictures.find(blob);
        if (it == m_pictures.end())
            it = m_pictures.insert(blob, whiteTransparent(blob));
        return it.value();
    }

    Measurer m_measurer;
    Row m_institution;
    QString m_printDate;
    int m_rowCount;
    QHash<QByteArray, QImage> m_pictures;
    QList<Value> m_values;
};

} // namespace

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
    out.paperMm = report.orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
    out.rowCount = int(rows.size());
    if (rows.isEmpty())
        return out;

    Layouter layouter(institution, printDate, out.rowCount);
    const double left = report.marginMm;
    const double bottom = out.paperMm.height() - report.marginMm;
    const PlacedBand header
        = layouter.place(report.pageHeader, BandKind::PageHeader, institution, -1);
    const PlacedBand columns
        = layouter.place(report.columnHeader, BandKind::ColumnHeader, Row(), -1);
    double y = 0;
    bool pageHasData = false;
    auto newPage = [&] {
        out.pages.append(Page());
        y = report.marginMm;
        Layouter::put(out.pages.last(), header, left, y);
        y += header.height;
        if (report.columnHeader.height > 0) {
            Layouter::put(out.pages.last(), columns, left, y);
            y += columns.height;
        }
        pageHasData = false;
    };
    newPage();
    for (int i = 0; i < rows.size(); ++i) {
        const PlacedBand band = layouter.place(report.data, BandKind::Data, rows.at(i), i);
        if (pageHasData && y + band.height > bottom + 1e-6)
            newPage();
        Layouter::put(out.pages.last(), band, left, y);
        y += band.height;
        pageHasData = true;
        out.dataRows.append(band.values);
    }
    if (report.footer.height > 0) {
        const PlacedBand footer = layouter.place(report.footer, BandKind::Footer, Row(), -1);
        if (y + footer.height > bottom + 1e-6)
            newPage();
        Layouter::put(out.pages.last(), footer, left, y);
    }
    return out;
}

} // namespace livrana::reports
