#pragma once

#include "BookPicker.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QSqlDatabase>

namespace livrana::circulation {

inline const QString kReturnCaption = QStringLiteral("Devolução de Empréstimos (Locações)");

// The sum of the days the renewals of a loan granted. Throws DbError.
int renewedDays(const QSqlDatabase &db, int sequencia);

// The return of one open loan: the loan closed on a return date between its
// loan date and today, its due date recomputed from the book's lending period
// and its renewals, and its copy put back on the shelf, in one transaction.
// DbError carries the server's message.
class ReturnDesk
{
public:
    explicit ReturnDesk(QSqlDatabase db);

    db::RecordWriter &record() { return m_loan; }
    const db::RecordWriter &record() const { return m_loan; }
    const PickedBook &book() const { return m_book; }
    int lendingPeriod() const { return m_lendingPeriod; }
    BorrowerFields MostraTipo() const;

    // Opens the loan to be returned `today`: returned today, due DT_RETIRADA
    // + the book's lending period + the days of its renewals. False when the
    // loan is not stored or is returned already.
    bool open(int sequencia, const QDate &today);

    // Leaving the return date: a date after today or before the loan date
    // (or none) becomes today.
    void returnDateExit();

    // Closes the loan and frees its copy, unless another open loan holds the
    // copy. A loan changed or returned at another workstation since it was
    // opened is refused and nothing is written.
    db::SaveResult confirm();

private:
    QSqlDatabase m_db;
    db::RecordWriter m_loan;
    PickedBook m_book;
    int m_lendingPeriod = 0;
    QDate m_today;
};

} // namespace livrana::circulation
