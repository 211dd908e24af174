/*
 * Turns the shared settings of one loan list (register, returns or renewals) into a
 * PeriodListSetup and hands it to PeriodListScreen, which builds and runs the dialog from it. The
 * returned-state filter and the borrower filter are positions in the loan query's filters.
 * Searching goes through listedLoans for the chosen list. Printing is wired only for lists that
 * print.
 */
#include "LoanListScreen.h"

#include "db/DbError.h"
#include "reports/LoanListing.h"
#include "screens/MessageService.h"
#include "screens/reports/ListingPrint.h"

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

PeriodListSetup loanSetup(LoanList list)
{
    const LoanListSetup loans = loanListSetup(list);
    PeriodListSetup setup;
    setup.objectName = loans.objectName;
    setup.caption = loans.caption;
    setup.size = QSize(1079, 526);
    setup.query = loanListQuery();
    setup.stateFilter = kReturnedFilter;
    setup.stateFilterEnabled = loans.returnedFilterEnabled;
    setup.kindFilter = kBorrowerFilter;
    setup.newCaption = loans.newCaption;
    setup.newOpensCurrent = loans.newOpensCurrent;
    setup.columns = loanGridColumns();
    // The columns are captured by value, so the colour rule still works after the setup has been
    // moved into the screen.
    setup.colours
        = [columns = setup.columns](const QDate &today) { return loanColours(columns, today); };
    // Only the list kind is captured; the choices are read from the screen's widgets on each
    // search.
    setup.listed = [list](const QSqlDatabase &db, const LoanChoices &choices) {
        return listedLoans(db, list, choices);
    };
    setup.view = u"P_RELLOCACOES"_s;
    setup.key = u"SEQUENCIA"_s;
    setup.deletionRefused = kLoanDeletionRefused;
    if (loans.prints) {
        // The rows are read at click time, for the keys the screen lists then and in the same
        // order.
        setup.print = [](PeriodListScreen &screen) {
            QList<reports::Row> rows;
            try {
                rows = reports::loanListRows(screen.context().database(), screen.listed());
            } catch (const db::DbError &e) {
                messages().error(e.message());
            }
            reports::printListing(reports::loanListTemplate(), rows, screen.context().database(),
                screen.context().DirAplic, &screen);
        };
    }
    return setup;
}

} // namespace

LoanListScreen::LoanListScreen(
    const access::SessionContext &context, LoanList list, LoanEntryOpener entry, QWidget *parent)
    : PeriodListScreen(context, loanSetup(list), std::move(entry), parent)
{
    // GDev is the same combo as GState, named here so the loan lists can reach the "Devolv."
    // filter; GState exists only once the base constructor has run.
    GDev = GState;
}

} // namespace livrana::circulation
