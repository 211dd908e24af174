/*
 * Turns list rows into a previewed listing. printList reads every row a list description lets
 * through with the given choices, and printListing adds the institution header and today's date,
 * lays the pages out and opens the modal preview. printListScreen and printCatalogueListing are
 * shortcuts into these two. A database error at either step ends in an error message instead of a
 * preview.
 */
#include "ListingPrint.h"

#include "ReportPreview.h"
#include "db/Configuration.h"
#include "db/DbError.h"
#include "reports/Listings.h"
#include "screens/ListScreen.h"
#include "screens/MessageService.h"

namespace livrana::reports {

void printListing(const ReportTemplate &listing, const QList<Row> &rows, const QSqlDatabase &db,
    const QString &exportFolder, QWidget *parent)
{
    if (rows.isEmpty())
        return;
    try {
        const Row institution = institutionRow(db);
        showPreview(layOut(listing, rows, institution, QDate::currentDate()), exportFolder, parent);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

void printList(const QSqlDatabase &db, const lists::ListQueryDescription &list,
    const lists::ListChoices &choices, const ReportTemplate &listing, QWidget *parent)
{
    QList<Row> rows;
    try {
        rows = listRows(db, list, choices, fieldsOf(listing));
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    // A failed read has returned above, so only a successful read reaches here, and an empty one
    // shows nothing.
    printListing(listing, rows, db, db::currentDirAplic(), parent);
}

void printListScreen(
    screens::ListScreen &screen, const ReportTemplate &listing, const QString &order)
{
    // showOrder runs before choices() is read, so the listing is requested with the order the
    // screen now shows.
    screen.showOrder(order);
    printList(screen.database(), screen.description().query, screen.choices(), listing, &screen);
}

void printCatalogueListing(
    const QList<Row> &rows, const QSqlDatabase &db, const QString &exportFolder, QWidget *parent)
{
    printListing(catalogueListingTemplate(), rows, db, exportFolder, parent);
}

} // namespace livrana::reports
