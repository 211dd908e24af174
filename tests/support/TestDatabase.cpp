/*
 * Gives each test case its own database file: a copy of one template per process, opened as a
 * named connection and closed on destruction. OtherWorkstation opens a further connection to the
 * same copy so tests can commit changes from a second session.
 */
#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace livrana::test {

QString TestDatabase::templatePath()
{
    // A prepared template is used only when the variable is set and names an existing file;
    // otherwise one is built once and reused.
    const QString prepared = qEnvironmentVariable("LIVRANA_TEST_TEMPLATE");
    if (!prepared.isEmpty() && QFileInfo::exists(prepared))
        return prepared;

    // Static so the folder and file outlive every TestDatabase in the process; a failed creation
    // aborts through qFatal.
    static std::unique_ptr<QTemporaryDir> ownDir;
    static QString ownPath;
    if (ownPath.isEmpty()) {
        ownDir = std::make_unique<QTemporaryDir>();
        QString error;
        if (!db::createDatabaseInFolder(ownDir->path(), &error, &ownPath))
            qFatal("Could not create the template database: %s", qPrintable(error));
    }
    return ownPath;
}

TestDatabase::TestDatabase(const QString &connectionName)
    : m_connectionName(connectionName)
{
    if (!m_dir.isValid())
        qFatal("No temporary folder for a test database");
    if (!QFile::copy(templatePath(), path()))
        qFatal("Could not copy the template database to %s", qPrintable(path()));
    // Makes the copy readable and writable by its owner whatever permissions the template file
    // has.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    QString reason;
    if (!db::openConnection(m_connectionName, db::targetFor(QString(), path()), &reason))
        qFatal("Could not open the test database: %s", qPrintable(reason));
}

TestDatabase::~TestDatabase()
{
    db::closeConnection(m_connectionName);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString TestDatabase::folder() const
{
    return m_dir.path() + u'/';
}

QString TestDatabase::path() const
{
    return folder() + QString::fromLatin1(db::kDatabaseFileName);
}

QSqlDatabase TestDatabase::openSecondConnection(const QString &name) const
{
    QString reason;
    if (!db::openConnection(name, db::targetFor(QString(), path()), &reason))
        throw std::runtime_error(reason.toStdString());
    return QSqlDatabase::database(name, false);
}

OtherWorkstation::OtherWorkstation(const TestDatabase &database, const QString &connectionName)
    : m_connectionName(connectionName)
    , m_db(database.openSecondConnection(connectionName))
{ }

OtherWorkstation::~OtherWorkstation()
{
    // The handle is dropped before closing so this object no longer holds the connection being
    // closed.
    m_db = QSqlDatabase();
    db::closeConnection(m_connectionName);
}

void OtherWorkstation::commit(const QString &sql, const db::Binds &binds) const
{
    db::Transaction transaction(m_db);
    db::run(m_db, sql, binds);
    transaction.commit();
}

} // namespace livrana::test
