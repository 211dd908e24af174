/*
 * Tests PesqLivro, which turns a typed number into a PickedBook for a given picker screen, each
 * case on a fresh TestDatabase. Every test seeds books and their copies through the fixture
 * helpers, calls PesqLivro and compares the found flag, code, summary lines, copy entries and
 * selected index. The data functions set the cases: reading a number as a book code or a bar code,
 * which summary lines appear, which copy a new or an existing loan selects, and the reservation
 * screen's per-copy availability lines. A fourth argument, where given, is the copy an existing
 * loan already holds.
 */
#include "CirculationFixture.h"
#include "TestDatabase.h"
#include "circulation/BookPicker.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::PesqLivro;
using circulation::PickedBook;
using circulation::PickerScreen;

namespace {

// Collects each copy entry's text in list order, so one QCOMPARE checks the whole copy list and
// its ordering.
QStringList textsOf(const PickedBook &book)
{
    QStringList texts;
    for (const circulation::CopyEntry &entry : book.copies)
        texts << entry.text;
    return texts;
}

} // namespace

// Each slot builds its own TestDatabase, so no case sees rows that another case added.
class TstBookPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The typed number: a book code, a bar code above 999999, nothing outside
    // 0..9999999999999, and never an inactive book.
    void codeOrBarcode_data()
    {
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("code");
        QTest::newRow("book code") << qint64(5) << true << qint64(5);
        // 1234567 is above 999999, so it is matched against COD_BARRAS and resolves to book 5.
        QTest::newRow("bar code") << qint64(1234567) << true << qint64(5);
        // 999999 is the largest number still read as a book code rather than a bar code.
        QTest::newRow("999999 is a book code") << qint64(999999) << true << qint64(999999);
        QTest::newRow("13-digit bar code") << qint64(9788535902778) << true << qint64(8);
        // An unmatched bar code is not found and leaves the code as the typed number.
        QTest::newRow("bar code nobody has") << qint64(7654321) << false << qint64(7654321);
        QTest::newRow("zero") << qint64(0) << false << qint64(0);
        // A negative number is clamped to 0 and finds nothing.
        QTest::newRow("negative becomes 0") << qint64(-5) << false << qint64(0);
        // Fourteen digits is out of range, so the code becomes 0 instead of staying as typed.
        QTest::newRow("above 13 digits becomes 0") << qint64(99999999999999) << false << qint64(0);
        QTest::newRow("inactive by code") << qint64(6) << false << qint64(6);
        // The bar code resolves to book 6, so the code is 6, but ATIVO N keeps it from being
        // found.
        QTest::newRow("inactive by bar code") << qint64(2222222) << false << qint64(6);
    }

    void codeOrBarcode()
    {
        QFETCH(qint64, typed);
        QFETCH(bool, found);
        QFETCH(qint64, code);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        test::addBook(db, 5, {{u"COD_BARRAS"_s, u"1234567"_s}}, {{1}});
        test::addBook(db, 6, {{u"COD_BARRAS"_s, u"2222222"_s}, {u"ATIVO"_s, u"N"_s}}, {{1}});
        test::addBook(db, 8, {{u"COD_BARRAS"_s, u"9788535902778"_s}});
        test::addBook(db, 999999, {});

        // The loan and reservation screens must read the number identically.
        for (const PickerScreen screen : {PickerScreen::Loan, PickerScreen::Reservation}) {
            const PickedBook book = PesqLivro(db, screen, typed);
            QCOMPARE(book.found, found);
            QCOMPARE(book.code, code);
            // A miss must carry no summary or copies, so nothing from a lookup shows for a book
            // that was not found.
            if (!found) {
                QVERIFY(book.summary.isEmpty());
                QVERIFY(book.copies.isEmpty());
            }
        }
    }

    void summaryLines_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QStringList>("summary");
        // An empty SUBTITULO still prints its label; the page count rides on the language line
        // after two blanks, and the lending period and place share one line.
        QTest::newRow("every line")
            << QVariantMap {{u"NOME"_s, u"Vidas Secas"_s}, {u"SUBTITULO"_s, u""_s},
                   {u"AUTOR"_s, u"Graciliano Ramos"_s}, {u"EDITORA"_s, u"Record"_s},
                   {u"IDIOMA"_s, u"Português"_s}, {u"QPAGINAS"_s, 176}, {u"DIASDEVOL"_s, 15},
                   {u"LOCAL"_s, u"ESTANTE 3"_s}}
            << QStringList {u"Título....: Vidas Secas"_s, u"SubTítulo.: "_s,
                   u"Autor.....: Graciliano Ramos"_s, u"Editora...: Record"_s,
                   u"Idioma....: Português  176 Pags"_s, u"Dias p/Dev: 15   Local: ESTANTE 3"_s};
        // Without IDIOMA the page count is dropped too, and a null DIASDEVOL drops the lending
        // part while the place keeps its three leading blanks.
        QTest::newRow("no language, no lending period") << QVariantMap {{u"NOME"_s, u"Angústia"_s},
            {u"QPAGINAS"_s, 200}, {u"DIASDEVOL"_s, QVariant(QMetaType(QMetaType::Int))},
            {u"LOCAL"_s, u"A1"_s}} << QStringList {u"Título....: Angústia"_s, u"   Local: A1"_s};
        // A book added without DIASDEVOL shows 7 days; without LOCAL the place part is left out.
        QTest::newRow("language without pages, no place")
            << QVariantMap {{u"NOME"_s, u"Angústia"_s}, {u"IDIOMA"_s, u"Inglês"_s}}
            << QStringList {u"Título....: Angústia"_s, u"Idioma....: Inglês"_s, u"Dias p/Dev: 7"_s};
    }

    void summaryLines()
    {
        QFETCH(QVariantMap, columns);
        QFETCH(QStringList, summary);
        test::TestDatabase database;
        test::addBook(database.db(), 3, columns);
        // Book 3 has no copies, so even with copy 1 asked for on the return screen nothing is
        // selected and selected stays -1.
        const PickedBook book = PesqLivro(database.db(), PickerScreen::Return, 3, 1);
        QVERIFY(book.found);
        QCOMPARE(book.summary, summary);
        QVERIFY(book.copies.isEmpty());
        QCOMPARE(book.selected, -1);
    }

    // The copy list's entries, and which one a new loan or an existing loan
    // selects.
    void copyList_data()
    {
        QTest::addColumn<QList<test::CopyRow>>("copies");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("newLoanSelects");
        // Copy 1 carries loan link 40 and shows Locado; copy 2 is the first lendable one, so a new
        // loan selects index 1.
        QTest::newRow("lent, free, inactive")
            << QList<test::CopyRow> {{1, u"S"_s, 40}, {2}, {3, u"N"_s}}
            << QStringList {u"01 Ativo=(S) Locado"_s, u"02 Ativo=(S)"_s, u"03 Ativo=(N)"_s} << 1;
        QTest::newRow("two free: the first")
            << QList<test::CopyRow> {{1}, {2}} << QStringList {u"01 Ativo=(S)"_s, u"02 Ativo=(S)"_s}
            << 0;
        // With no lendable copy the selection falls back to index 0; copy 120 prints as is, while
        // shorter numbers are padded to two digits.
        QTest::newRow("none lendable: the first entry")
            << QList<test::CopyRow> {{1, u"S"_s, 40}, {2, u"N"_s}, {120, u"S"_s, 41}}
            << QStringList {u"01 Ativo=(S) Locado"_s, u"02 Ativo=(N)"_s, u"120 Ativo=(S) Locado"_s}
            << 0;
        // An empty link is not shown as lent, but the copy is not on the shelf.
        QTest::newRow("empty link is not lendable")
            << QList<test::CopyRow> {{1, u"S"_s, db::nullInt()}, {2, u""_s}, {3}}
            << QStringList {u"01 Ativo=(S)"_s, u"02 Ativo=()"_s, u"03 Ativo=(S)"_s} << 2;
        // No copies gives -1, and selectedCopy returns null.
        QTest::newRow("no copies") << QList<test::CopyRow> {} << QStringList {} << -1;
    }

    void copyList()
    {
        QFETCH(QList<test::CopyRow>, copies);
        QFETCH(QStringList, texts);
        QFETCH(int, newLoanSelects);
        test::TestDatabase database;
        test::addBook(database.db(), 4, {}, copies);

        const PickedBook newLoan = PesqLivro(database.db(), PickerScreen::Loan, 4);
        QCOMPARE(textsOf(newLoan), texts);
        QCOMPARE(newLoan.selected, newLoanSelects);
        // The selected copy's value is the padded copy number, the first two characters of its
        // entry text, as in "02" for "02 Ativo=(S)".
        if (newLoan.selectedCopy())
            QCOMPARE(newLoan.selectedCopy()->value, texts.at(newLoanSelects).left(2));

        // An existing loan shows its own copy, whatever its state.
        if (!copies.isEmpty()) {
            // The last copy of each row covers the lent, inactive, free and empty-link cases
            // across the rows.
            const int own = copies.last().copy;
            for (const PickerScreen screen :
                {PickerScreen::Loan, PickerScreen::Return, PickerScreen::Renewal}) {
                // With the held copy passed in, each of these screens selects it even when it is
                // lent or inactive.
                const PickedBook existing = PesqLivro(database.db(), screen, 4, own);
                QVERIFY(existing.selectedCopy());
                QCOMPARE(existing.selectedCopy()->copy, own);
            }
        }
    }

    // The reservation screen: one line per copy after the summary, judged by
    // the open loans, and whether any copy is available.
    void availability_data()
    {
        QTest::addColumn<bool>("secondLent");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("available");
        QTest::newRow("all lent") << true
                                  << QStringList {u"Exemplar..: (1) devolução em 05/03/2019"_s,
                                         u"Exemplar..: (2) devolução em 12/03/2019"_s}
                                  << false;
        QTest::newRow("one free") << false
                                  << QStringList {u"Exemplar..: (1) devolução em 05/03/2019"_s,
                                         u"Exemplar..: (2) *** Disponível ***"_s}
                                  << true;
    }

    void availability()
    {
        QFETCH(bool, secondLent);
        QFETCH(QStringList, lines);
        QFETCH(bool, available);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        test::addBook(db, 9, {{u"LOCAL"_s, u"A1"_s}}, {{1}, {2}});
        // 26/02/2019 plus the book's 7 days gives the due date 05/03/2019 printed for copy 1.
        test::addOpenLoan(db, 1, 9, 1, QDate(2019, 2, 26)); // due 05/03/2019
        if (secondLent)
            test::addOpenLoan(db, 2, 9, 2, QDate(2019, 3, 5)); // due 12/03/2019
        // A returned loan of the free copy does not count.
        test::insertRow(db, u"BIBL_LOCACOES"_s,
            {{u"SEQUENCIA"_s, 3}, {u"COD_ALUNO"_s, 1}, {u"COD_LIVRO"_s, 9}, {u"COD_EXEMPLAR"_s, 2},
                {u"DEVOLVIDO"_s, u"S"_s}, {u"DT_DEVOLUCAO"_s, QDate(2019, 1, 1)}});

        // The reservation screen puts its per-copy lines into the summary and leaves the copy list
        // empty.
        const PickedBook book = PesqLivro(db, PickerScreen::Reservation, 9);
        QVERIFY(book.found);
        // Summary lines come first, then one Exemplar line per copy in copy order.
        QCOMPARE(book.summary,
            QStringList({u"Título....: Vidas Secas"_s, u"Dias p/Dev: 7   Local: A1"_s}) + lines);
        // Only the case with copy 2 free, shown as Disponível, reports a copy available.
        QCOMPARE(book.someCopyAvailable, available);
        QVERIFY(book.copies.isEmpty());
    }
};

// No widgets are built, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TstBookPicker)
#include "tst_book_picker.moc"
