#pragma once

#include "db/Problem.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace livrana::registers {

// A two-column code table (code assigned by the database, and a name) that
// titles refer to.
struct CodeTableDescription
{
    QString objectName;
    QString caption;
    QString table;
    QString codeColumn;
    QString codeTitle;
    QString nameColumn;
    QString nameTitle;
    QString sequence; // aligned on show; empty when the table's is not
    QString inUse;    // message when titles use the row
};

struct CodeRow
{
    QVariant code; // null for a row not saved yet
    QString name;
};

// The rows whose name or code contain the text (case-insensitive), ordered
// by name or by code. Throws DbError.
QList<CodeRow> loadCodeTable(const QSqlDatabase &db, const CodeTableDescription &table,
                             const QString &searchText, bool orderByName);

enum class CodeSaveOutcome { Saved, EmptyName, CodeInUse };

// Saves a new row (originalCode null; code null or 0 lets the database assign
// it, read back into row.code) or an existing one (code null or 0 keeps its
// code). The name is trimmed; a blank name is not saved. A row whose code
// titles use keeps its code: changing it is refused (CodeInUse). Throws DbError.
CodeSaveOutcome saveCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
                            const QVariant &originalCode, CodeRow &row);

enum class CodeDeleteOutcome { Deleted, InUse };

// Deletes a row no title uses; a row in use is left (InUse). Throws DbError.
CodeDeleteOutcome deleteCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
                                const QVariant &code);

// What the operator is told when a save or a deletion is refused (an empty
// text when it was not).
Problem codeTableRefusal(const CodeTableDescription &table, CodeSaveOutcome outcome);
Problem codeTableRefusal(const CodeTableDescription &table, CodeDeleteOutcome outcome);

} // namespace livrana::registers
