#pragma once

#include "db/Problem.h"
#include "db/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace livrana::lists {

// A drop-down that adds one condition to a list's statement (or, for the
// order, its ORDER BY clause). Conditions are fixed statement text, never
// anything typed.
struct ListChoice
{
    QString name;  // component name, e.g. "GAti"
    QString label; // e.g. "Ativo"
    QStringList entries;
    QStringList clauses; // one per entry; empty text adds nothing
    int initial = 0;
    // Values bound to the chosen entry's clause, one list per entry (lists of
    // names read from a table: the clause has the placeholder, the entry the
    // value). Absent or empty for entries whose clause binds nothing.
    QList<db::Binds> binds{};
};

// A filter of a list searched in memory: the column it tests and, for each
// entry, the value (an empty value tests nothing). The value is compared as
// "COLUMN = value", or with `pattern` as "upper(COLUMN) like upper(value)",
// exactly what the filter's clause does in the database.
struct MemoryFilter
{
    QString column;
    bool pattern = false;
    QStringList values;
};

// A list over a large register, kept in memory so that a keystroke does not
// read the whole table (see SearchIndex). The rows are those of
// "select ... from `table` where `condition`"; changes made anywhere reach the
// list through the change log of the database.
struct MemorySearch
{
    QString table;
    QString key; // integer key column
    QString condition;
    QList<MemoryFilter> filters; // one per filter of the description, same order
    QList<QStringList> orders;   // the columns of each order entry
};

// What a list screen lists: its statements, search columns, filters and order.
struct ListQueryDescription
{
    QString countBase; // empty when the screen has no counter
    QString listBase;
    QStringList searchColumns;
    QList<ListChoice> filters;
    ListChoice order;
    std::optional<MemorySearch> memory{};
};

// The statements of one search: the typed text matched anywhere in the
// concatenated search columns (case-insensitive on both sides, null columns
// count as empty), then the chosen filters, then the chosen order.
struct ListStatements
{
    QString count; // empty without a counter
    QString list;
    db::Binds binds;
};

ListStatements buildListStatements(const ListQueryDescription &description,
                                   const QString &searchText, const QList<int> &filterChoices,
                                   int orderChoice);

// Runs the counting statement in its own transaction.
qint64 countRows(const QSqlDatabase &db, const ListStatements &statements);

} // namespace livrana::lists

namespace livrana::lists {

// Deleting a row of a register that loans refer to.
struct DeleteRule
{
    QString referenceCheck;  // a SELECT with :KEY; a row back means "in use"
    QString refusal;         // shown when in use
    QString question;        // asked otherwise (caption "ATENÇÃO:", No by default)
    QString deleteStatement; // with :KEY
    // Statements with :KEY run before the delete statement, in its
    // transaction (rows that belong to the deleted one).
    QStringList alsoDelete{};
};

enum class DeleteOutcome { Refused, Declined, Deleted, Failed };

// The refusal when the row is in use (an information), or nothing when it
// may be deleted. Throws DbError.
std::optional<Problem> deletionRefusal(const QSqlDatabase &db, const DeleteRule &rule,
                                       const QVariant &key);
// What to ask before deleting.
Question deletionQuestion(const DeleteRule &rule);
// Deletes the row and the rows that belong to it in one transaction, checking
// again inside it that the row is not in use: Refused when it is (nothing is
// deleted), Deleted otherwise. Throws DbError.
DeleteOutcome deleteRow(const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key);

} // namespace livrana::lists
