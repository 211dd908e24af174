#pragma once

#include "db/Sql.h"
#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace livrana::circulation {

// The lists of loans (view P_RELLOCACOES, one row per loan, key SEQUENCIA):
// the loan register, and the return and renewal lists, which list the open
// loans the same way.

enum class LoanList { Register, Returns, Renewals };

// What tells the three lists apart.
struct LoanListSetup
{
    QString objectName;
    QString caption;
    QString newCaption; // the button that opens the entry screen
    bool newOpensCurrent = false; // it opens the current loan, not a new one
    bool returnedFilterEnabled = true; // "Devolv." may be changed
    bool prints = false;
};
LoanListSetup loanListSetup(LoanList list);

inline const QString kLoanDeletionRefused
    = QStringLiteral("A exclusão não é permitida, faça a devolução deste empréstimo...");
inline const QString kLoanListReportTitle = QStringLiteral("Empréstimos ");

// The loan date period: by default from the first day of the month in which
// the day 365 days before `today` falls, to `today`.
struct LoanPeriod
{
    QDate from;
    QDate to;
};
LoanPeriod defaultLoanPeriod(const QDate &today);

// Search text (borrower, loan number, title, remark, bar code, lateness),
// "Devolv." (initially "Não") and "Tipo" filters, the four orders.
lists::ListQueryDescription loanListQuery();
// Indexes of the filters in loanListQuery().
inline constexpr int kReturnedFilter = 0; // GDev
inline constexpr int kBorrowerFilter = 1; // GTip

// The entry of "Devolv." that lists open loans only ("Não").
inline constexpr int kOpenLoansEntry = 2;

struct LoanChoices
{
    lists::ListChoices list;
    LoanPeriod period;
};
// The choices of a list opening on `today`: the default period and filters.
LoanChoices initialLoanChoices(LoanList list, const QDate &today);

// The statement giving the keys of the listed loans in their order, with its
// values bound. The return and renewal lists always list open loans.
struct LoanKeysStatement
{
    QString sql;
    db::Binds binds;
};
LoanKeysStatement loanKeysStatement(LoanList list, const LoanChoices &choices);
// The same rows as "select * from P_RELLOCACOES where ... order by ...": the
// list as one statement over the view (kept to check the keys statement
// against, and to measure it).
LoanKeysStatement loanListStatement(LoanList list, const LoanChoices &choices);
// The loan numbers the choices let through, in the chosen order, read in one
// transaction. Throws DbError.
std::vector<qint64> listedLoans(const QSqlDatabase &db, LoanList list, const LoanChoices &choices);

// The grid's columns: every column of a row with whether the grid shows it.
struct LoanColumn
{
    lists::GridColumn grid;
    bool shown = true;
};
QList<LoanColumn> loanColumns();
QList<lists::GridColumn> loanGridColumns(); // the shown ones, in order

// The colours of a grid showing `columns`: "Data" and "Dev" blue on white for
// a returned loan, on yellow for an open one; "Tipo" blue for a reader, green
// for an employee, on white; "Dt.Devolução", "Dias" and "Atraso" blue on
// white when due on or after `today`, on yellow when due before it.
lists::ColourRule loanColours(const QList<lists::GridColumn> &columns, const QDate &today);

} // namespace livrana::circulation
