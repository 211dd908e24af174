#pragma once

#include "db/lists/ListQuery.h"
#include "reports/ReportTemplate.h"

#include <QSqlDatabase>

class QWidget;

namespace livrana::screens {
class ListScreen;
}

namespace livrana::reports {

// Previews the listing of every row a list lets through with these choices
// (not only the rows its grid has read).
void printList(const QSqlDatabase &db, const lists::ListQueryDescription &list,
    const lists::ListChoices &choices, const ReportTemplate &listing, QWidget *parent);

// The print button of a register's list: the list shows order `order` (the
// entry's text in GOrd) and searches again, then its listing is previewed.
void printListScreen(
    screens::ListScreen &screen, const ReportTemplate &listing, const QString &order);

// Previews a listing of the given rows, with the institution's header; the
// exports start in `exportFolder`. No rows, no preview.
void printListing(const ReportTemplate &listing, const QList<Row> &rows, const QSqlDatabase &db,
    const QString &exportFolder, QWidget *parent);

// The catalogue listing ("Acervo de Livros ") of the titles a catalogue list
// shows, in its order (title, then code).
void printCatalogueListing(
    const QList<Row> &rows, const QSqlDatabase &db, const QString &exportFolder, QWidget *parent);

} // namespace livrana::reports
