/*
 * Keeps the ordered list of numbered schema steps and brings a database up to this program's step.
 * upgradeSchema reads the database's version and refuses one made by a newer program. For a
 * database without the ESQUEMA_VERSAO table, it creates the table and records the steps already
 * there. It then applies each missing step in order up to `upTo`, recording each one as soon as it
 * succeeds, so an interrupted upgrade resumes at the first unrecorded step. Script steps run
 * statement by statement and are judged by a query that checks their objects exist. pruneChangeLog
 * trims the change log on its own.
 */
#include "SchemaSteps.h"

#include "DatabaseCreator.h"
#include "DbError.h"
#include "Sql.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {

struct Step
{
    // The list must be in ascending order: programSchemaVersion takes the last entry, and
    // upgradeSchema skips any step at or below the version already reached.
    int version;
    // Applies the step; false with the server's message when it could not.
    std::function<bool(const QSqlDatabase &db, QString *error)> apply;
};

QString stepScript(const QString &name)
{
    return resourceScript(u":/livrana/steps/"_s + name);
}

// A step from a script: each statement on its own (one already there from an
// attempt cut short, or from another workstation's, fails and is passed
// over), and then `present` (a query giving 1 when the step's objects are all
// there) decides.
bool applyScript(
    const QSqlDatabase &db, const QString &name, const QString &present, QString *error)
{
    // Only the last failing statement's message survives; it is shown when the check query finds
    // the step incomplete.
    QString lastError;
    for (const QString &statement : splitSqlScript(stepScript(name))) {
        try {
            // Each statement gets its own transaction, so one that fails because its object
            // already exists does not undo the statements before it.
            Transaction transaction(db);
            runDirect(db, statement);
            transaction.commit();
        } catch (const DbError &e) {
            lastError = e.message();
        }
    }
    Transaction transaction(db);
    // If the check query returns no row, the value converts to 0 and the step counts as
    // incomplete.
    const bool complete = scalar(db, present).toInt() == 1;
    transaction.commit();
    if (!complete && error)
        *error = lastError.isEmpty() ? u"o passo %1 ficou incompleto."_s.arg(name) : lastError;
    return complete;
}

const std::vector<Step> &steps()
{
    static const std::vector<Step> list = {
        // 1: the schema of schema.sql, installed when a database is created.
        {1, [](const QSqlDatabase &, QString *) { return true; }},
        // 2: the change log of the large registers and P_CHAVES.
        {2, [](const QSqlDatabase &db, QString *error) { return ensureListSupport(db, error); }},
        // 3: each change-log row records the transaction that wrote it.
        {3,
            [](const QSqlDatabase &db, QString *error) {
                // The check gives 1 only when the TRANSACAO column exists, both indexes exist, and
                // all three change-log triggers have source that mentions CURRENT_TRANSACTION.
                return applyScript(db, u"change_log_transactions.sql"_s,
                    u"select iif((select count(*) from RDB$RELATION_FIELDS"
                    u"  where RDB$RELATION_NAME = 'REG_ALTERACOES' and RDB$FIELD_NAME = "
                    u"'TRANSACAO') = 1"
                    u" and (select count(*) from RDB$INDICES where RDB$INDEX_NAME in"
                    u"  ('IX_REG_ALTERACOES_TRANSACAO', 'IX_REG_ALTERACOES_ID_DESC')) = 2"
                    u" and (select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in"
                    u"  ('ALUNO_ALTERACOES', 'FUNCIONARIOS_ALTERACOES', 'BIBL_LIVROS_ALTERACOES')"
                    u"  and RDB$TRIGGER_SOURCE containing 'CURRENT_TRANSACTION') = 3, 1, 0)"
                    u" from RDB$DATABASE"_s,
                    error);
            }},
        // 4: the index the loan lists open on (open loans of a period).
        {4,
            [](const QSqlDatabase &db, QString *error) {
                return applyScript(db, u"loan_list_indexes.sql"_s,
                    u"select iif(exists(select 1 from RDB$INDICES"
                    u"  where RDB$INDEX_NAME = 'IX_LOCACOES_DEVOLVIDO_DATA'), 1, 0)"
                    u" from RDB$DATABASE"_s,
                    error);
            }},
        // 5: the change log follows the reservations too.
        {5,
            [](const QSqlDatabase &db, QString *error) {
                return applyScript(db, u"reservation_change_log.sql"_s,
                    u"select iif(exists(select 1 from RDB$TRIGGERS"
                    u"  where RDB$TRIGGER_NAME = 'RESERVA_ALTERACOES'), 1, 0)"
                    u" from RDB$DATABASE"_s,
                    error);
            }},
    };
    return list;
}

