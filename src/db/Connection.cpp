/*
 * Opens, tests and closes named Qt SQL connections through the QIBASE driver, as the user and
 * password from ISC_USER and ISC_PASSWORD when set. openConnection first removes any connection of
 * the same name and removes its own connection again on failure, so a failed open leaves nothing
 * registered under that name.
 */
#include "Connection.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {
QString environmentOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    // An empty variable counts as unset.
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString defaultUser()
{
    return environmentOr("ISC_USER", u"SYSDBA"_s);
}

QString defaultPassword()
{
    return environmentOr("ISC_PASSWORD", u"lanternox"_s);
}

ConnectionTarget targetFor(const QString &server, const QString &databasePath)
{
    return {server, databasePath, defaultUser(), defaultPassword()};
}

QSqlDatabase mainConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
}

bool openConnection(const QString &name, const ConnectionTarget &target, QString *reason)
{
    closeConnection(name);
    QString failure;
    {
        // The handle lives in this block so it is destroyed before removeDatabase(), which Qt
        // requires to release the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QIBASE"_s, name);
        if (!db.isValid()) {
            failure = u"O driver QIBASE do Qt não está instalado."_s;
        } else {
            db.setHostName(target.server);
            db.setDatabaseName(target.databasePath);
            db.setUserName(target.user);
            db.setPassword(target.password);
            // The connection's character set matches the UTF8 default of databases made by
            // createDatabase.
            db.setConnectOptions(u"ISC_DPB_LC_CTYPE=UTF8"_s);
            if (db.open())
                return true;
            const QSqlError error = db.lastError();
            // The server's own text is preferred; the driver's generic text is used only when it
            // is empty.
            failure = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (reason)
        *reason = failure;
    return false;
}

bool isOpen(const QString &name)
{
    // contains() is checked first, so an unknown name gives false without looking up a missing
    // connection.
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // Scoped like in openConnection, so no handle is alive when the name is removed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace livrana::db
