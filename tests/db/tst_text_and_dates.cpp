/*
 * Checks the db layer's text, date and script helpers with fixed inputs and no database: date
 * formats for statements and screens, upper-casing of ASCII letters only, the TiraAspas cleanup,
 * trimming and cutting to a width, and splitting a script into statements. Each _data slot feeds
 * the test of the same name, which fetches its columns by name.
 */
#include "db/Dates.h"
#include "db/SqlScript.h"
#include "db/Text.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana::db;

class TstTextAndDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // sqlDate uses dots and displayDate slashes, both day first. Parsing accepts one-digit parts
    // and surrounding blanks. An impossible day such as 31/02, or empty text, gives an invalid
    // QDate, and an invalid QDate displays as empty text.
    void datesForSqlAndScreens()
    {
        QCOMPARE(sqlDate(QDate(2018, 3, 5)), u"05.03.2018"_s);
        QCOMPARE(displayDate(QDate(2018, 3, 5)), u"05/03/2018"_s);
        QCOMPARE(displayDate(QDate()), QString());
        QCOMPARE(parseDisplayDate(u"05/03/2018"_s), QDate(2018, 3, 5));
        QCOMPARE(parseDisplayDate(u" 5/3/2018 "_s), QDate(2018, 3, 5));
        QVERIFY(!parseDisplayDate(u"31/02/2018"_s).isValid());
        QVERIFY(!parseDisplayDate(QString()).isValid());
    }

    // Only a to z change: á, ç and ã stay lower case, as in D'áVILA çãO, and digits and signs pass
    // through unchanged.
    void asciiUpperChangesOnlyAtoZ_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"mariana"_s << u"MARIANA"_s;
        QTest::newRow("accents stay") << u"d'ávila ção"_s << u"D'áVILA çãO"_s;
        QTest::newRow("digits and signs") << u"a1-b%_"_s << u"A1-B%_"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void asciiUpperChangesOnlyAtoZ()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(asciiUpper(text), expected);
    }

    // Expected rules: ends are trimmed, double quotes are always removed, and the characters given
    // in aspas are removed too. Blanks exposed by a removed leading quote also go. At most 500
    // characters remain, and a single quote stays when aspas is empty.
    void tiraAspasCleansOutsideTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("aspas");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trim") << u"  Dom Casmurro \t"_s << QString() << u"Dom Casmurro"_s;
        QTest::newRow("double quotes") << u"\"O \"Alienista\""_s << QString() << u"O Alienista"_s;
        QTest::newRow("aspas text") << u"D#Ávila"_s << u"#"_s << u"DÁvila"_s;
        QTest::newRow("empty aspas keeps quotes") << u"D'Ávila"_s << QString() << u"D'Ávila"_s;
        QTest::newRow("leading blanks after removal")
            << u"\" Machado"_s << QString() << u"Machado"_s;
        QTest::newRow("at most 500") << QString(600, u'x') << QString() << QString(500, u'x');
    }
    void tiraAspasCleansOutsideTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, aspas);
        QFETCH(QString, expected);
        QCOMPARE(TiraAspas(text, aspas), expected);
    }

    void trimAndCut()
    {
        QCOMPARE(trimBlanksAndControls(u"\x01 a b \r\n"_s), u"a b"_s);
        QCOMPARE(cutToWidth(u"abcdef"_s, 3), u"abc"_s);
        QCOMPARE(cutToWidth(u"ab"_s, 3), u"ab"_s);
    }

    // Semicolons inside comments and quoted strings do not split. SET TERM switches the terminator
    // to ^, so the trigger body with its inner semicolon stays one statement. The SET TERM and
    // COMMIT lines give no statement, and the last one needs no terminator, so eleven lines yield
    // 4 statements.
    void scriptSplitting()
    {
        const QString script = uR"(/* header; with a terminator */
CREATE TABLE T (A VARCHAR(5)); -- comment; too
INSERT INTO T VALUES ('x;y''z');
SET TERM ^ ;
CREATE TRIGGER T_BI FOR T BEFORE INSERT AS
BEGIN
  NEW.A = 'a';
END^
SET TERM ; ^
COMMIT;
SELECT 1 FROM RDB$DATABASE)"_s;
        const QStringList statements = splitSqlScript(script);
        QCOMPARE(statements.size(), 4);
        QCOMPARE(statements.at(0), u"CREATE TABLE T (A VARCHAR(5))"_s);
        QCOMPARE(statements.at(1), u"INSERT INTO T VALUES ('x;y''z')"_s);
        QVERIFY(statements.at(2).startsWith(u"CREATE TRIGGER T_BI"_s));
        QVERIFY(statements.at(2).endsWith(u"END"_s));
        QVERIFY(statements.at(2).contains(u"NEW.A = 'a';"_s));
        QCOMPARE(statements.at(3), u"SELECT 1 FROM RDB$DATABASE"_s);
    }
};

QTEST_GUILESS_MAIN(TstTextAndDates)
#include "tst_text_and_dates.moc"
