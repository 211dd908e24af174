#pragma once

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
    quint32 seed = 1;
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
    qint64 renewals = 0;
    qint64 reservations = 0;
};

// Fills a database with plausible, consistent data (deterministic for a seed).
// Throws DbError when the server refuses a statement.
DemoCounts seedDemo(const QSqlDatabase &db, const DemoSize &size);

} // namespace livrana::db
