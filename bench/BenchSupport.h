#pragma once

// Helpers shared by the benchmark programs: options, a seeded database in a
// temporary folder, and medians.

#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/DemoSeeder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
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
    bool has(const QString &name) const { return m_values.contains(name); }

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

// The CPU time the process (all its threads, the embedded engine's too) has
// used so far, in ms: steadier than wall time on a machine shared with others.
inline double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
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

// "--name TEXT" taken out of the arguments (before Options reads them); empty
// when it is not given.
inline QString takeTextOption(QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == name) {
            const QString value = arguments.at(i + 1);
            arguments.remove(i, 2);
            return value;
        }
    }
    return {};
}

// The database a benchmark runs on, open under `connection`: a new one in a
// temporary folder, or, given a folder, the one kept there: created on the
// first run and reused as it is afterwards (seeding a large one takes
// minutes).
class BenchDatabase
{
public:
    BenchDatabase(const QString &connection, const QString &keep)
        : m_connection(connection)
    {
        if (keep.isEmpty()) {
            m_scratch = std::make_unique<ScratchDatabase>(connection);
            return;
        }
        const QString path = QDir(keep).filePath(QString::fromLatin1(db::kDatabaseFileName));
        QString error;
        m_new = !QFile::exists(path);
        if (m_new && (!QDir().mkpath(keep) || !db::createDatabaseInFolder(keep, &error)))
            qFatal("Could not create a database: %s", qPrintable(error));
        QString reason;
        if (!db::openConnection(connection, db::targetFor(QString(), path), &reason))
            qFatal("Could not open %s: %s", qPrintable(path), qPrintable(reason));
    }
    ~BenchDatabase()
    {
        if (!m_scratch)
            db::closeConnection(m_connection);
    }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }
    // True when it holds no data yet: a temporary one, or a kept one just
    // created.
    bool isNew() const { return m_new; }

private:
    QString m_connection;
    std::unique_ptr<ScratchDatabase> m_scratch;
    bool m_new = true;
};

// The demonstration data the options ask for (titles, readers, employees,
// loans, reservations, seed; those not offered keep their defaults).
inline db::DemoSize demoSize(const Options &options)
{
    db::DemoSize size;
    const auto take = [&](const QString &name, auto &field) {
        if (options.has(name))
            field = static_cast<std::remove_reference_t<decltype(field)>>(options.value(name));
    };
    take(u"titles"_s, size.titles);
    take(u"readers"_s, size.readers);
    take(u"employees"_s, size.employees);
    take(u"loans"_s, size.loans);
    take(u"reservations"_s, size.reservations);
    take(u"seed"_s, size.seed);
    return size;
}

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
