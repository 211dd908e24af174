#pragma once

#include "db/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace livrana::test {

// A fresh database for one test case: a copy of a template made once from the
// schema (the one named by LIVRANA_TEST_TEMPLATE when CTest prepared it),
// opened through the embedded engine under the given connection name.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &connectionName = QStringLiteral("FDConnection"));
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QSqlDatabase db() const;
    // The folder holding Livrana.gdb, ending in "/".
    QString folder() const;
    QString path() const;
    QString connectionName() const { return m_connectionName; }

    // Opens another connection to the same file (a second workstation).
    QSqlDatabase openSecondConnection(const QString &name) const;

    // The template file, created on first use when CTest did not provide one.
    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_connectionName;
};

// Another workstation on a test database: a connection of its own to the same
// file, closed when this goes out of scope.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const TestDatabase &database,
        const QString &connectionName = QStringLiteral("outra-estacao"));
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    QSqlDatabase db() const { return m_db; }
    // Runs one statement in a transaction of its own and commits it.
    void commit(const QString &sql, const db::Binds &binds = {}) const;

private:
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace livrana::test
