#include "ListingPrint.h"

#include "reports/Listings.h"
#include "ReportPreview.h"
#include "screens/MessageService.h"
#include "db/Configuration.h"
#include "db/DbError.h"
#include "screens/ListScreen.h"

#include <QComboBox>
#include <QLineEdit>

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

void printListScreen(screens::ListScreen &screen, const ReportTemplate &listing,
                     const QString &order)
{
    if (const int index = screen.GOrd->findText(order); index >= 0)
        screen.GOrd->setCurrentIndex(index);
    screen.BBuscaClick();
    const lists::ListQueryDescription &query = screen.description().query;
    QList<int> choices;
    for (const lists::ListChoice &filter : query.filters)
        choices << screen.filter(filter.name)->currentIndex();
    const lists::ListStatements statements =
        lists::buildListStatements(query, screen.GDes->text(), choices, screen.GOrd->currentIndex());
    QList<Row> rows;
    try {
        rows = readRows(screen.database(), statements.list, statements.binds);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    printListing(listing, rows, screen.database(), db::currentDirAplic(), &screen);
}

void printCatalogueListing(const QList<Row> &rows, const QSqlDatabase &db,
                           const QString &exportFolder, QWidget *parent)
{
    printListing(catalogueListingTemplate(), rows, db, exportFolder, parent);
}

} // namespace livrana::reports
