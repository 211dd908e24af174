#pragma once

#include "ReportLayout.h"

#include <QDate>
#include <QSqlDatabase>

namespace livrana::reports {

// The four receipts of the circulation screens. Each prints the single row of
// its procedure as a form under the standard page header.
enum class ReceiptKind { Loan, Return, Renewal, Reservation };

// "Recido de Empréstimo": loan number, borrower, book, due date, the
// borrower's signature and a bar code of the loan number.
ReportTemplate loanReceiptTemplate();
// "Recido de Devolução": no withdrawal line, the return date in the strip,
// "Responsável" under the signature line, no bar code.
ReportTemplate returnReceiptTemplate();
// "Recido de Renovação de Empréstimo": the renewal count at the top left and
// the remark with the renewal history.
ReportTemplate renewalReceiptTemplate();
// "Reserva de Livro": the reservation number and date, no code box, no
// withdrawal line, an empty strip.
ReportTemplate reservationReceiptTemplate();

ReportTemplate receiptTemplate(ReceiptKind kind);

// The row of the receipt's procedure for the loan number (SEQUENCIA) or the
// reservation number (COD_RESERVA): P_IMPRRECIBOLOC for loans, returns and
// renewals, P_IMPRRESERVAS for reservations. Empty when the number does not
// exist. Throws DbError.
QList<Row> receiptRows(const QSqlDatabase &db, ReceiptKind kind, int number);

// Reads the receipt's row and the institution row in one transaction and lays
// the receipt out. No row, no pages. Throws DbError.
LaidOutReport prepareReceipt(const QSqlDatabase &db, ReceiptKind kind, int number,
    const QDate &printDate = QDate::currentDate());

} // namespace livrana::reports
