/*
 * Builds the reservation list from a PeriodListSetup and hands it to the PeriodListScreen base,
 * which runs the listing, filters, grid and deletion refusal. The setup fills in the reservation
 * query, the situation and holder filters, the grid columns and colours, and the print routine.
 * openReservationList shows the screen modally and destroys it once exec returns.
 */
#include "TFCadReserva.h"

#include "circulation/ReservationRegister.h"
#include "db/DbError.h"
#include "reports/LoanListing.h"
#include "screens/MessageService.h"
#include "screens/reports/ListingPrint.h"

#include <QComboBox>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

PeriodListSetup reservationSetup()
{
    PeriodListSetup setup;
    setup.objectName = u"FCadReserva"_s;
    setup.caption = kReservationListCaption;
    setup.size = QSize(868, 526);
    setup.query = reservationListQuery();
    setup.stateFilter = kSituationFilter;
    setup.kindFilter = kHolderFilter;
    setup.newCaption = u"&Reservar"_s;
    setup.columns = reservationGridColumns();
    // The columns are captured by copy when this lambda is built, so setup.columns must already be
    // filled, as it is on the line above. The date argument is ignored.
    setup.colours
        = [columns = setup.columns](const QDate &) { return reservationColours(columns); };
    setup.listed = [](const QSqlDatabase &db, const ReservationChoices &choices) {
        return listedReservations(db, choices);
    };
    setup.view = u"P_RELRESERVAS"_s;
    setup.key = u"COD_RESERVA"_s;
    setup.deletionRefused = kReservationDeletionRefused;
    // Printed by name: the list switches to "Nome/Data" and lists again.
    setup.print = [](PeriodListScreen &screen) {
        {
            // The blocker silences the combo's signals while the order is changed, so nothing
            // connected to it runs for this change. It is released at the end of the inner block,
            // before the one explicit listing below.
            const QSignalBlocker quiet(screen.GOrd);
            screen.GOrd->setCurrentIndex(kNameDateOrder);
        }
        screen.BBuscaClick();
        // An empty list prints nothing and shows no message.
        if (screen.listed().empty())
            return;
        QList<reports::Row> rows;
        // A database error while building the rows shows its message and prints nothing.
        try {
            rows = reports::reservationListRows(screen.context().database(), screen.listed());
        } catch (const db::DbError &e) {
            messages().error(e.message());
            return;
        }
        reports::printListing(reports::reservationListTemplate(), rows, screen.context().database(),
            screen.context().DirAplic, &screen);
    };
    return setup;
}

} // namespace

TFCadReserva::TFCadReserva(
    const access::SessionContext &context, EntryOpener entry, QWidget *parent)
    : PeriodListScreen(context, reservationSetup(), std::move(entry), parent)
{
    // GSit is the base's state filter combo under this screen's own name, not a second widget.
    GSit = GState;
}

void openReservationList(const access::SessionContext &context, QWidget *parent, EntryOpener entry)
{
    // The screen lives on the stack: exec blocks until it closes, and it is destroyed on return.
    TFCadReserva screen(context, std::move(entry), parent);
    screen.exec();
}

} // namespace livrana::circulation
