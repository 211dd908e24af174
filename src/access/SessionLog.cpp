/*
 * Gathers the workstation's IPv4 address, host name and operating-system user. writeSessionLog
 * writes them, with the session identity, as one row of ZEL_LOG, cut to the column widths.
 * currentWorkstation bundles the three lookups for it.
 */
#include "SessionLog.h"

#include "db/Configuration.h"
#include "db/Sql.h"
#include "db/Text.h"
#include "db/Transaction.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace livrana::access {

QString localIPv4()
{
    // Holds the last loopback IPv4 address seen, used only when no other IPv4 address turns up.
    QString loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (address.isLoopback()) {
                loopback = address.toString();
                continue;
            }
            // The first non-loopback IPv4 address on an interface that is both up and running
            // wins, in the order the interfaces are listed.
            return address.toString();
        }
    }
    // With no usable address on any interface, for instance every interface down, the answer falls
    // back to 127.0.0.1.
    return loopback.isEmpty() ? u"127.0.0.1"_s : loopback;
}

QString NetHostName()
{
    return QSysInfo::machineHostName().left(15);
}

QString NetUserName()
{
    // Tries USER first, then USERNAME, then the password database entry for the effective user id;
    // a name that none of them gives stays empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty()) {
        if (const passwd *entry = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name.left(100);
}

Workstation currentWorkstation()
{
    return {localIPv4(), NetHostName(), NetUserName()};
}

void writeSessionLog(const QSqlDatabase &db, const QString &situacao,
    const SessionIdentity &session, const Workstation &workstation, const QTime &time)
{
    db::Transaction transaction(db);
    // DATA comes from the server's current_date, while HORA is the workstation's time as text with
    // seconds dropped, e.g. 14:05.
    db::run(db,
        u"insert into ZEL_LOG (SEQUENCIA, DATA, HORA, COD_USUARIO, NOME, IP, SITUACAO, "
        u"NOMENETHOST, NOMENETUSER, EXECUTAVEL) "
        u"values (0, current_date, :HORA, :COD, :NOME, :IP, :SIT, :HOST, :USER, :EXE)"_s,
        {{u"HORA"_s, time.toString(u"hh:mm"_s)}, {u"COD"_s, session.CodigoDoUsuario},
            {u"NOME"_s, db::cutToWidth(session.VNomeDoOperador, 50)},
            {u"IP"_s, db::cutToWidth(workstation.ip, 20)}, {u"SIT"_s, situacao},
            {u"HOST"_s, db::cutToWidth(workstation.host, 30)},
            {u"USER"_s, db::cutToWidth(workstation.user, 30)},
            {u"EXE"_s, QString::fromLatin1(db::kSistema)}});
    transaction.commit();
}

} // namespace livrana::access
