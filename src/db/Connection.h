#pragma once

#include <QSqlDatabase>
#include <QString>

namespace livrana::db {

// Where and as whom the program connects.
struct ConnectionTarget
{
    QString server; // empty: open the file through the embedded engine
    QString databasePath; // the database file, as the server sees it
    QString user;
    QString password;
};

// SYSDBA and the installation's fixed password, unless ISC_USER / ISC_PASSWORD
// (the Firebird convention) name others.
QString defaultUser();
QString defaultPassword();
ConnectionTarget targetFor(const QString &server, const QString &databasePath);

// The one connection of the program.
inline constexpr auto kMainConnection = "FDConnection";
QSqlDatabase mainConnection();

// Opens the named connection (replacing one of the same name). On failure the
// connection is closed and removed, and *reason holds the client's text.
bool openConnection(const QString &name, const ConnectionTarget &target, QString *reason = nullptr);
bool isOpen(const QString &name);
void closeConnection(const QString &name);

} // namespace livrana::db
