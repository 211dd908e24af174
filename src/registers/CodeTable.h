#pragma once

#include "db/Problem.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace livrana::registers {

// A two-column code table (code assigned by the database, and a name) that
// titles refer to. Every statement over these tables is here.
struct CodeTableDescription
{
    QString objectName {}; // of its screen; empty when it has none
    QString caption {};
    QString table;
    QString codeColumn;
    QString codeTitle {};
    QString nameColumn;
    QString nameTitle {};
    QString sequence {}; // aligned on show; empty when the table's is not
    QString inUse {}; // message when titles use the row
};

struct CodeRow
{
    QVariant code; // null for a row not saved yet
    QString name;
};

// The rows whose name or code contain the text (case-insensitive; every row
// for an empty text), ordered by name or by code. Throws DbError.
QList<CodeRow> loadCodeTable(const QSqlDatabase &db, const CodeTableDescription &table,
    const QString &searchText, bool orderByName);
// The names of every row, in name order. Throws DbError.
QStringList codeTableNames(const QSqlDatabase &db, const CodeTableDescription &table);

enum class NameMatch {
    IgnoringCase, // upper on both sides, the expression of the tables' name indexes
    Exactly,
};
// The lowest code of a row named `name`, or nothing. Runs in the caller's
// transaction. Throws DbError.
std::optional<qint64> codeOfName(const QSqlDatabase &db, const CodeTableDescription &table,
    const QString &name, NameMatch match);
// The name of the row with this code, or nothing. Runs in the caller's
// transaction. Throws DbError.
std::optional<QString> nameOfCode(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code);
// Adds a row and gives back its code; code 0 (or null) lets the database
// assign the next one. Runs in the caller's transaction. Throws DbError.
qint64 insertCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
    const QVariant &code, const QString &name);
// Whether any title refers to the code. Runs in the caller's transaction.
// Throws DbError.
bool codeUsedByTitles(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code);

enum class CodeSaveOutcome { Saved, EmptyName, CodeInUse };

// Saves a new row (originalCode null; code null or 0 lets the database assign
// it, read back into row.code) or an existing one (code null or 0 keeps its
// code). The name is trimmed; a blank name is not saved. A row whose code
// titles use keeps its code: changing it is refused (CodeInUse). Throws DbError.
CodeSaveOutcome saveCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
    const QVariant &originalCode, CodeRow &row);

enum class CodeDeleteOutcome { Deleted, InUse };

// Deletes a row no title uses; a row in use is left (InUse). Throws DbError.
CodeDeleteOutcome deleteCodeRow(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code);

// What the operator is told when a save or a deletion is refused (an empty
// text when it was not).
Problem codeTableRefusal(const CodeTableDescription &table, CodeSaveOutcome outcome);
Problem codeTableRefusal(const CodeTableDescription &table, CodeDeleteOutcome outcome);

} // namespace livrana::registers
