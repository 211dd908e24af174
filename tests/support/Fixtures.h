#pragma once

#include "db/Sql.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace livrana::test {

// Fixture rows for the tests, each statement in a transaction of its own.

// Inserts one row: its columns by name.
void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &row);
// Inserts several rows of one table in one transaction.
void insertRows(const QSqlDatabase &db, const QString &table, const QList<QVariantMap> &rows);
// Runs one statement (an update, a delete, a row with a computed column).
void execute(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {});
// The first column of the first row, or null.
QVariant scalarOf(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {});

} // namespace livrana::test
