#pragma once

#include <QColor>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace livrana::lists {

// A column of a read-only grid: title, field of the row, display format.
struct GridColumn
{
    QString title;
    QString field;
    // "000000" pads with zeros, "###,##0" groups thousands, "date" shows
    // dd/mm/yyyy; empty shows the value as it is.
    QString format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int width = 0; // in characters; 0 lets the grid decide
};

// Text and background of a cell, when a screen's colour rule gives them.
struct CellColours
{
    QColor text;
    QColor background;
};
using ColourRule = std::function<std::optional<CellColours>(const QSqlRecord &row, int column)>;

// The rule of the registers of people: in the first `firstColumns` columns, a
// row whose ATIVO is "S" shows blue on white, one whose ATIVO is "N" red on
// white; other cells keep the grid's colours.
ColourRule activeRowColours(int firstColumns);

// A value shown with a column's format.
QString formatCell(const QVariant &value, const QString &format);

} // namespace livrana::lists
