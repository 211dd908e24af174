/*
 * Checks how the schema version of a database is recorded and raised. makeDatabase builds a
 * database file as a chosen schema version would have made it. The tests then upgrade it in one of
 * two ways: by running the admin tool at LIVRANA_ADMIN on its folder, or through connectAtStartup
 * with a Livrana.ini in a temporary home. recordedSteps compares the rows of ESQUEMA_VERSAO with
 * 1..programSchemaVersion(). The helpers share the one connection name kConnection, and it is
 * closed before the admin process opens the same file.
 */
#include "db/Configuration.h"
#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaSteps.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// The one connection name used by open, setRecordedVersion and cleanup, so closing it by name ends
// whatever the last helper opened.
const QString kConnection = u"upgrade-check"_s;

struct Result
{
    // Stays -1 when the tool did not exit normally, so a crash can never pass as exit code 0.
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool synchronously with a two-minute wait. Output and error are trimmed, so the tests
// can compare them with exact messages regardless of trailing newlines.
Result admin(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(LIVRANA_ADMIN), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// A database in `dir` as the program of schema `version` made it (versions
// up to 2 recorded nothing).
QString makeDatabase(const QTemporaryDir &dir, int version)
{
    // The tests give the admin tool only dir.path(), so the database has to carry this file name
    // inside that folder.
    const QString path = dir.filePath(u"Livrana.gdb"_s);
    QString error;
    // The tests pass -1 for a database the current program makes, and expect it to report
    // programSchemaVersion(). qFatal stops the whole run, because nothing can be checked without
    // the file.
    if (!db::createDatabase(db::targetFor(QString(), path), &error, version))
        qFatal("%s", qPrintable(error));
    return path;
}

QSqlDatabase open(const QString &path)
{
    if (!db::openConnection(kConnection, db::targetFor(QString(), path)))
        qFatal("could not open %s", qPrintable(path));
    // Passing false returns the handle opened above without trying to open it a second time.
    return QSqlDatabase::database(kConnection, false);
}

bool hasVersionTable(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // Reads the Firebird catalogue only, so the transaction is never committed.
    return db::exists(
        db, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'ESQUEMA_VERSAO'"_s);
}

QList<int> recordedSteps(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // Ascending order lets the result equal allSteps() exactly as a list.
    QSqlQuery query = db::run(db, u"select VERSAO from ESQUEMA_VERSAO order by VERSAO"_s);
    QList<int> steps;
    while (query.next())
        steps << query.value(0).toInt();
    return steps;
}

QList<int> allSteps()
{
    // For a program schema version of 4 this gives {1, 2, 3, 4}.
    QList<int> steps;
    for (int version = 1; version <= db::programSchemaVersion(); ++version)
        steps << version;
    return steps;
}

void setRecordedVersion(const QString &path, int version)
{
    {
        // The inner scope drops the handle before the connection is closed by name below, which
        // the admin tool later needs.
        const QSqlDatabase db = open(path);
        db::Transaction transaction(db);
        db::run(db, u"insert into ESQUEMA_VERSAO (VERSAO) values (:V)"_s, {{u"V"_s, version}});
        transaction.commit();
    }
    db::closeConnection(kConnection);
}

} // namespace

class TstSchemaUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test, including one that a failed QCOMPARE ended while a connection was
    // still open.
    void cleanup() { db::closeConnection(kConnection); }

    void newDatabasesRecordEveryStep()
    {
        QTemporaryDir dir;
        QSqlDatabase db = open(makeDatabase(dir, -1));
        QCOMPARE(db::databaseSchemaVersion(db), db::programSchemaVersion());
        QCOMPARE(recordedSteps(db), allSteps());
        QVERIFY(db::hasListSupport(db));
        // A database that is already current must be a no-op for the upgrade.
        QCOMPARE(db::upgradeSchema(db).outcome, db::SchemaUpgrade::Outcome::UpToDate);
    }

    // Databases made before the steps were recorded: with the lists' change log
    // (the previous release) and without it (the first one).
    void adminToolUpgradesAnOlderDatabase_data()
    {
        QTest::addColumn<int>("made");
        QTest::newRow("with the change log, no versions") << 2;
        QTest::newRow("first schema only") << 1;
    }
    void adminToolUpgradesAnOlderDatabase()
    {
        QFETCH(int, made);
        QTemporaryDir dir;
        // First confirms the starting point: no version table, a version deduced as `made`, and
        // list support only from version 2.
        const QString path = makeDatabase(dir, made);
        {
            const QSqlDatabase db = open(path);
            QVERIFY(!hasVersionTable(db));
            QCOMPARE(db::databaseSchemaVersion(db), made);
            QCOMPARE(db::hasListSupport(db), made >= 2);
        }
        db::closeConnection(kConnection);

        const Result upgraded = admin({u"upgrade-database"_s, dir.path()});
        QCOMPARE(upgraded.err, QString());
        QCOMPARE(upgraded.code, 0);
        const QString upToDate = u"O banco de dados já está na versão %1 do esquema."_s.arg(
            db::programSchemaVersion());
        // For made = 1 and a program at schema 4, the expected line names versions 1 and 4. When
        // made already equals the program's version, only the up-to-date line is expected.
        QCOMPARE(upgraded.out,
            made < db::programSchemaVersion()
                ? u"Banco de dados atualizado da versão %1 para a versão %2 do esquema."_s.arg(made)
                      .arg(db::programSchemaVersion())
                : upToDate);
        {
            QSqlDatabase db = open(path);
            // Every step is recorded even though the old database recorded none.
            QCOMPARE(recordedSteps(db), allSteps());
            QVERIFY(db::hasListSupport(db));
            // The data of the older database is still there.
            db::Transaction transaction(db);
            QCOMPARE(
                db::scalar(db, u"select FANTASIA from EMPRESAS where COD_EMPRESA=1"_s).toString(),
                u"Biblioteca Zelora"_s);
            transaction.commit();
        }
        db::closeConnection(kConnection);

        // A second run must change nothing and say the database is current.
        const Result again = admin({u"upgrade-database"_s, dir.path()});
        QCOMPARE(again.code, 0);
        QCOMPARE(again.out, upToDate);
    }

    void programUpgradesWhenItConnects()
    {
        QTemporaryDir dir;
        makeDatabase(dir, 2);
        QTemporaryDir home;
        QFile ini(home.filePath(u"Livrana.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The ini names the database folder with its trailing slash, as connectAtStartup expects
        // to read it.
        ini.write(db::configFileText(QString(), dir.path() + u'/'));
        ini.close();

        const db::StartupState state
            = db::connectAtStartup(home.path() + u'/', {home.path() + u'/'}, kConnection);
        QVERIFY(state.connected);
        // An upgrade from version 2 at startup must give the operator no notice at all.
        QCOMPARE(state.notices.size(), 0);
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        QCOMPARE(recordedSteps(db), allSteps());
    }

    void aNewerDatabaseIsLeftAsItIsAndSaidSo()
    {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir, -1);
        const int newer = db::programSchemaVersion() + 1;
        // This closes kConnection itself, so the admin tool below finds the file free.
        setRecordedVersion(path, newer);
        const QString message
            = u"Este banco de dados foi atualizado por uma versão mais nova do programa "
              u"(esquema %1; este programa conhece até o esquema %2).\n"
              u"Atualize o programa nesta estação antes de continuar usando-o."_s.arg(newer)
                  .arg(db::programSchemaVersion());

        const Result refused = admin({u"upgrade-database"_s, dir.path()});
        // The tool refuses with exit code 1 and the message on standard error, leaving the file
        // untouched.
        QCOMPARE(refused.code, 1);
        QCOMPARE(refused.err, message);

        // The program says so and goes on with the database as it is.
        QTemporaryDir home;
        QFile ini(home.filePath(u"Livrana.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(db::configFileText(QString(), dir.path() + u'/'));
        ini.close();
        const db::StartupState state
            = db::connectAtStartup(home.path() + u'/', {home.path() + u'/'}, kConnection);
        QVERIFY(state.connected);
        // At startup the same text comes back as exactly one Warning, and the connection is kept.
        QCOMPARE(state.notices.size(), 1);
        QCOMPARE(state.notices.first().kind, Problem::Kind::Warning);
        QCOMPARE(state.notices.first().text, message);
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // The newer step is still the last one, so nothing was rewritten or removed.
        QCOMPARE(recordedSteps(db).last(), newer);
    }

    void upgradeOfAFolderWithoutDatabaseFails()
    {
        QTemporaryDir dir;
        const Result missing = admin({u"upgrade-database"_s, dir.path()});
        QCOMPARE(missing.code, 1);
        // Only the start of the error is fixed by the test.
        QVERIFY(missing.err.startsWith(u"Não existe o banco de dados "_s));
    }
};

QTEST_GUILESS_MAIN(TstSchemaUpgrade)
#include "tst_schema_upgrade.moc"
