#pragma once

#include <QSqlDatabase>
#include <QString>

namespace livrana::db {

// The schema grows in numbered steps, kept here in one place. Step 1 is the
// schema a database is created with (schema.sql); every later step adds to
// it. The steps applied are recorded in the database (table ESQUEMA_VERSAO),
// so that a program knows whether the database is behind it, up to date or
// ahead of it (made by a newer program). A step's script never changes once
// released: a change is a new step.

// The last step this program knows.
int programSchemaVersion();

// The database's version: the highest step recorded; for a database made
// before versions were recorded, 2 when it has the lists' change log and 1
// when it does not. Throws DbError.
int databaseSchemaVersion(const QSqlDatabase &db);

struct SchemaUpgrade
{
    enum class Outcome {
        UpToDate, // nothing to do
        Upgraded, // the missing steps were applied
        Newer, // made by a newer program: nothing was changed
        Failed // a step could not be applied (no right to change the schema, ...)
    };
    Outcome outcome = Outcome::Failed;
    int from = 0; // the database's version before
    int to = 0; // and after
    QString message; // for Newer and Failed: what to tell the operator
};

// Applies the steps the database is missing, each recorded as it completes:
// a step cut short is applied again next time (each of its statements runs on
// its own, and what counts is that all its objects are there at the end).
// `upTo` stops at an earlier step (tests that make an older database).
SchemaUpgrade upgradeSchema(const QSqlDatabase &db, int upTo = programSchemaVersion());

// What the operator is told about a database made by a newer program.
QString newerDatabaseMessage(int databaseVersion, int programVersion);

// Forgets change-log rows older than a week (the lists never look back that
// far). Failures are left for next time.
void pruneChangeLog(const QSqlDatabase &db);

} // namespace livrana::db
