#pragma once

// Helpers shared by the benchmark programs: options, a seeded database in a
// temporary folder, and medians.

#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/DemoSeeder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace livrana::bench {

using namespace Qt::StringLiterals;

inline QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// "--name N" options; anything else stops the program with the usage text.
class Options
{
public:
    Options(const QStringList &arguments, std::map<QString, qint64> defaults, const QString &usage)
        : m_values(std::move(defaults))
    {
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString name = arguments.at(i);
            bool ok = false;
            const qint64 value
                = i + 1 < arguments.size() ? arguments.at(i + 1).toLongLong(&ok) : -1;
            if (!name.startsWith(u"--"_s) || !m_values.contains(name.mid(2)) || !ok || value < 0) {
                out() << u"Uso: "_s << usage << u'\n';
                out().flush();
                std::exit(2);
            }
            m_values[name.mid(2)] = value;
            ++i;
        }
    }

    int value(const QString &name) const { return int(m_values.at(name)); }

private:
    std::map<QString, qint64> m_values;
};

struct Timings
{
    std::vector<double> ms;

    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n == 0 ? 0 : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

inline double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The process's resident memory now (VmRSS), in MB; 0 where it cannot be read.
inline double residentMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A new database in its own temporary folder, open under `connection`.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const QString &connection)
        : m_connection(connection)
    {
        QString error;
        if (!m_dir.isValid() || !db::createDatabaseInFolder(m_dir.path(), &error, &m_path))
            qFatal("Could not create a database: %s", qPrintable(error));
        QString reason;
        if (!db::openConnection(m_connection, db::targetFor(QString(), m_path), &reason))
            qFatal("Could not open %s: %s", qPrintable(m_path), qPrintable(reason));
    }
    ~ScratchDatabase() { db::closeConnection(m_connection); }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_connection;
    QString m_path;
};

inline QString describe(const db::DemoCounts &c)
{
    return u"%1 títulos, %2 exemplares, %3 leitores, %4 funcionários, %5 empréstimos (%6 em "
           u"aberto), "
           u"%7 renovações, %8 reservas"_s.arg(c.titles)
               .arg(c.copies)
               .arg(c.readers)
               .arg(c.employees)
               .arg(c.loans)
               .arg(c.openLoans)
               .arg(c.renewals)
               .arg(c.reservations);
}

// Seeds the database and prints how long it took and what it wrote.
inline db::DemoCounts seedAndReport(const QSqlDatabase &db, const db::DemoSize &size)
{
    QElapsedTimer timer;
    timer.start();
    const db::DemoCounts counts = db::seedDemo(db, size);
    out() << u"seedDemo: %1 ms (%2)\n"_s.arg(elapsedMs(timer), 0, 'f', 0).arg(describe(counts));
    out().flush();
    return counts;
}

} // namespace livrana::bench
