#pragma once

#include "db/lists/ListColumns.h"

#include <QList>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace livrana::lists {
class PagedQueryModel;
}

namespace livrana::screens {

// The parts every list screen shares: the search row that opens its panel,
// the read-only grid and the moves of its navigator.

struct SearchRow
{
    QWidget *panel = nullptr; // "Panel1"
    QHBoxLayout *row = nullptr; // the screen adds its filters after the button
    QLineEdit *GDes = nullptr; // "Pesquisa"
    QPushButton *BBusca = nullptr; // "&Busca"
};
SearchRow addSearchRow(QWidget *owner, int minimumWidth);

// A whole-row, single-selection, read-only grid over `model`; each column as
// wide as its width in characters (0 leaves the grid's own width).
void prepareListGrid(
    QTableView *grid, lists::PagedQueryModel *model, const QList<lists::GridColumn> &columns);

// First, prior, next or last row (Navigator's buttons), reading further pages
// as needed; other buttons and an empty list do nothing.
void moveInGrid(QTableView *grid, lists::PagedQueryModel *model, int which);

} // namespace livrana::screens
