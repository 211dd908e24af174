/*
 * Runs the db layer's statement helpers against a fresh TestDatabase in each test: bound
 * parameters, the Transaction guard with commit, rollback on destruction and nesting, keys from
 * insertReturning and nextKey, identifier checks, server text carried by DbError, and what a
 * second connection sees. The helpers count and insertAuthor wrap those same calls. So each test
 * is a series of inserts inside guards, followed by row counts that show which work survived.
 */
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using livrana::test::TestDatabase;

namespace {
// Opens its own guard so it works with or without an enclosing one, and never commits it because
// it only reads. The table name is joined into the text, not bound, so only fixed names are
// passed.
qint64 count(const QSqlDatabase &db, const QString &table)
{
    db::Transaction t(db);
    return db::scalar(db, u"select count(*) from "_s + table).toLongLong();
}

// Code and name are both bound, so quotes and percent signs reach the column as typed. A code of 0
// still gives distinct keys: the four rows inserted with 0 in the first test all remain.
void insertAuthor(const QSqlDatabase &db, const QVariant &code, const QString &name)
{
    db::run(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (:COD, :NOME)"_s,
        {{u"COD"_s, code}, {u"NOME"_s, name}});
}
} // namespace

class TstStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotesAndPercentAreJustText()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        insertAuthor(db, 0, u"D'ÁVILA"_s);
        insertAuthor(db, 0, u"O'Neil 100%"_s);
        insertAuthor(db, 0, u"Mariana"_s);
        insertAuthor(db, 0, u"ANA PAULA"_s);
        const QString search
            = u"select NOM_AUTOR from AUTORES where upper(NOM_AUTOR) like upper(:T) "
              u"order by NOM_AUTOR"_s;
        // Wraps the typed text in percent signs so like matches anywhere in the name. For example,
        // ana becomes %ana%, which after upper matches ANA PAULA and Mariana, returned in name
        // order.
        auto names = [&](const QString &typed) {
            QStringList found;
            QSqlQuery q = db::run(db, search, {{u"T"_s, u"%"_s + typed + u"%"_s}});
            while (q.next())
                found << q.value(0).toString();
            return found;
        };
        // Accented letters are upper-cased by the database on both sides.
        QCOMPARE(names(u"ávila"_s), QStringList {u"D'ÁVILA"_s});
        QCOMPARE(names(u"o'neil"_s), QStringList {u"O'Neil 100%"_s});
        QCOMPARE(names(u"ana"_s), (QStringList {u"ANA PAULA"_s, u"Mariana"_s}));
        // Text shaped like a second statement is only a pattern here: it matches no name, and the
        // count of 4 below shows nothing was deleted.
        QCOMPARE(names(u"'; delete from AUTORES; --"_s), QStringList());
        t.commit();
        QCOMPARE(count(db, u"AUTORES"_s), 4);
    }

    void transactionGuardCommitsOrRollsBackTheWholeOperation()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        {
            db::Transaction t(db);
            insertAuthor(db, 0, u"Primeiro"_s);
            // No commit: the destructor rolls back.
        }
        QCOMPARE(count(db, u"AUTORES"_s), 0);

        // The second insert of code 10 breaks the primary key and throws from run, so commit is
        // never reached. Leaving the try block destroys the guard, which undoes the first insert
        // as well, and the count stays 0.
        try {
            db::Transaction t(db);
            insertAuthor(db, 10, u"Segundo"_s);
            insertAuthor(db, 10, u"Repetido"_s); // the key is taken
            t.commit();
            QFAIL("a duplicate key must be refused");
        } catch (const db::DbError &e) {
            QVERIFY(e.message().contains(u"PK_AUTORES"_s));
        }
        QCOMPARE(count(db, u"AUTORES"_s), 0);

        {
            db::Transaction t(db);
            insertAuthor(db, 0, u"Terceiro"_s);
            t.commit();
        }
        QCOMPARE(count(db, u"AUTORES"_s), 1);
    }

    // A guard opened while another is open on the same connection joins it, and an inner commit
    // only ends its part. An inner guard destroyed without commit makes the outer commit throw
    // DbError. That also discards the outer guard's own insert, so only the row from the first
    // block is counted.
    void innerGuardJoinsAndItsRollbackDoomsTheOperation()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        {
            db::Transaction outer(db);
            QVERIFY(outer.isOuter());
            {
                db::Transaction inner(db);
                QVERIFY(!inner.isOuter());
                insertAuthor(db, 0, u"Dentro"_s);
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(count(db, u"AUTORES"_s), 1);

        db::Transaction outer(db);
        insertAuthor(db, 0, u"Fora"_s);
        {
            db::Transaction inner(db);
            insertAuthor(db, 0, u"Falhou"_s);
        } // rolled back
        QVERIFY_THROWS_EXCEPTION(db::DbError, outer.commit());
        QCOMPARE(count(db, u"AUTORES"_s), 1);
    }

    // An explicit 0 and an omitted code both get their key from the database: 1, then 2, in an
    // empty table.
    void insertReturningGivesTheAssignedKey()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        const qint64 first = db::insertReturning(db,
            u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (0, :N) returning COD_AUTOR"_s,
            {{u"N"_s, u"Machado de Assis"_s}});
        const qint64 second = db::insertReturning(db,
            u"insert into AUTORES (NOM_AUTOR) values (:N) returning COD_AUTOR"_s,
            {{u"N"_s, u"Clarice Lispector"_s}});
        t.commit();
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
    }

    // Gives one above the highest stored value, or 1 when the table is empty. After codes 3 and 9
    // it is 10, so the gap below 9 is not reused.
    void nextKeyProposesHighestPlusOne()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        QCOMPARE(db::nextKey(db, u"COD_ALUNO"_s, u"ALUNO"_s), 1);
        for (int code : {3, 9})
            db::run(
                db, u"insert into ALUNO (COD_ALUNO, NOME) values (:C, 'X')"_s, {{u"C"_s, code}});
        QCOMPARE(db::nextKey(db, u"COD_ALUNO"_s, u"ALUNO"_s), 10);
        QCOMPARE(db::nextKey(db, u"MATRICULA"_s, u"FUNCIONARIOS"_s), 1);
    }

    // Names of sequence, table and column cannot be bound, so they are checked before entering the
    // text. A name with a semicolon and a blank, or one starting with a digit, is refused with
    // DbError.
    void identifiersAreCheckedBeforeTheyReachTheStatement()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, db::alignSequence(db, u"GEN_LIVROS"_s, u"COD_LIVRO"_s, u"X; drop"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::nextKey(db, u"1X"_s, u"ALUNO"_s));
    }

    void serverMessageReachesTheCaller()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        try {
            // Twenty-one characters are expected to exceed the width of IDIOMA. The server's own
            // wording, containing truncation in any case, must reach the caller, and the message
            // is printed if it does not.
            db::run(db, u"insert into IDIOMAS (COD_IDIOMA, IDIOMA) values (0, :N)"_s,
                {{u"N"_s, QString(21, u'x')}});
            QFAIL("a text wider than its column must be refused");
        } catch (const db::DbError &e) {
            QVERIFY2(e.message().contains(u"truncation"_s, Qt::CaseInsensitive),
                qPrintable(e.message()));
        }
    }

    void secondWorkstationSeesOnlyCommittedRows()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        {
            const QSqlDatabase other = database.openSecondConnection(u"other"_s);
            {
                db::Transaction t(db);
                insertAuthor(db, 0, u"Cecília Meireles"_s);
                // The second connection does not see the uncommitted row; its count turns to 1
                // only after commit.
                QCOMPARE(count(other, u"AUTORES"_s), 0);
                t.commit();
            }
            QCOMPARE(count(other, u"AUTORES"_s), 1);
        }
        db::closeConnection(u"other"_s);
    }
};

QTEST_GUILESS_MAIN(TstStatements)
#include "tst_statements.moc"
