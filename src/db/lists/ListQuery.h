#pragma once

#include "db/Problem.h"
#include "db/Sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace livrana::lists {

// How a filter tests its column against the chosen entry's value.
enum class Comparison {
    Equals, // COLUMN = value
    Pattern, // upper(COLUMN) like upper(value)
};

// An entry of a filter: its text and the value it tests. A null value tests
// nothing ("Todos").
struct FilterEntry
{
    QString text;
    QString value {};
};

// A drop-down that lets through the rows whose column passes its chosen
// entry. Each search gives both the statement's condition (the value bound,
// never pasted) and the test of the rows kept in memory from this one
// declaration.
struct ListFilter
{
    QString name; // component name, e.g. "GAti"
    QString label; // e.g. "Ativo"
    QString column;
    Comparison comparison = Comparison::Equals;
    QList<FilterEntry> entries;
    int initial = 0;
};

// The "Ativo" filter of the registers: "Todos", "Ativos" (ATIVO 'S', the
// initial entry) and "Inativos" (ATIVO 'N').
ListFilter activeFilter();
// A filter offering "Todos" and then the given names (read from a table when
// the list opens), each one looked for anywhere in `column`.
ListFilter namesFilter(
    const QString &name, const QString &label, const QString &column, const QStringList &names);

// An entry of the order drop-down: the columns it orders by, in turn.
struct OrderEntry
{
    QString text;
    QStringList columns;
};

struct ListOrder
{
    QString name; // "GOrd"
    QString label; // "Ordem "
    QList<OrderEntry> entries;
    int initial = 0;
};

// What a list screen lists: the rows of
// "select * from `table` where `condition`", the typed text matched anywhere
// in one of the search columns (case and accents ignored on both sides, null
// columns counting as empty), the chosen filters and the chosen order.
struct ListQueryDescription
{
    QString table;
    QString key; // integer key column
    QString condition; // fixed statement text, never anything typed
    bool counted = false; // the screen shows how many rows there are
    QStringList searchColumns;
    QList<ListFilter> filters;
    ListOrder order;
    // The order columns that hold text: they sort in Portuguese order, case
    // and accents aside (see sortKey()).
    QStringList textColumns;
    // A large register kept in memory and followed through the database's
    // change log (see SearchIndex), instead of searched by statement.
    bool inMemory = false;
};

// What the operator chose on a list: the typed text, an entry per filter (in
// the description's order) and the order's entry. Entries left out or out of
// range count as the description's initial ones.
struct ListChoices
{
    QString searchText;
    QList<int> filters;
    int order = -1;
};

ListChoices initialChoices(const ListQueryDescription &description);

// The columns of an order entry as an ORDER BY list: text columns collated
// for Portuguese order.
QString orderClause(const ListQueryDescription &description, const QStringList &columns);

// The test one filter makes for the choices: its column, how it compares and
// the entry's value.
struct FilterCondition
{
    QString name; // the filter's, which names its bound value too
    QString column;
    Comparison comparison;
    QString value;
};

// The conditions of the chosen entries that test something, in filter order.
std::vector<FilterCondition> chosenConditions(
    const ListQueryDescription &description, const ListChoices &choices);
// The index of the chosen order entry (the initial one when out of range).
int chosenOrder(const ListQueryDescription &description, const ListChoices &choices);

// The statements of one search.
struct ListStatements
{
    QString count; // empty when the list is not counted
    QString list;
    db::Binds binds;
};

ListStatements buildListStatements(
    const ListQueryDescription &description, const ListChoices &choices);

// Runs the counting statement in its own transaction.
qint64 countRows(const QSqlDatabase &db, const ListStatements &statements);

} // namespace livrana::lists

namespace livrana::lists {

// Deleting a row of a register that loans refer to.
struct DeleteRule
{
    QString referenceCheck; // a SELECT with :KEY; a row back means "in use"
    QString refusal; // shown when in use
    QString question; // asked otherwise (caption "ATENÇÃO:", No by default)
    QString deleteStatement; // with :KEY
    // Statements with :KEY run before the delete statement, in its
    // transaction (rows that belong to the deleted one).
    QStringList alsoDelete {};
};

enum class DeleteOutcome { Refused, Declined, Deleted, Failed };

// The refusal when the row is in use (an information), or nothing when it
// may be deleted. Throws DbError.
std::optional<Problem> deletionRefusal(
    const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key);
// What to ask before deleting.
Question deletionQuestion(const DeleteRule &rule);
// Deletes the row and the rows that belong to it in one transaction, checking
// again inside it that the row is not in use: Refused when it is (nothing is
// deleted), Deleted otherwise. Throws DbError.
DeleteOutcome deleteRow(const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key);

} // namespace livrana::lists
