#pragma once

#include "ReportTemplate.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QStringList>

namespace livrana::reports {

enum class BandKind { PageHeader, ColumnHeader, Data, Footer };

// One thing on a laid-out page; rectangles in millimetres from the paper's
// top-left corner.
struct PlacedItem
{
    Element::Kind kind = Element::Kind::Text;
    BandKind band = BandKind::Data;
    int row = -1; // the data row, for data bands
    QRectF rect;

    QStringList lines; // text: one entry per printed line
    double lineHeightMm = 0;
    FontSpec font;
    Qt::Alignment alignment;
    bool frame = false;

    QColor top; // gradient
    QColor bottom; // gradient
    QImage image; // picture, white already transparent
    QString barcodeDigits;
    QList<QRectF> bars; // bar code
};

struct Page
{
    QList<PlacedItem> items;

    // The printed texts, one line each, in the order they were placed.
    QStringList texts() const;
    // The texts of one band kind, in placement order.
    QStringList texts(BandKind band) const;
};

struct LaidOutReport
{
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperMm;
    QList<Page> pages;
    int rowCount = 0;
    // For the CSV export: the values of each data row's text fields, left to
    // right, uncut.
    QList<QStringList> dataRows;

    bool isEmpty() const { return pages.isEmpty(); }
};

// How a value prints on its own: dates dd/mm/yyyy, numbers plain, null empty.
QString displayText(const QVariant &value);
// A field of a row as displayText gives it (empty when the row lacks it).
QString fieldText(const Row &row, const QString &field);

// The font of a fontSpec, sized for the layout units (1/720 inch) and painting.
QFont fontFor(const FontSpec &fontSpec);

// Lays the rows out into pages. The page header is fed by `institution` (the
// EMPRESAS row: IMGLOGO), the data bands by the rows. No rows, no pages.
LaidOutReport layOut(const ReportTemplate &report, const QList<Row> &rows, const Row &institution,
    const QDate &printDate);

} // namespace livrana::reports
