/*
 * Command-line administration tool: main takes the first argument as the command and hands the
 * rest to createDatabase, upgradeDatabase or seedDemo. The last two open the folder's database
 * file through openFolderDatabase under the one connection name kConnection, and close it before
 * returning. Messages go through the out and err streams, which are flushed before main returns
 * the code: 0 for success, 1 for a failure and 2 for a usage error.
 */
#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/DbError.h"
#include "db/DemoSeeder.h"
#include "db/SchemaSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &out()
{
    // Created on first use and kept for the program's life, so every call writes to the same
    // buffered stream, hence the flushes in usage and main.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << u"Uso:\n"
             u"  livrana-admin create-database PASTA\n"
             u"  livrana-admin upgrade-database PASTA\n"
             u"  livrana-admin seed-demo PASTA [--titles N] [--readers N] [--employees N] "
             u"[--loans N] [--reservations N] [--seed N]\n"
             u"    (sem --reservations, as reservas são um décimo dos empréstimos)\n"_s;
    err().flush();
    // Exit code 2 tells a usage error apart from the failure code 1 that the commands return.
    return 2;
}

const QString kConnection = u"livrana-admin"_s;

// Opens FOLDER/Livrana.gdb through the embedded engine; the connection's name,
// or nothing after saying why it could not.
QString openFolderDatabase(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(livrana::db::kDatabaseFileName));
    // Checking first gives a missing file its own message and hint instead of an error from the
    // engine.
    if (!QFileInfo::exists(path)) {
        err() << u"Não existe o banco de dados "_s << path
              << u" (crie-o com: livrana-admin create-database PASTA)\n"_s;
        return {};
    }
    QString reason;
    if (!livrana::db::openConnection(
            kConnection, livrana::db::targetFor(QString(), path), &reason)) {
        err() << u"Não conectou em "_s << path << u": "_s << reason << u'\n';
        return {};
    }
    return kConnection;
}

int upgradeDatabase(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const QString connection = openFolderDatabase(args.at(0));
    if (connection.isEmpty())
        return 1;
    using Outcome = livrana::db::SchemaUpgrade::Outcome;
    const auto upgrade = livrana::db::upgradeSchema(QSqlDatabase::database(connection, false));
    // The connection is closed before the outcome is reported; everything the report needs is held
    // in upgrade.
    livrana::db::closeConnection(connection);
    switch (upgrade.outcome) {
    case Outcome::UpToDate:
        out() << u"O banco de dados já está na versão %1 do esquema.\n"_s.arg(upgrade.to);
        return 0;
    case Outcome::Upgraded:
        out() << u"Banco de dados atualizado da versão %1 para a versão %2 do esquema.\n"_s
                     .arg(upgrade.from)
                     .arg(upgrade.to);
        return 0;
    case Outcome::Newer:
    // A database newer than this program and a failed upgrade both end with upgrade.message on
    // stderr and code 1.
    case Outcome::Failed:
        break;
    }
    err() << upgrade.message << u'\n';
    return 1;
}

int createDatabase(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    QString error;
    QString path;
    if (!livrana::db::createDatabaseInFolder(args.at(0), &error, &path)) {
        err() << error << u'\n';
        return 1;
    }
    out() << u"Banco de dados criado: "_s << path << u'\n';
    return 0;
}

int seedDemo(const QStringList &args)
{
    // args.at(0) is the folder; options start at index 1.
    if (args.isEmpty())
        return usage();
    livrana::db::DemoSize size;
    // Reads the value after the option at i into field, accepting 0 to 100,000,000. A missing or
    // non-numeric value is refused, because it reads as -1 or leaves ok false. On success i moves
    // onto the value so the loop skips it: for seed-demo /data --titles 500, i goes from 1 to 2,
    // and the loop's increment ends it at 3.
    const auto number = [&](qsizetype &i, auto &field) {
        bool ok = false;
        const long long value = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : -1;
        if (!ok || value < 0 || value > 100'000'000)
            return false;
        // Converts to the field's own type, whatever integer type DemoSize gives it.
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        ++i;
        return true;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &option = args.at(i);
        bool ok = false;
        if (option == u"--titles"_s)
            ok = number(i, size.titles);
        else if (option == u"--readers"_s)
            ok = number(i, size.readers);
        else if (option == u"--employees"_s)
            ok = number(i, size.employees);
        else if (option == u"--loans"_s)
            ok = number(i, size.loans);
        else if (option == u"--reservations"_s)
            ok = number(i, size.reservations);
        else if (option == u"--seed"_s)
            ok = number(i, size.seed);
        // An unknown option leaves ok false, as does a bad value, so both print the option and
        // then the usage text.
        if (!ok) {
            err() << u"Opção inválida: "_s << option << u'\n';
            return usage();
        }
    }

    // Every option is checked before the database is opened, so a mistyped command line never
    // touches it.
    const QString connection = openFolderDatabase(args.at(0));
    if (connection.isEmpty())
        return 1;
    int code = 0;
    try {
        QElapsedTimer timer;
        timer.start();
        const auto counts = livrana::db::seedDemo(QSqlDatabase::database(connection, false), size);
        out() << u"Títulos: "_s << counts.titles << u", exemplares: "_s << counts.copies
              << u", leitores: "_s << counts.readers << u", funcionários: "_s << counts.employees
              << u", empréstimos: "_s << counts.loans << u" ("_s << counts.openLoans
              << u" em aberto), renovações: "_s << counts.renewals << u", reservas: "_s
              << counts.reservations << u" em "_s << timer.elapsed() << u" ms\n"_s;
    } catch (const livrana::db::DbError &e) {
        err() << e.message() << u'\n';
        code = 1;
    }
    // Reached on success and after a DbError alike, so the connection is closed in both cases.
    livrana::db::closeConnection(connection);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"livrana-admin"_s);
    // mid(1) drops the program name; takeFirst then leaves only the command's own arguments in
    // args.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    int code = 0;
    if (command == u"create-database"_s)
        code = createDatabase(args);
    else if (command == u"upgrade-database"_s)
        code = upgradeDatabase(args);
    else if (command == u"seed-demo"_s)
        code = seedDemo(args);
    else
        code = usage();
    // Flushed so that all buffered text is written before main returns the code.
    out().flush();
    err().flush();
    return code;
}
