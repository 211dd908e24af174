#pragma once

#include "reports/ReportTemplate.h"

#include <QSqlDatabase>

class QWidget;

namespace livrana::screens {
class ListScreen;
}

namespace livrana::reports {

// The print button of a register's list: switches the order to `order` (the
// entry's text in GOrd), searches again, and previews the listing of every
// row the search lets through (not only the rows the grid has read).
void printListScreen(screens::ListScreen &screen, const ReportTemplate &listing,
                     const QString &order);

// Previews a listing of the given rows, with the institution's header; the
// exports start in `exportFolder`. No rows, no preview.
void printListing(const ReportTemplate &listing, const QList<Row> &rows, const QSqlDatabase &db,
                  const QString &exportFolder, QWidget *parent);

// The catalogue listing ("Acervo de Livros ") of the titles a catalogue list
// shows, in its order (title, then code).
void printCatalogueListing(const QList<Row> &rows, const QSqlDatabase &db,
                           const QString &exportFolder, QWidget *parent);

} // namespace livrana::reports
