#pragma once

#include "LoanRegister.h"
#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace livrana::circulation {

// The reservation list (view P_RELRESERVAS, one row per reservation, key
// COD_RESERVA): the period of the reservation date, the situation and holder
// filters, the search over holder, number, title and situation, four orders.

inline const QString kReservationListCaption = QStringLiteral("Reserva de Livros");
inline const QString kReservationDeletionRefused
    = QStringLiteral("A exclusão não é permitida, faça o cancelamento...");
inline const QString kReservationListReportTitle = QStringLiteral("Reservas no Acervo de Livros");

// The period and the operator's choices, as on the loan lists.
using ReservationChoices = LoanChoices;

lists::ListQueryDescription reservationListQuery();
// Indexes of the filters in reservationListQuery().
inline constexpr int kSituationFilter = 0; // GSit
inline constexpr int kHolderFilter = 1; // GTip
// The entries of GSit and GOrd the screens name.
inline constexpr int kOpenReservationsEntry = 1; // "Aberta"
inline constexpr int kNameDateOrder = 1; // "Nome/Data": the printed order

// The list opening on `today`: the loan lists' default period, open
// reservations of everyone, in reservation order.
ReservationChoices initialReservationChoices(const QDate &today);

// "select * from P_RELRESERVAS where ... order by ...": the rows the list
// shows, as one statement over the view (to check the listing against, and
// to measure it).
LoanKeysStatement reservationListStatement(const ReservationChoices &choices);

// The reservation numbers the choices let through, in the chosen order. The
// reservation table gives the rows the period and filters let through; the
// holders' names and the books' titles come from those kept in memory
// (lists::KeptRows), so a search or an order by name or title reads nothing
// per listed row. Throws DbError.
std::vector<qint64> listedReservations(const QSqlDatabase &db, const ReservationChoices &choices);

// The grid's columns, in order.
QList<lists::GridColumn> reservationGridColumns();

// "Tp" blue for a reader, green for an employee; "Situação" blue when open,
// green when finished, black on yellow when cancelled; all on white
// otherwise.
lists::ColourRule reservationColours(const QList<lists::GridColumn> &columns);

} // namespace livrana::circulation
