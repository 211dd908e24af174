/*
 * Helpers shared by list screens. They build a search row with a label, a field and a button; set
 * up a read-only, single-row-selection table over a PagedQueryModel with column widths given in
 * characters; and move the current row for navigator buttons, fetching further pages when a move
 * goes past the loaded rows.
 */
#include "ListGrid.h"

#include "Navigator.h"
#include "db/lists/PagedQueryModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::screens {

SearchRow addSearchRow(QWidget *owner, int minimumWidth)
{
    SearchRow search;
    search.panel = new QWidget(owner);
    search.panel->setObjectName(u"Panel1"_s);
    search.row = new QHBoxLayout(search.panel);
    search.row->setContentsMargins(4, 4, 4, 4);
    search.row->addWidget(new QLabel(u"Pesquisa"_s, search.panel));
    search.GDes = new QLineEdit(search.panel);
    search.GDes->setObjectName(u"GDes"_s);
    search.GDes->setMinimumWidth(minimumWidth);
    search.GDes->setMaxLength(100);
    // The search field takes all spare width in the row.
    search.row->addWidget(search.GDes, 1);
    search.BBusca = new QPushButton(u"&Busca"_s, search.panel);
    search.BBusca->setObjectName(u"BBusca"_s);
    // Not a default button, so Enter in the dialog does not press it.
    search.BBusca->setAutoDefault(false);
    search.row->addWidget(search.BBusca);
    return search;
}

void prepareListGrid(
    QTableView *grid, lists::PagedQueryModel *model, const QList<lists::GridColumn> &columns)
{
    grid->setObjectName(u"DBGrid1"_s);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setFixedWidth(14);
    grid->horizontalHeader()->setHighlightSections(false);
    const int charWidth = grid->fontMetrics().horizontalAdvance(u'0');
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 0 keeps the view's default. Otherwise, with 10 characters and a '0' 7 pixels
        // wide, the column is 82 pixels.
        if (const int chars = columns.at(i).width)
            grid->setColumnWidth(i, chars * charWidth + 12);
    }
}

void moveInGrid(QTableView *grid, lists::PagedQueryModel *model, int which)
{
    // An empty model gives nothing to move to.
    if (model->rowCount() == 0)
        return;
    // With no current row, moves count from the first row.
    int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    switch (which) {
    case Navigator::First:
        row = 0;
        break;
    case Navigator::Prior:
        row = std::max(0, row - 1);
        break;
    case Navigator::Next:
        // At the last loaded row, one more page is fetched before stepping; the min keeps the row
        // inside what is loaded.
        if (row + 1 >= model->rowCount() && model->canFetchMore())
            model->fetchMore();
        row = std::min(model->rowCount() - 1, row + 1);
        break;
    case Navigator::Last:
        // Last fetches every remaining page, so it lands on the true last row.
        while (model->canFetchMore())
            model->fetchMore();
        row = model->rowCount() - 1;
        break;
    default:
        // Navigator buttons other than these four leave the selection unchanged.
        return;
    }
    grid->selectRow(row);
}

} // namespace livrana::screens
