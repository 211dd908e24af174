#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace livrana::screens {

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

enum class CodeSaveOutcome { Saved, EmptyName, CodeInUse, Failed };

// Saves a new row (originalCode null; code null or 0 lets the database assign
// it, read back into row.code) or an existing one (code null or 0 keeps its
// code). The name is trimmed; a blank name is not saved. A row whose code
// titles use keeps its code: changing it is refused with the table's message.
// Database errors are shown with the server's message.
CodeSaveOutcome saveCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
                            const QVariant &originalCode, CodeRow &row);

enum class CodeDeleteOutcome { Deleted, InUse, Failed };

// Deletes a row no title uses; otherwise shows the table's message.
CodeDeleteOutcome deleteCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
                                const QVariant &code);

} // namespace livrana::screens
