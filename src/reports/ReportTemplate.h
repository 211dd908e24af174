#pragma once

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace livrana::reports {

// One row of a report's data source: column name (upper case) to value.
using Row = QVariantMap;

// The fonts of the printed documents ("Arial", "Arial Narrow", "Courier New"
// come out as their metric-compatible Liberation faces).
enum class Face { Sans, SansNarrow, Mono };

struct FontSpec
{
    Face face = Face::SansNarrow;
    int points = 7;
    bool bold = false;
};

// What a text element prints.
struct TextSource
{
    enum class Kind { Literal, Field, Expression, RowCount, PrintDate };
    Kind kind = Kind::Literal;
    QString text; // the literal, or the field's name
    std::function<QString(const Row &)> compose; // for Expression

    static TextSource literal(const QString &text) { return {Kind::Literal, text, {}}; }
    static TextSource field(const QString &name) { return {Kind::Field, name, {}}; }
    static TextSource expression(std::function<QString(const Row &)> compose)
    {
        return {Kind::Expression, QString(), std::move(compose)};
    }
    static TextSource rowCount() { return {Kind::RowCount, QString(), {}}; }
    static TextSource printDate() { return {Kind::PrintDate, QString(), {}}; }
};

// A thing placed on a band; positions and sizes in millimetres from the
// band's top-left corner.
struct Element
{
    enum class Kind { Text, Rule, Gradient, Picture, Barcode };
    Kind kind = Kind::Text;
    QRectF rect;

    // Text
    TextSource source;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;
    // Grows downwards (wrapping at word boundaries) when the text needs more
    // lines; otherwise the text is cut at the box's width.
    bool grows = false;

    // Gradient: vertical, from `top` to `bottom`.
    QColor top = Qt::white;
    QColor bottom = QColor(192, 192, 192);

    // Picture and bar code: the field holding the image blob or the number.
    QString field;

    static Element text(const QRectF &rect, TextSource source, FontSpec font,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool grows = false,
        bool frame = false)
    {
        Element e;
        e.kind = Kind::Text;
        e.rect = rect;
        e.source = std::move(source);
        e.font = font;
        e.alignment = alignment;
        e.grows = grows;
        e.frame = frame;
        return e;
    }
    // A thin black horizontal rule at `y`, from `x` over `width`.
    static Element rule(double x, double y, double width)
    {
        Element e;
        e.kind = Kind::Rule;
        e.rect = QRectF(x, y, width, 0);
        return e;
    }
    static Element gradient(const QRectF &rect)
    {
        Element e;
        e.kind = Kind::Gradient;
        e.rect = rect;
        return e;
    }
    // A picture from a blob field, white drawn as transparent.
    static Element picture(const QRectF &rect, const QString &field)
    {
        Element e;
        e.kind = Kind::Picture;
        e.rect = rect;
        e.field = field;
        return e;
    }
    // An Interleaved 2 of 5 bar code of the number in `field`.
    static Element barcode(const QRectF &rect, const QString &field)
    {
        Element e;
        e.kind = Kind::Barcode;
        e.rect = rect;
        e.field = field;
        return e;
    }
};

struct Band
{
    double height = 0; // minimum height in mm; 0 = the band is absent
    QList<Element> elements;
};

// A banded report: the page header (from the institution source), then, for
// lists, the column header on every page, one data band per row and the
// footer after the last row; a form prints its data band once per row.
struct ReportTemplate
{
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 10;
    Band pageHeader; // fed by the institution row
    Band columnHeader; // reprinted on every page
    Band data; // fed by each row
    Band footer; // after the last row

    // Printable width in mm (A4).
    double printableWidth() const
    {
        return (orientation == QPageLayout::Portrait ? 210.0 : 297.0) - 2 * marginMm;
    }
};

} // namespace livrana::reports
