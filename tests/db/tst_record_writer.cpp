/*
 * Exercises RecordWriter against a fresh TestDatabase in each test. A writer is bound to one table
 * and key column. It either prepares a blank row with a proposed key or loads a stored row, takes
 * values through setValue, and on save inserts or updates that row in a transaction that also runs
 * a caller's callback. Saves are checked against rows changed or deleted through a second
 * workstation: such a save must be refused with a problem text and must write nothing. The helpers
 * at the top each open and commit their own transaction, so every check reads committed data.
 */
#include "TestDatabase.h"
#include "db/DbError.h"
#include "db/RecordWriter.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using db::RecordWriter;
using db::SaveResult;
using Outcome = SaveResult::Outcome;

namespace {

// Commits at once, so the row is visible to the writer's own reads, and to the other workstation's
// connection, before the next step runs.
void exec(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction transaction(db);
    db::run(db, sql, binds);
    transaction.commit();
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction transaction(db);
    const QVariant value = db::scalar(db, sql, binds);
    transaction.commit();
    return value;
}

// Returns an empty QSqlRecord when no row has the code, so comparing against an earlier snapshot
// also covers a deleted row.
QSqlRecord storedReader(const QSqlDatabase &db, int code)
{
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, u"select * from ALUNO where COD_ALUNO = :C"_s, {{u"C"_s, code}});
    const QSqlRecord record = query.next() ? query.record() : QSqlRecord();
    // finish releases the open result set before the commit ends the transaction it belongs to.
    query.finish();
    transaction.commit();
    return record;
}

// ALUNO writer with KeySource::Proposed. As blankRowsAndProposedKeys shows, prepareNew offers 1 on
// an empty table and 8 once key 7 is stored.
RecordWriter readers(const QSqlDatabase &db)
{
    return RecordWriter(db, u"ALUNO"_s, u"COD_ALUNO"_s, RecordWriter::KeySource::Proposed);
}

// Reader 7 has NUM_CHAMADA 14 and RG left null. The load and conflict tests rely on these two
// values.
void addReader7(const QSqlDatabase &db)
{
    exec(db,
        u"insert into ALUNO (COD_ALUNO, NOME, CIDADE, ATIVO, NUM_CHAMADA, DT_CADASTRO) "
        u"values (7, 'Maria da Conceição', 'Itu', 'S', 14, '2023-02-01')"_s);
}

} // namespace

class TstRecordWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new ALUNO row starts with non-null empty text and null numbers and dates. width gives a
    // text column's length limit and 0 for a non-text column, and cut trims text to that limit, so
    // UF keeps two characters of "São Paulo".
    void blankRowsAndProposedKeys()
    {
        test::TestDatabase database;
        RecordWriter reader = readers(database.db());
        reader.prepareNew();
        QVERIFY(reader.isNew());
        QCOMPARE(reader.value(u"COD_ALUNO"_s), QVariant(1));
        QCOMPARE(reader.value(u"NOME"_s), QVariant(u""_s));
        QVERIFY(!reader.value(u"NOME"_s).toString().isNull());
        QVERIFY(reader.value(u"NUM_CHAMADA"_s).isNull());
        QVERIFY(reader.value(u"DT_NASCIM"_s).isNull());
        QCOMPARE(reader.width(u"NOME"_s), 60);
        QCOMPARE(reader.width(u"NUM_CHAMADA"_s), 0);
        QCOMPARE(reader.cut(u"UF"_s, u"São Paulo"_s), u"Sã"_s);

        addReader7(database.db());
        reader.prepareNew();
        // The proposal is recomputed on each prepareNew: with key 7 now stored, the next offer is
        // 8.
        QCOMPARE(reader.value(u"COD_ALUNO"_s), QVariant(8));

        RecordWriter title(
            database.db(), u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, RecordWriter::KeySource::Database);
        title.prepareNew();
        // With KeySource::Database the key stays 0 until the insert, where the server's sequence
        // fills it.
        QCOMPARE(title.value(u"COD_LIVRO"_s), QVariant(0));
    }

    // Column names match regardless of case. Text given for a number column is trimmed and
    // converted, so " 12 " becomes 12. Empty text and an invalid QDate store null. An unknown
    // column is ignored, and its value reads back as an invalid QVariant.
    void valuesTakeTheirColumnsType()
    {
        test::TestDatabase database;
        RecordWriter reader = readers(database.db());
        reader.prepareNew();
        reader.setValue(u"num_chamada"_s, u" 12 "_s);
        QCOMPARE(reader.value(u"NUM_CHAMADA"_s), QVariant(12));
        reader.setValue(u"NUM_CHAMADA"_s, u""_s);
        QVERIFY(reader.value(u"NUM_CHAMADA"_s).isNull());
        reader.setValue(u"DT_NASCIM"_s, QDate());
        QVERIFY(reader.value(u"DT_NASCIM"_s).isNull());
        reader.setValue(u"SEM_TAL_COLUNA"_s, 1);
        QVERIFY(!reader.value(u"SEM_TAL_COLUNA"_s).isValid());
    }

    void insertReadsTheKeyBackAndTheRowBecomesLoaded()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        exec(db, u"insert into BIBL_LIVROS (COD_LIVRO, NOME) values (40, 'Antigo')"_s);
        // gen_id adds its second argument to the sequence, so adding 40 minus the current value
        // leaves it at 40. The insert then draws 41, one past the row already stored with key 40.
        scalar(db, u"select gen_id(GEN_LIVROS, 40 - gen_id(GEN_LIVROS, 0)) from RDB$DATABASE"_s);
        RecordWriter title(db, u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, RecordWriter::KeySource::Database);
        title.prepareNew();
        title.setValue(u"NOME"_s, u"Vidas Secas"_s);
        title.setValue(u"QTD_EXEMPLARES"_s, 2);
        QVariant keySeen;
        // The callback receives the key the insert just produced, before save returns.
        const SaveResult result = title.save([&](const QVariant &key) { keySeen = key; });
        QVERIFY(result.saved());
        QCOMPARE(result.key, QVariant(41));
        QCOMPARE(keySeen, QVariant(41));
        QVERIFY(!title.isNew());
        QCOMPARE(title.loadedKey(), QVariant(41));
        QCOMPARE(title.value(u"COD_LIVRO"_s), QVariant(41));
        // After a save, the stored row becomes the new baseline, so no column counts as changed.
        QVERIFY(title.changedColumns().isEmpty());
        QCOMPARE(scalar(db, u"select NOME from BIBL_LIVROS where COD_LIVRO = 41"_s).toString(),
            u"Vidas Secas"_s);

        // Saved again with one change: an update of that row, no new row.
        title.setValue(u"NOME"_s, u"Vidas Secas (2.ª ed.)"_s);
        QCOMPARE(title.changedColumns(), QStringList {u"NOME"_s});
        QVERIFY(title.save().saved());
        // Two rows remain: the one with key 40, and the one saved twice under key 41.
        QCOMPARE(scalar(db, u"select count(*) from BIBL_LIVROS"_s).toInt(), 2);
        QCOMPARE(scalar(db, u"select NOME from BIBL_LIVROS where COD_LIVRO = 41"_s).toString(),
            u"Vidas Secas (2.ª ed.)"_s);
    }

    void loadRemembersTheRowAndMissingKeysLoadNothing()
    {
        test::TestDatabase database;
        addReader7(database.db());
        RecordWriter reader = readers(database.db());
        // A key with no row returns false.
        QVERIFY(!reader.load(99));
        QVERIFY(reader.load(7));
        QVERIFY(!reader.isNew());
        QCOMPARE(reader.value(u"NOME"_s).toString(), u"Maria da Conceição"_s);
        QCOMPARE(reader.value(u"DT_CADASTRO"_s).toDate(), QDate(2023, 2, 1));
        // A null text and an empty one are no change; a number typed as text is
        // the same number.
        reader.setValue(u"RG"_s, u""_s);
        reader.setValue(u"NUM_CHAMADA"_s, u"14"_s);
        QVERIFY(reader.changedColumns().isEmpty());
        reader.setValue(u"CIDADE"_s, u"Sorocaba"_s);
        QCOMPARE(reader.changedColumns(), QStringList {u"CIDADE"_s});
        // A failed load leaves the current row and its unsaved edits in place, so CIDADE still
        // reads Sorocaba.
        QVERIFY(!reader.load(99));
        QCOMPARE(reader.value(u"CIDADE"_s).toString(), u"Sorocaba"_s);
    }

    // A computed column cannot be written: an update that set every column
    // would fail on it. It is refreshed after each save.
    void onlyTheChangedColumnsAreWritten()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        // NOME_BUSCA is computed by the server from NOME. The writer must leave it out of the
        // insert and the update, yet after each save it reads the server's upper-case result.
        exec(db, u"alter table ALUNO add NOME_BUSCA computed by (upper(NOME))"_s);
        RecordWriter reader = readers(db);
        reader.prepareNew();
        reader.setValue(u"NOME"_s, u"Joaquim D'Ávila"_s);
        QVERIFY(reader.save().saved());
        QCOMPARE(reader.value(u"NOME_BUSCA"_s).toString(), u"JOAQUIM D'ÁVILA"_s);

        reader.setValue(u"NOME"_s, u"Joana D'Ávila"_s);
        QVERIFY(reader.save().saved());
        QCOMPARE(reader.value(u"NOME_BUSCA"_s).toString(), u"JOANA D'ÁVILA"_s);
        reader.setValue(u"CIDADE"_s, u"Itu"_s);
        QVERIFY(reader.save().saved()); // the refreshed value is the one compared
        // Key 1 is the first proposal on the empty table.
        QCOMPARE(storedReader(db, 1).value(u"CIDADE"_s).toString(), u"Itu"_s);
        QCOMPARE(storedReader(db, 1).value(u"NOME"_s).toString(), u"Joana D'Ávila"_s);
    }

    // The rule: a save is refused when any column of the row differs from
    // what was loaded, whichever column this workstation changed.
    void rowChangedOrDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what the other workstation commits
        QTest::addColumn<QString>("here"); // column changed here, empty: none
        QTest::addColumn<int>("outcome");
        const int saved = int(Outcome::Saved);
        const int changed = int(Outcome::ChangedElsewhere);
        const int deleted = int(Outcome::DeletedElsewhere);
        const QString nome = u"update ALUNO set NOME = 'Maria Aparecida' where COD_ALUNO = 7"_s;
        const QString cidade = u"update ALUNO set CIDADE = 'Salto' where COD_ALUNO = 7"_s;
        const QString rg = u"update ALUNO set RG = '123' where COD_ALUNO = 7"_s;
        const QString data = u"update ALUNO set DT_CADASTRO = '2024-01-01' where COD_ALUNO = 7"_s;
        // Rewrites NOME with itself and sets RG to null where it already is null. An update
        // happened, but no value differs, so the save still goes through.
        const QString same = u"update ALUNO set NOME = NOME, RG = null where COD_ALUNO = 7"_s;
        const QString gone = u"delete from ALUNO where COD_ALUNO = 7"_s;
        QTest::newRow("nothing") << QString() << u"NOME"_s << saved;
        QTest::newRow("the same values rewritten") << same << u"NOME"_s << saved;
        QTest::newRow("the same column") << nome << u"NOME"_s << changed;
        QTest::newRow("another column") << cidade << u"NOME"_s << changed;
        QTest::newRow("a null column filled") << rg << u"NOME"_s << changed;
        QTest::newRow("a date") << data << u"NOME"_s << changed;
        // Nothing is set here, yet the save is still refused: the whole row is compared, not only
        // the columns being written.
        QTest::newRow("nothing changed here") << cidade << QString() << changed;
        QTest::newRow("deleted") << gone << u"NOME"_s << deleted;
        QTest::newRow("deleted, nothing changed here") << gone << QString() << deleted;
    }

    void rowChangedOrDeletedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, here);
        QFETCH(int, outcome);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        addReader7(db);
        // The other workstation commits separately from db, so its changes reach the row between
        // this workstation's load and save.
        test::OtherWorkstation other(database);

        RecordWriter reader = readers(db);
        QVERIFY(reader.load(7));
        if (!elsewhere.isEmpty())
            other.commit(elsewhere);
        // Snapshot of the row as the other workstation left it, taken before anything is attempted
        // here.
        const QSqlRecord before = storedReader(db, 7);
        if (!here.isEmpty())
            reader.setValue(here, u"Escrita Aqui"_s);
        bool dependentsRan = false;
        // The callback writes a dependent AUTORES row with key 0, which the sequence fills. It
        // must run only when the record itself is saved.
        const SaveResult result = reader.save([&](const QVariant &) {
            dependentsRan = true;
            exec(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (0, 'junto')"_s);
        });

        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(dependentsRan, result.saved());
        const int rowsWrittenAlong
            = scalar(db, u"select count(*) from AUTORES where NOM_AUTOR = 'junto'"_s).toInt();
        // The dependent row exists only after a successful save, so it is kept or dropped together
        // with the record.
        QCOMPARE(rowsWrittenAlong, result.saved() ? 1 : 0);
        if (result.saved()) {
            QVERIFY(!result.problem);
            if (!here.isEmpty())
                QCOMPARE(storedReader(db, 7).value(here).toString(), u"Escrita Aqui"_s);
            return;
        }
        QVERIFY(result.problem);
        QCOMPARE(result.problem->kind, Problem::Kind::Error);
        QCOMPARE(result.problem->text,
            outcome == int(Outcome::ChangedElsewhere)
                ? u"Este registro foi alterado em outra estação; ele "
                  u"será recarregado."_s
                : u"Este registro foi excluído em outra estação; nada "
                  u"foi gravado."_s);
        // Nothing of this workstation was written: the row is as the other left it.
        QCOMPARE(storedReader(db, 7), before);
        // After a ChangedElsewhere refusal, a fresh load picks up the other workstation's values.
        if (outcome == int(Outcome::ChangedElsewhere)) {
            QVERIFY(reader.load(7));
            QCOMPARE(reader.value(u"NOME"_s), before.value(u"NOME"_s));
            QCOMPARE(reader.value(u"CIDADE"_s), before.value(u"CIDADE"_s));
        }
    }

    // The other workstation commits once the transaction the save runs in has
    // begun: the server's update conflict is the same refusal.
    void changeCommittedWhileTheSaveRuns_data()
    {
        QTest::addColumn<QString>("here");
        QTest::newRow("a change here") << u"NOME"_s;
        QTest::newRow("nothing changed here") << QString();
    }

    void changeCommittedWhileTheSaveRuns()
    {
        QFETCH(QString, here);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        addReader7(db);
        test::OtherWorkstation other(database);
        RecordWriter reader = readers(db);
        QVERIFY(reader.load(7));
        if (!here.isEmpty())
            reader.setValue(here, u"Escrita Aqui"_s);
        {
            // operation is opened first and never committed. The save runs inside it, and once the
            // block ends nothing from this workstation remains, as the stored NOME shows.
            db::Transaction operation(db);
            other.commit(u"update ALUNO set CIDADE = 'Salto' where COD_ALUNO = 7"_s);
            // The outcome is the same whether or not a column was set here.
            QCOMPARE(int(reader.save().outcome), int(Outcome::ChangedElsewhere));
        }
        const QSqlRecord stored = storedReader(db, 7);
        QCOMPARE(stored.value(u"NOME"_s).toString(), u"Maria da Conceição"_s);
        QCOMPARE(stored.value(u"CIDADE"_s).toString(), u"Salto"_s);
    }

    void picturesAreComparedToo()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        // A 5000-byte picture is stored first, so the loaded row carries a large binary value to
        // compare.
        exec(db, u"update EMPRESAS set IMGLOGO = :LOGO where COD_EMPRESA = 1"_s,
            {{u"LOGO"_s, QByteArray(5000, 'a')}});
        test::OtherWorkstation other(database);
        RecordWriter institution(
            db, u"EMPRESAS"_s, u"COD_EMPRESA"_s, RecordWriter::KeySource::Proposed);
        QVERIFY(institution.load(1));
        QCOMPARE(institution.value(u"IMGLOGO"_s).toByteArray(), QByteArray(5000, 'a'));
        institution.setValue(u"FANTASIA"_s, u"Aurora"_s);
        // The picture is unchanged, so the save goes through.
        QVERIFY(institution.save().saved());

        other.commit(u"update EMPRESAS set IMGLOGO = :LOGO where COD_EMPRESA = 1"_s,
            {{u"LOGO"_s, QByteArray(5000, 'b')}});
        institution.setValue(u"FANTASIA"_s, u"Boreal"_s);
        // Only the picture differs from what was loaded, and that alone refuses the save. FANTASIA
        // keeps the earlier Aurora.
        QCOMPARE(int(institution.save().outcome), int(Outcome::ChangedElsewhere));
        QCOMPARE(scalar(db, u"select FANTASIA from EMPRESAS"_s).toString(), u"Aurora"_s);
    }

    void aFailureUndoesTheWholeSave()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        RecordWriter reader = readers(db);
        reader.prepareNew();
        reader.setValue(u"NOME"_s, u"Joaquim Souza"_s);
        // The callback's statement fails on a missing table. The DbError propagates out of save,
        // and the insert made just before it is undone with it.
        QVERIFY_THROWS_EXCEPTION(db::DbError, reader.save([&](const QVariant &) {
            db::run(db, u"insert into SEM_TAL_TABELA values (1)"_s);
        }));
        // The writer is still new after the failure, so a retry inserts again rather than
        // updating.
        QVERIFY(reader.isNew());
        QCOMPARE(scalar(db, u"select count(*) from ALUNO"_s).toInt(), 0);

        // Too long for its column: the server refuses it, nothing is kept.
        reader.setValue(u"UF"_s, u"São Paulo"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, reader.save());
        QCOMPARE(scalar(db, u"select count(*) from ALUNO"_s).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TstRecordWriter)
#include "tst_record_writer.moc"
