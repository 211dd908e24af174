/*
 * Runs the admin tool built at LIVRANA_ADMIN as a child process and checks its exit codes and its
 * messages on standard output and standard error. Exit code 0 means the database was created, 1
 * means a folder or file cannot be used, and 2 means a malformed command line. A created database
 * is opened through the db layer to read its company row. A second create must leave the file's
 * bytes unchanged.
 */
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {
// Exit code and both output streams of one run. The code stays -1 when the tool did not exit
// normally, so a crash never passes as exit code 0.
struct Result
{
    int code = -1;
    QString out;
    QString err;
};

Result admin(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(LIVRANA_ADMIN), arguments);
    // Waits at most two minutes for the tool to finish.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}
} // namespace

class TstAdminTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsADatabaseOnceAndRefusesToOverwrite()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + u"/Livrana.gdb"_s;
        // The tool is given the folder, not the file; the expected message shows that it writes
        // Livrana.gdb inside that folder.
        const Result created = admin({u"create-database"_s, dir.path()});
        QCOMPARE(created.code, 0);
        QCOMPARE(created.out.trimmed(), u"Banco de dados criado: "_s + path);
        {
            // Connection, handle and transaction live in their own scope, so they are gone before
            // closeConnection drops the named connection.
            QVERIFY(db::openConnection(u"created"_s, db::targetFor(QString(), path)));
            QSqlDatabase db = QSqlDatabase::database(u"created"_s, false);
            db::Transaction t(db);
            QCOMPARE(
                db::scalar(db, u"select FANTASIA from EMPRESAS where COD_EMPRESA=1"_s).toString(),
                u"Biblioteca Zelora"_s);
        }
        db::closeConnection(u"created"_s);

        // The whole file is read before and after the refused second run; equal bytes show that
        // nothing was written.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const Result again = admin({u"create-database"_s, dir.path()});
        QCOMPARE(again.code, 1);
        QCOMPARE(again.err.trimmed(), u"O arquivo "_s + path + u" já existe; nada foi alterado."_s);
        const QByteArray after = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(before == after);
    }

    void refusesFoldersItCannotUse()
    {
        QTemporaryDir dir;
        const Result missing = admin({u"create-database"_s, dir.path() + u"/nada"_s});
        QCOMPARE(missing.code, 1);
        QCOMPARE(missing.err.trimmed(), u"A pasta "_s + dir.path() + u"/nada não existe."_s);

        const Result usage = admin({u"create-database"_s});
        QCOMPARE(usage.code, 2);
        QVERIFY(usage.err.startsWith(u"Uso:"_s));
        // An unknown command is a usage error too, with exit code 2.
        QCOMPARE(admin({u"apaga-tudo"_s}).code, 2);

        // Root ignores folder permissions, so the read-only case cannot be provoked as root and is
        // skipped.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        // The owner may list and enter the folder but not write to it. Write permission comes back
        // before any check, so a failing comparison does not leave the folder read-only.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const Result readOnly = admin({u"create-database"_s, dir.path()});
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readOnly.code, 1);
        QCOMPARE(readOnly.err.trimmed(), u"A pasta "_s + dir.path() + u" não pode ser gravada."_s);
    }
};

QTEST_GUILESS_MAIN(TstAdminTool)
#include "tst_admin_tool.moc"
