#pragma once

#include "ReportTemplate.h"

#include <QSqlDatabase>

#include <vector>

namespace livrana::reports {

// The loan list of the loan register ("Empréstimos ", A4 landscape): loan,
// dates, book, copy, title, borrower, renewals, due date, lending period,
// lateness, return date and remark; the row count under "Título".
ReportTemplate loanListTemplate();

// The rows of the loans listed, read by loan number from P_RELLOCACOES, in
// the order of `loans`; the copy number printed with two digits. Throws
// DbError.
QList<Row> loanListRows(const QSqlDatabase &db, const std::vector<qint64> &loans);

// The reservation list ("Reservas no Acervo de Livros", A4 portrait):
// number, date, situation, holder, book code and title, phones; the row count
// under "Nome".
ReportTemplate reservationListTemplate();

// The rows of the reservations listed, read by number from P_RELRESERVAS, in
// the order of `reservations`. Throws DbError.
QList<Row> reservationListRows(const QSqlDatabase &db, const std::vector<qint64> &reservations);

} // namespace livrana::reports
