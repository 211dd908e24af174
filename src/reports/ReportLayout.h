#pragma once

#include "ReportTemplate.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <iterator>
#include <memory>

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

namespace detail {
struct Pagination;
}

// The pages of a laid-out report. Only where each page starts is kept: a page
// is placed again from the report's rows each time it is asked for, so a long
// listing never holds every page's drawing at once. Copies share the rows.
class PageList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Page;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Page;

        const_iterator() = default;
        const_iterator(const PageList *list, qsizetype index)
            : m_list(list)
            , m_index(index)
        { }
        Page operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const PageList *m_list = nullptr;
        qsizetype m_index = 0;
    };

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // Page `index` placed now; an empty page outside the report.
    Page at(qsizetype index) const;
    Page first() const { return at(0); }
    Page last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend struct LaidOutReport;
    std::shared_ptr<const detail::Pagination> m_d;
};

// For the CSV export: the values of each data row's text fields, left to
// right, uncut; made from the report's rows when asked for.
class DataRows
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QStringList;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QStringList;

        const_iterator() = default;
        const_iterator(const DataRows *rows, qsizetype index)
            : m_rows(rows)
            , m_index(index)
        { }
        QStringList operator*() const { return m_rows->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const DataRows *m_rows = nullptr;
        qsizetype m_index = 0;
    };

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QStringList at(qsizetype index) const;
    QStringList first() const { return at(0); }
    QStringList last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // Every row's values at once (for small reports and checks).
    QList<QStringList> toList() const;

private:
    friend struct LaidOutReport;
    std::shared_ptr<const detail::Pagination> m_d;
};

struct LaidOutReport
{
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperMm;
    PageList pages;
    int rowCount = 0;
    DataRows dataRows;

    bool isEmpty() const { return pages.isEmpty(); }
    // What the pages are placed from (the template, the rows, the page
    // starts), shared by the copies of this report: it lives as long as one of
    // them does.
    std::weak_ptr<const void> content() const { return pages.m_d; }

private:
    friend LaidOutReport layOut(
        const ReportTemplate &, const QList<Row> &, const Row &, const QDate &);
    void setContent(std::shared_ptr<const detail::Pagination> d)
    {
        pages.m_d = d;
        dataRows.m_d = std::move(d);
    }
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