bool hasVersionTable(const QSqlDatabase &db)
{
    Transaction transaction(db);
    const bool present
        = exists(db, u"select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'ESQUEMA_VERSAO'"_s);
    transaction.commit();
    return present;
}

void createVersionTable(const QSqlDatabase &db)
{
    Transaction transaction(db);
    runDirect(db,
        u"CREATE TABLE ESQUEMA_VERSAO ("
        u" VERSAO INTEGER NOT NULL,"
        u" APLICADA TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"
        u" CONSTRAINT PK_ESQUEMA_VERSAO PRIMARY KEY (VERSAO))"_s);
    transaction.commit();
}

void recordStep(const QSqlDatabase &db, int version)
{
    // Two workstations upgrading at once record the same step once.
    Transaction transaction(db);
    run(db, u"update or insert into ESQUEMA_VERSAO (VERSAO) values (:VERSAO) matching (VERSAO)"_s,
        {{u"VERSAO"_s, version}});
    transaction.commit();
}

} // namespace

int programSchemaVersion()
{
    // The last entry is the highest step, given the ascending order.
    return steps().back().version;
}

int databaseSchemaVersion(const QSqlDatabase &db)
{
    if (hasVersionTable(db)) {
        Transaction transaction(db);
        const QVariant version = scalar(db, u"select max(VERSAO) from ESQUEMA_VERSAO"_s);
        transaction.commit();
        if (!version.isNull())
            return version.toInt();
    }
    // Used when there is no version table or it has no rows. Example: a pre-versioning database
    // with the lists' change log reports 2.
    return hasListSupport(db) ? 2 : 1;
}

QString newerDatabaseMessage(int databaseVersion, int programVersion)
{
    return u"Este banco de dados foi atualizado por uma versão mais nova do programa "
           u"(esquema %1; este programa conhece até o esquema %2).\n"
           u"Atualize o programa nesta estação antes de continuar usando-o."_s.arg(databaseVersion)
               .arg(programVersion);
}

SchemaUpgrade upgradeSchema(const QSqlDatabase &db, int upTo)
{
    SchemaUpgrade result;
    try {
        result.from = databaseSchemaVersion(db);
        result.to = result.from;
        const int program = programSchemaVersion();
        // A newer database is left untouched; even the version table is not created.
        if (result.from > program) {
            result.outcome = SchemaUpgrade::Outcome::Newer;
            result.message = newerDatabaseMessage(result.from, program);
            return result;
        }
        const bool versioned = hasVersionTable(db);
        // Both conditions are needed because a database already at `upTo` but without
        // ESQUEMA_VERSAO still needs the table. Example: from=2, upTo=5, unversioned → the table
        // is created, steps 1 and 2 are recorded, and steps 3 to 5 are applied.
        if (result.from >= upTo && versioned) {
            result.outcome = SchemaUpgrade::Outcome::UpToDate;
            return result;
        }
        if (!versioned) {
            createVersionTable(db);
            // The steps the database already had before versions were kept.
            for (int version = 1; version <= result.from; ++version)
                recordStep(db, version);
        }
        for (const Step &step : steps()) {
            // Skips steps already present and any beyond `upTo`.
            if (step.version <= result.to || step.version > upTo)
                continue;
            QString error;
            // The loop stops at the first failing step. Earlier steps stay recorded, and result.to
            // names the last completed one.
            if (!step.apply(db, &error)) {
                result.outcome = SchemaUpgrade::Outcome::Failed;
                result.message = u"Não foi possível atualizar o banco de dados para a versão %1 do "
                                 u"esquema: %2"_s.arg(step.version)
                                     .arg(error);
                return result;
            }
            // Recording right after each step means a crash between steps loses at most the step
            // in progress.
            recordStep(db, step.version);
            result.to = step.version;
        }
        // An unversioned database that needed no steps still reports UpToDate, although the
        // version table was created.
        result.outcome = result.to == result.from ? SchemaUpgrade::Outcome::UpToDate
                                                  : SchemaUpgrade::Outcome::Upgraded;
    } catch (const DbError &e) {
        // A DbError from reading versions, creating the table or recording a step ends here; `to`
        // keeps the last step reached.
        result.outcome = SchemaUpgrade::Outcome::Failed;
        result.message = u"Não foi possível atualizar o banco de dados: %1"_s.arg(e.message());
    }
    return result;
}

void pruneChangeLog(const QSqlDatabase &db)
{
    try {
        Transaction transaction(db);
        // The week is measured against the server's current timestamp.
        run(db,
            u"delete from REG_ALTERACOES where MOMENTO < dateadd(-7 day to current_timestamp)"_s);
        transaction.commit();
    } catch (const DbError &) {
        // Another workstation may be clearing the same rows; they go next time.
    }
}

} // namespace livrana::db
