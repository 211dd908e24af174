#pragma once

#include "Session.h"

#include <QSqlDatabase>
#include <QString>
#include <QTime>

namespace livrana::access {

// The workstation as the session log records it.
struct Workstation
{
    QString ip; // local IPv4 address, dotted decimal
    QString host; // network name, at most 15 characters
    QString user; // operating-system user name
};

QString localIPv4();
QString NetHostName();
QString NetUserName();
Workstation currentWorkstation();

// Writes one row of the session log: situacao "E" (entry) or "S" (exit),
// dated by the server, at the given time of the workstation. Texts are cut to
// their columns. Throws DbError.
void writeSessionLog(const QSqlDatabase &db, const QString &situacao,
    const SessionIdentity &session, const Workstation &workstation, const QTime &time);

} // namespace livrana::access
