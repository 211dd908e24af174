/*
 * Exercises TitleRegistration without a screen, as an import or an internet registration would use
 * it. A RecordWriter comes from newRecord and is wrapped by a TitleRegistration, which is set up
 * by prepareNew for a new title or by record.load for a stored one. Values are then set on the
 * record. check() returns the first Problem, and only when it finds none does it leave the cleaned
 * values in the record; save() then writes the title and its copy rows and returns a SaveResult
 * with an outcome and key. The helpers resolve code-table codes by name and write them into the
 * record.
 */
#include "CatalogueFixture.h"
#include "TestDatabase.h"
#include "collection/Catalogue.h"
#include "collection/TitleRegistration.h"
#include "db/DbError.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using collection::TitleRegistration;
using Outcome = db::SaveResult::Outcome;

namespace {

// Defaults of 0 stand for no code chosen.
struct Codes
{
    qint64 author = 0;
    qint64 literaryClass = 0;
    qint64 publisher = 0;
    qint64 language = 0;
};

// Codes by name, as an import finds them (added to their tables when absent).
Codes codesFor(const QSqlDatabase &db)
{
    using collection::CodeTableKind;
    // The lookups are committed together, so any rows codeForName added are in their tables before
    // the title that refers to them is saved.
    db::Transaction transaction(db);
    Codes codes {collection::codeForName(db, CodeTableKind::Authors, u"Graciliano Ramos"_s),
        collection::codeForName(db, CodeTableKind::LiteraryClasses, u"Romance"_s),
        collection::codeForName(db, CodeTableKind::Publishers, u"Record"_s),
        collection::codeForName(db, CodeTableKind::Languages, u"Português"_s)};
    transaction.commit();
    return codes;
}

// All four code columns are written; confirmationChecksInOrder then overwrites one of them to make
// check fail.
void setCodes(db::RecordWriter &title, const Codes &codes)
{
    title.setValue(u"COD_AUTOR"_s, codes.author);
    title.setValue(u"COD_CLASSLIT"_s, codes.literaryClass);
    title.setValue(u"COD_EDITORA"_s, codes.publisher);
    title.setValue(u"COD_IDIOMA"_s, codes.language);
}

// An empty text means check() found nothing, so comparing with QString() asserts that the title
// passed.
QString textOf(const std::optional<Problem> &problem)
{
    return problem ? problem->text : QString();
}

} // namespace

class TstTitleRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What an import or an internet registration does: plain values, no screen.
    void titleAndCopiesAreSavedWithoutAScreen()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        // The sequence lags behind a stored title: a new title gets the next code.
        test::insertRow(db, u"BIBL_LIVROS"_s, {{u"COD_LIVRO"_s, 40}, {u"NOME"_s, u"Antigo"_s}});
        const Codes codes = codesFor(db);
        db::RecordWriter record = TitleRegistration::newRecord(db);
        // The quote passed here is removed from the title by check.
        TitleRegistration registration(record, u"'"_s);
        registration.prepareNew(QDate(2024, 5, 20));
        // Check trims the leading blanks, drops the double quotes and removes the quote, which
        // gives "Vidas Secas dOuro".
        record.setValue(u"NOME"_s, u"  \"Vidas Secas\" d'Ouro"_s);
        setCodes(record, codes);
        record.setValue(u"DIASDEVOL"_s, 90);
        record.setValue(u"QTD_EXEMPLARES"_s, 3);

        QCOMPARE(textOf(registration.check()), QString());
        QCOMPARE(record.value(u"NOME"_s).toString(), u"Vidas Secas dOuro"_s);
        // The 90 days set above are held to 60 by check.
        QCOMPARE(record.value(u"DIASDEVOL"_s).toInt(), 60);
        const db::SaveResult result = registration.save();
        QVERIFY(result.saved());
        // Stored title 40 lifts the sequence, so the key is 41.
        QCOMPARE(result.key.toInt(), 41);

        const QSqlRecord saved = test::storedTitle(db, 41);
        QCOMPARE(saved.value(u"NOME"_s).toString(), u"Vidas Secas dOuro"_s);
        QCOMPARE(saved.value(u"AUTOR"_s).toString(), u"Graciliano Ramos"_s);
        QCOMPARE(saved.value(u"GENERO"_s).toString(), u"Romance"_s);
        QCOMPARE(saved.value(u"EDITORA"_s).toString(), u"Record"_s);
        QCOMPARE(saved.value(u"IDIOMA"_s).toString(), u"Português"_s);
        QCOMPARE(saved.value(u"ATIVO"_s).toString(), u"S"_s);
        QCOMPARE(saved.value(u"DT_AQUISICAO"_s).toDate(), QDate(2024, 5, 20));
        QCOMPARE(test::copiesOf(db, 41), (QList<int> {1, 2, 3}));
    }

    // The unset column is set to 0, or to the number after '=' when there is one, so 999, a code
    // missing from its table, is reported like an empty one. In the first row the cleaned title is
    // five characters, and it is reported before the author that row also leaves unset.
    void confirmationChecksInOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("unset"); // the code column left 0, or one not in its table
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("title of 5 after cleaning")
            << u" \"Abcde\""_s << u"COD_AUTOR"_s
            << u"Nome não informado, deve ter no minimo 6 caracteres !!!"_s << u"NOME"_s;
        QTest::newRow("author") << u"Abcdef"_s << u"COD_AUTOR"_s << u"Autor não informado !!!"_s
                                << u"COD_AUTOR"_s;
        QTest::newRow("class") << u"Abcdef"_s << u"COD_CLASSLIT"_s
                               << u"Class.Literária não informada !!!"_s << u"COD_CLASSLIT"_s;
        QTest::newRow("publisher") << u"Abcdef"_s << u"COD_EDITORA"_s
                                   << u"Editora não informada !!!"_s << u"COD_EDITORA"_s;
        QTest::newRow("language") << u"Abcdef"_s << u"COD_IDIOMA"_s << u"Idioma não informado !!!"_s
                                  << u"COD_IDIOMA"_s;
        QTest::newRow("an author code not in its table")
            << u"Abcdef"_s << u"COD_AUTOR=999"_s << u"Autor não informado !!!"_s << u"COD_AUTOR"_s;
    }

    void confirmationChecksInOrder()
    {
        QFETCH(QString, title);
        QFETCH(QString, unset);
        QFETCH(QString, message);
        QFETCH(QString, field);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        db::RecordWriter record = TitleRegistration::newRecord(db);
        TitleRegistration registration(record, QString());
        registration.prepareNew(QDate(2024, 5, 20));
        setCodes(record, codesFor(db));
        record.setValue(u"NOME"_s, title);
        const QStringList column = unset.split(u'=');
        // Trace: "COD_AUTOR=999" splits into two parts and sets 999; "COD_IDIOMA" has one part and
        // sets 0.
        record.setValue(column.first(), column.size() > 1 ? column.last().toInt() : 0);

        const std::optional<Problem> problem = registration.check();
        QVERIFY(problem);
        QCOMPARE(problem->text, message);
        QCOMPARE(problem->field, field);
        QCOMPARE(problem->kind, Problem::Kind::Error);
        // A refused check leaves the typed title, so the first row still holds the blank and the
        // quotes.
        QCOMPARE(record.value(u"NOME"_s).toString(), title); // nothing applied
    }

    // A title changed or deleted at another workstation since it was loaded:
    // neither the title nor its copy rows are written.
    void titleChangedOrDeletedElsewhere_data()
    {
        // Either change made at the other workstation leaves title 7 with its single copy row.
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QList<int>>("copies");
        QTest::newRow("changed") << u"update BIBL_LIVROS set LOCAL = 'Estante 2'"_s
                                 << int(Outcome::ChangedElsewhere) << QList<int> {1};
        QTest::newRow("deleted") << u"delete from BIBL_LIVROS"_s << int(Outcome::DeletedElsewhere)
                                 << QList<int> {1};
    }

    void titleChangedOrDeletedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, outcome);
        QFETCH(QList<int>, copies);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        const Codes codes = codesFor(db);
        test::insertRow(db, u"BIBL_LIVROS"_s,
            {{u"COD_LIVRO"_s, 7}, {u"NOME"_s, u"São Bernardo"_s}, {u"QTD_EXEMPLARES"_s, 1},
                {u"ATIVO"_s, u"S"_s}});
        test::insertRow(db, u"BIBL_LIVR_EX"_s,
            {{u"COD_LIVRO"_s, 7}, {u"COD_EXEMPLAR"_s, 1}, {u"ATIVO"_s, u"S"_s}});
        db::RecordWriter record = TitleRegistration::newRecord(db);
        TitleRegistration registration(record, QString());
        // Title 7 is loaded before the other workstation commits, so the record holds the values
        // as they were before that change.
        QVERIFY(record.load(7));
        test::OtherWorkstation other(database);
        other.commit(elsewhere);

        setCodes(record, codes);
        // Four copies would add rows 2 to 4 if the save went through.
        record.setValue(u"QTD_EXEMPLARES"_s, 4);
        QCOMPARE(textOf(registration.check()), QString());
        const db::SaveResult result = registration.save();
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(test::copiesOf(db, 7), copies);
        const QSqlRecord stored = test::storedTitle(db, 7);
        // The deleted case leaves no row to read, while the changed row still holds QTD_EXEMPLARES
        // 1.
        if (!stored.isEmpty())
            QCOMPARE(stored.value(u"QTD_EXEMPLARES"_s).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstTitleRegistration)
#include "tst_title_registration.moc"
