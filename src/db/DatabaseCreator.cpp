/*
 * Creates a new Firebird database file and installs the schema from the program's resources.
 * createEmptyDatabase issues CREATE DATABASE through the client API, and a second attach stores a
 * larger page cache in the header. createDatabase then opens a Qt connection, runs each schema
 * statement in its own transaction, and either upgrades to a version through upgradeSchema or, for
 * the old unversioned levels, only adds list support. A file made through the embedded engine is
 * deleted when a later step fails. ensureListSupport adds its objects one statement at a time and
 * judges success by counting them afterwards.
 */
#include "DatabaseCreator.h"

#include "DbError.h"
#include "SchemaSteps.h"
#include "Sql.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <ibase.h>

using namespace Qt::StringLiterals;

// The schema is a resource of a static library: it has to be registered by hand.
static void registerSchemaResource()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, hence this global helper.
    Q_INIT_RESOURCE(schema);
}

namespace livrana::db {

namespace {

constexpr quint32 kPageBuffers = 8192; // 64 MB with 8 KB pages

QString quoted(const QString &text)
{
    QString doubled = text;
    // Doubling quotes keeps the text a single SQL literal: O'Brien becomes 'O''Brien'.
    doubled.replace(u"'"_s, u"''"_s);
    return u'\'' + doubled + u'\'';
}

QString statusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    // Each fb_interpret call writes one message and advances the vector, so the loop collects the
    // messages as separate lines until none are left.
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty())
            text += u'\n';
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

// A larger page cache kept in the database header: every connection to the
// file uses it (the engine's default of 2,048 pages is small for a catalogue).
bool setPageBuffers(const QString &location, const ConnectionTarget &target, QString *error)
{
    QByteArray dpb;
    // The parameter buffer is a version byte followed by items, each a tag, a one-byte length and
    // the value.
    dpb.append(char(isc_dpb_version1));
    const auto addText = [&dpb](char item, const QByteArray &text) {
        dpb.append(item);
        dpb.append(char(text.size()));
        dpb.append(text);
    };
    addText(char(isc_dpb_user_name), target.user.toUtf8());
    addText(char(isc_dpb_password), target.password.toUtf8());
    dpb.append(char(isc_dpb_set_page_buffers));
    dpb.append(char(4));
    const quint32 buffers = kPageBuffers;
    // Least significant byte first: 8192 is 0x2000, sent as 00 20 00 00.
    for (int i = 0; i < 4; ++i)
        dpb.append(char((buffers >> (8 * i)) & 0xFF));

    const QByteArray path = location.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    // Attaching with this buffer stores the value in the header; the handle is detached at once.
    if (isc_attach_database(status, short(path.size()), path.constData(), &db, short(dpb.size()),
            dpb.constData())) {
        *error = statusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool createEmptyDatabase(const ConnectionTarget &target, QString *error)
{
    // A server gives "server:path" for a remote create; an empty server gives the bare path,
    // opened by the embedded engine.
    const QString location = target.server.isEmpty() ? target.databasePath
                                                     : target.server + u':' + target.databasePath;
    const QByteArray sql = (u"CREATE DATABASE "_s + quoted(location) + u" USER "_s
        + quoted(target.user) + u" PASSWORD "_s + quoted(target.password)
        + u" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8"_s)
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs with empty handles in SQL dialect 3; on success db holds the attachment
    // it made, which is detached before the page buffers are set.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
        *error = statusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return setPageBuffers(location, target, error);
}

void dropDatabaseFile(const ConnectionTarget &target)
{
    // Only a local file can be removed; on a server the file is left where it is.
    if (target.server.isEmpty())
        QFile::remove(target.databasePath);
}

} // namespace

QString resourceScript(const QString &path)
{
    registerSchemaResource();
    QFile file(path);
    // An unreadable resource gives an empty script rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString schemaScript()
{
    return resourceScript(u":/livrana/schema.sql"_s);
}

QString listSupportScript()
{
    return resourceScript(u":/livrana/list_support.sql"_s);
}

bool hasListSupport(const QSqlDatabase &db)
{
    // Every object of the script, the triggers active: a log missing one of
    // its triggers would leave the lists blind to that register's changes.
    Transaction transaction(db);
    // The expected total is 6: the table, the generator, the procedure and the three triggers,
    // which are counted only while active.
    const int present = scalar(db,
        u"select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'REG_ALTERACOES')"
        u" + (select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'GEN_REG_ALTERACOES')"
        u" + (select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'P_CHAVES')"
        u" + (select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in"
        u" ('ALUNO_ALTERACOES', 'FUNCIONARIOS_ALTERACOES', 'BIBL_LIVROS_ALTERACOES')"
        u" and coalesce(RDB$TRIGGER_INACTIVE, 0) = 0)"
        u" from RDB$DATABASE"_s)
                            .toInt();
    transaction.commit();
    return present == 6;
}

bool ensureListSupport(const QSqlDatabase &db, QString *error)
{
    QString lastError;
    try {
        if (!hasListSupport(db)) {
            // Each object on its own: those already there (from an earlier
            // attempt cut short, or another workstation's) refuse to be made
            // again, and what counts is that all are there at the end.
            for (const QString &statement : splitSqlScript(listSupportScript())) {
                // Each statement has its own transaction so that one failing, for instance because
                // its object exists, does not undo the others. Only the last message is kept.
                try {
                    Transaction transaction(db);
                    runDirect(db, statement);
                    transaction.commit();
                } catch (const DbError &e) {
                    lastError = e.message();
                }
            }
            // The outcome is judged by the recount, not by the errors: it fails only when an
            // object is still missing.
            if (!hasListSupport(db)) {
                if (error)
                    *error = lastError;
                return false;
            }
        }
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool createDatabase(const ConnectionTarget &target, QString *error, int version)
{
    const QStringList statements = splitSqlScript(schemaScript());
    // A schema that yields no statements stops here, before any file is created.
    if (statements.isEmpty()) {
        *error = u"O esquema do banco de dados não está disponível."_s;
        return false;
    }
    if (!createEmptyDatabase(target, error))
        return false;

    const QString connectionName = u"livrana-create-database"_s;
    QString reason;
    if (!openConnection(connectionName, target, &reason)) {
        *error = reason;
        // The new file is removed when even the connection cannot be opened.
        dropDatabaseFile(target);
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        for (const QString &statement : statements) {
            try {
                Transaction transaction(db);
                runDirect(db, statement);
                transaction.commit();
            } catch (const DbError &e) {
                *error = e.message() + u"\n"_s + statement.left(200);
                ok = false;
                break;
            }
        }
        // Versions 0 to 2 are built as the old programs built them: only version 2 also gets list
        // support. A negative version means every known step; a version above 2 is passed to
        // upgradeSchema as the target.
        if (ok && version >= 0 && version <= kLastUnversionedStep) {
            // As the programs made it before the steps were recorded.
            if (version >= 2)
                ok = ensureListSupport(db, error);
        } else if (ok) {
            const SchemaUpgrade upgrade
                = upgradeSchema(db, version < 0 ? programSchemaVersion() : version);
            ok = upgrade.outcome != SchemaUpgrade::Outcome::Failed;
            if (!ok)
                *error = upgrade.message;
        }
    }
    // The connection is closed before the file is dropped, so the file is no longer held open.
    closeConnection(connectionName);
    if (!ok)
        dropDatabaseFile(target);
    return ok;
}

bool createDatabaseInFolder(const QString &folder, QString *error, QString *createdPath)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        *error = u"A pasta %1 não existe."_s.arg(folder);
        return false;
    }
    {
        // The probe file is removed when it goes out of scope at the end of this block.
        QTemporaryFile probe(QDir(folder).filePath(u".livrana-write-test-XXXXXX"_s));
        if (!probe.open()) {
            *error = u"A pasta %1 não pode ser gravada."_s.arg(folder);
            return false;
        }
    }
    // The absolute folder is used, so createdPath reports the full location.
    const QString path
        = QDir(folderInfo.absoluteFilePath()).filePath(QString::fromLatin1(kDatabaseFileName));
    if (QFileInfo::exists(path)) {
        *error = u"O arquivo %1 já existe; nada foi alterado."_s.arg(path);
        return false;
    }
    // An empty server means the embedded engine opens the file directly.
    if (!createDatabase(targetFor(QString(), path), error))
        return false;
    if (createdPath)
        *createdPath = path;
    return true;
}

} // namespace livrana::db
