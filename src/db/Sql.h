#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace livrana::db {

// Values bound to a statement's named placeholders (":NAME"). Values are never
// pasted into the statement text.
using Binds = std::vector<std::pair<QString, QVariant>>;

// A typed null for binding an empty integer, date or text.
QVariant nullInt();
QVariant nullDate();
QVariant nullText();

// Prepares, binds and executes; throws DbError with the server's message.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});

// Runs a statement as it stands, without binding: for schema statements, whose
// bodies use ":NAME" for their own variables.
void runDirect(const QSqlDatabase &db, const QString &sql);

// First column of the first row, or an invalid QVariant when no row came back.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});

// Whether the statement returns at least one row.
bool exists(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});

// Runs an INSERT ... RETURNING key and gives back the key the database assigned.
qint64 insertReturning(const QSqlDatabase &db, const QString &sql, const Binds &binds = {});

// Moves a sequence forward so that the next value it gives follows the highest
// key stored in the table; a sequence already past it (keys taken for rows not
// committed yet, or deleted since) is left as it is, and so is it on an empty
// table.
// The names must be plain identifiers; anything else throws DbError.
void alignSequence(const QSqlDatabase &db, const QString &sequence, const QString &keyColumn,
    const QString &table);

// The width in characters of every text column of a table, by column name.
QHash<QString, int> characterWidths(const QSqlDatabase &db, const QString &table);

// Highest stored key + 1, or 1 on an empty table (keys the program proposes).
qint64 nextKey(const QSqlDatabase &db, const QString &keyColumn, const QString &table);

} // namespace livrana::db
