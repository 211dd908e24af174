#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QtGlobal>

namespace livrana::db {

// How much demonstration data to write.
struct DemoSize
{
    int titles = 200;
    int readers = 100;
    int employees = 10;
    int loans = 300;
    // Reservations: half finished by one of the loans (at most one per loan,
    // the rest cancelled), a quarter still open on lent titles, the rest
    // cancelled. Less than 0 means a tenth of the loans.
    int reservations = -1;
    quint32 seed = 1;
    // The day the data is dated from: loans reach up to it. An invalid date
    // means the current date; the same seed and day always give the same rows.
    QDate today;
};

// What was written.
struct DemoCounts
{
    qint64 titles = 0;
    qint64 copies = 0;
    qint64 readers = 0;
    qint64 employees = 0;
    qint64 loans = 0;
    qint64 openLoans = 0;
    qint64 renewals = 0; // RENOVACAO rows
    qint64 reservations = 0;
};

// Fills a database with plausible, consistent data (deterministic for a seed).
// Refuses, with DbError, a database that already holds data of its own and a
// request for loans without titles or borrowers; throws DbError when the
// server refuses a statement. Rows are committed in batches: a failure half-way
// leaves part of the data written.
DemoCounts seedDemo(const QSqlDatabase &db, const DemoSize &size);

} // namespace livrana::db
