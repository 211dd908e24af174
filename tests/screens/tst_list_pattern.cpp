// The list and lookup screen pattern, exercised through the readers' screens
// (or a list of readers with an editor of the test's own).

#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/Navigator.h"
#include "screens/registers/TFCadLeitores.h"
#include "screens/registers/TFConsLeitores.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using screens::ListScreen;
using screens::Navigator;

namespace {
// One ALUNO row to insert; by default an active male reader with no city.
struct Reader
{
    int code;
    QString nome;
    QString ativo = u"S"_s;
    QString sexo = u"M"_s;
    // An empty initializer gives a null QString, which textOrNull stores as SQL NULL.
    QString cidade = {}; // null when not given
};

QVariant textOrNull(const QString &text)
{
    // Only a null string becomes NULL; an empty but non-null string is stored as text.
    return text.isNull() ? db::nullText() : QVariant(text);
}

void addReaders(const QSqlDatabase &db, const QList<Reader> &readers)
{
    // All the inserts run in one transaction, committed once the whole list is in.
    db::Transaction transaction(db);
    for (const Reader &r : readers)
        db::run(db,
            u"insert into ALUNO (COD_ALUNO, NOME, ATIVO, SEXO, CIDADE) "
            u"values (:COD, :NOME, :ATIVO, :SEXO, :CIDADE)"_s,
            {{u"COD"_s, r.code}, {u"NOME"_s, r.nome}, {u"ATIVO"_s, r.ativo}, {u"SEXO"_s, r.sexo},
                {u"CIDADE"_s, textOrNull(r.cidade)}});
    transaction.commit();
}

QList<int> listedCodes(const ListScreen &screen)
{
    QList<int> codes;
    // Reads the codes in model order, and only from rows the model has already fetched.
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        codes << screen.model()->record(row).value(u"COD_ALUNO"_s).toInt();
    return codes;
}

void clearSearch(ListScreen &screen)
{
    // Selecting all and pressing Backspace empties the box through a key event, the way a user
    // would, rather than by setting its text.
    screen.GDes->selectAll();
    QTest::keyClick(screen.GDes, Qt::Key_Backspace);
}

void doubleClickRow(QTableView *grid, int row)
{
    // Aims at the centre of column 3 of the row. The first click makes the row current before the
    // double click.
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Readers with "ana" in their names, one of them inactive.
const QList<Reader> kAnas = {
    {1, u"Ana Maria Souza"_s},
    {2, u"Anabela Costa"_s, u"S"_s, u"F"_s},
    {3, u"Mariana Alves"_s},
    {4, u"Bruno Lima"_s},
    {5, u"Ana Inativa Dias"_s, u"N"_s},
    {6, u"Juliana Prado"_s, u"S"_s, u"F"_s},
};
} // namespace

// Each slot builds its own test database and message recorder, fills ALUNO, then drives a readers'
// screen through real key and mouse events.
class TstListPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchRunsOnEveryKeystroke()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), kAnas);
        registers::TFCadLeitores screen(database.db());
        screen.show();
        // Waits for the window to be active so the focus check holds.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.focusWidget(), screen.GDes);
        // Six readers but five listed, because inactive readers are filtered out by default.
        QCOMPARE(screen.GQtd->text(), u"5"_s);

        // Ordered by name; the inactive reader is filtered out at every step.
        const QList<std::pair<QString, QList<int>>> steps = {
            {u"a"_s, {1, 2, 4, 6, 3}},
            {u"n"_s, {1, 2, 6, 3}},
            {u"a"_s, {1, 2, 6, 3}},
            {u"b"_s, {2}},
            {u"x"_s, {}},
        };
        // The keys accumulate, so after "a", "n", "a", "b" the box holds "anab" and only Anabela
        // matches.
        QString typed;
        for (const auto &[key, codes] : steps) {
            test::typeText(screen.GDes, key);
            typed += key;
            QCOMPARE(screen.GDes->text(), typed);
            QCOMPARE(listedCodes(screen), codes);
            QCOMPARE(screen.GQtd->text(), QString::number(codes.size()));
        }

        // Cleared, the list shows every row the filters allow.
        clearSearch(screen);
        QCOMPARE(listedCodes(screen), (QList<int> {1, 2, 4, 6, 3}));
        QCOMPARE(screen.GQtd->text(), u"5"_s);
        screen.GAti->setCurrentText(u"Todos"_s);
        QCOMPARE(listedCodes(screen), (QList<int> {5, 1, 2, 4, 6, 3}));
        QCOMPARE(screen.GQtd->text(), u"6"_s);
        QVERIFY(messages.entries().isEmpty());
    }

    void filtersAndOrderCombineWithTheSearch()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), kAnas);
        registers::TFCadLeitores screen(database.db());
        screen.show();
        test::typeText(screen.GDes, u"ana"_s);
        screen.GSex->setCurrentText(u"Feminino"_s);
        // "ana" with Feminino leaves Anabela (2) and Juliana (6).
        QCOMPARE(listedCodes(screen), (QList<int> {2, 6}));
        QCOMPARE(screen.GQtd->text(), u"2"_s);
        // Ordering by Matrícula sorts by code; 2 and 6 keep their places.
        screen.GOrd->setCurrentText(u"Matrícula"_s);
        QCOMPARE(listedCodes(screen), (QList<int> {2, 6}));
        screen.GSex->setCurrentText(u"Masculino"_s);
        screen.GAti->setCurrentText(u"Todos"_s);
        // Masculino with every status leaves Ana Maria (1), Mariana (3) and Ana Inativa (5), now
        // in code order.
        QCOMPARE(listedCodes(screen), (QList<int> {1, 3, 5}));
        QCOMPARE(screen.GQtd->text(), u"3"_s);
        screen.GAti->setCurrentText(u"Inativos"_s);
        QCOMPARE(listedCodes(screen), (QList<int> {5}));
        QCOMPARE(screen.GQtd->text(), u"1"_s);
    }

    void quotesPercentAndAccentsSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("codes"); // by name
        // A lone quote must still run as a search and match the two names that contain one.
        QTest::newRow("quote") << u"'"_s << QList<int> {1, 2};
        QTest::newRow("name with quote") << u"d'ávila"_s << QList<int> {1};
        // A lower-case accented search matches the upper-case "D'ÁVILA".
        QTest::newRow("accent in lower case") << u"ávila"_s << QList<int> {1};
        // Percent and underscore act as wildcards: alone they match every name, listed by name as
        // 1, 3, 2, 4.
        QTest::newRow("percent alone") << u"%"_s << QList<int> {1, 3, 2, 4};
        // "joa" and "arc" with anything between matches "Joana D'Arc Lopes".
        QTest::newRow("percent inside") << u"joa%arc"_s << QList<int> {2};
        // "50%" is "50" followed by anything, so only reader 4 matches.
        QTest::newRow("percent as typed text") << u"50%"_s << QList<int> {4};
        QTest::newRow("underscore") << u"_"_s << QList<int> {1, 3, 2, 4};
    }

    void quotesPercentAndAccentsSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, codes);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        // Only the name is set: the null columns of the search take no row out.
        addReaders(database.db(),
            {{1, u"D'ÁVILA SANTOS"_s}, {2, u"Joana D'Arc Lopes"_s}, {3, u"Heloísa Ramos"_s},
                {4, u"Turma 50% Oliveira"_s}});
        registers::TFCadLeitores screen(database.db());
        screen.show();
        test::typeText(screen.GDes, typed);
        QCOMPARE(listedCodes(screen), codes);
        QCOMPARE(screen.GQtd->text(), QString::number(codes.size()));
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void emptyResultCountsZeroAndIgnoresDeleteAndDoubleClick()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), kAnas);
        // A bare ListScreen with the readers' description and an editor of the test's own, which
        // counts its calls.
        ListScreen screen(
            database.db(), registers::readersListDescription(u"Lista"_s), ListScreen::Mode::List);
        int opened = 0;
        screen.setEditor([&opened](bool) { ++opened; });
        screen.show();
        test::typeText(screen.GDes, u"zzz"_s);
        QCOMPARE(screen.GQtd->text(), u"0"_s);
        QCOMPARE(screen.model()->rowCount(), 0);

        // Delete on an empty list shows no message and removes nothing: ALUNO still holds 6 rows.
        screen.DBNavigator1->button(Navigator::Delete)->click();
        // A double click on the empty grid must not call the editor.
        QTest::mouseDClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(opened, 0);
        QVERIFY(messages.entries().isEmpty());
        db::Transaction transaction(database.db());
        QCOMPARE(db::scalar(database.db(), u"select count(*) from ALUNO"_s).toInt(), 6);
    }

    void newAndOpenCallTheEditorAndRereadTheList()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), kAnas);
        ListScreen screen(
            database.db(), registers::readersListDescription(u"Lista"_s), ListScreen::Mode::List);
        // Each call records its argument, the screen's Novo flag during the call and the current
        // key.
        QList<std::tuple<bool, bool, QVariant>> calls; // novo argument, Novo flag, current key
        int nextCode = 10;
        screen.setEditor([&](bool novo) {
            calls.append({novo, screen.Novo, screen.currentKey()});
            // Each call inserts a reader named "Aaron Novo …", which sorts first by name.
            addReaders(database.db(), {{nextCode, u"Aaron Novo %1"_s.arg(nextCode)}});
            ++nextCode;
        });
        screen.show();
        screen.BNovo->click();
        // Novo is set only while the editor runs and is back to false afterwards.
        QCOMPARE(screen.Novo, false);
        QCOMPARE(screen.GQtd->text(), u"6"_s); // counted again with the rows
        QCOMPARE(screen.model()->rowCount(), 6);
        // The list is read again after the editor: the new reader 10 is first by name.
        QCOMPARE(screen.model()->record(0).value(u"COD_ALUNO"_s).toInt(), 10);

        doubleClickRow(screen.DBGrid1, 2);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(std::get<0>(calls.at(0)), true);
        QCOMPARE(std::get<1>(calls.at(0)), true);
        QCOMPARE(std::get<0>(calls.at(1)), false);
        QCOMPARE(std::get<1>(calls.at(1)), false);
        QCOMPARE(std::get<2>(calls.at(1)).toInt(), 2); // third by name: Anabela Costa
        // The second call added reader 11: 5 active plus 2 new readers.
        QCOMPARE(screen.model()->rowCount(), 7);
    }

    void pagesAreFetchedAsTheGridScrolls()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        QList<Reader> many;
        // The names are zero padded, so name order matches code order.
        for (int code = 1; code <= 1050; ++code)
            many.append({code, u"Leitor %1"_s.arg(code, 4, 10, QChar(u'0'))});
        addReaders(database.db(), many);
        registers::TFCadLeitores screen(database.db());
        screen.resize(900, 400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The count is shown with a dot as thousands separator.
        QCOMPARE(screen.GQtd->text(), u"1.050"_s);
        // The model fetches 100 rows at a time and leaves the rest for later fetches.
        QCOMPARE(screen.model()->rowCount(), 100);
        QVERIFY(screen.model()->canFetchMore());

        screen.DBGrid1->scrollToBottom();
        // The fetch follows the scroll, so QTRY keeps polling until 200 rows are in.
        QTRY_COMPARE(screen.model()->rowCount(), 200);
        QCOMPARE(screen.model()->record(199).value(u"COD_ALUNO"_s).toInt(), 200);

        // Last fetches every remaining row and makes the last one current.
        screen.DBNavigator1->button(Navigator::Last)->click();
        QCOMPARE(screen.model()->rowCount(), 1050);
        QVERIFY(!screen.model()->canFetchMore());
        QCOMPARE(screen.currentKey().toInt(), 1050);
        QVERIFY(messages.entries().isEmpty());
    }

    void lookupReturnsTheCodeOrZero()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), kAnas);

        registers::TFConsLeitores chosen(database.db());
        QCOMPARE(chosen.windowTitle(), u"Consulta de Leitores"_s);
        // A lookup has no New button.
        QVERIFY(!chosen.findChild<QWidget *>(u"BNovo"_s));
        // exec blocks, so the actions run from whenModalShows once the dialog shows.
        test::whenModalShows<registers::TFConsLeitores>(
            [](registers::TFConsLeitores *lookup) { doubleClickRow(lookup->DBGrid1, 1); });
        QCOMPARE(chosen.exec(), int(QDialog::Accepted));
        QCOMPARE(chosen.VCODIGO, 2); // second by name: Anabela Costa

        registers::TFConsLeitores closed(database.db());
        test::whenModalShows<registers::TFConsLeitores>([](registers::TFConsLeitores *lookup) {
            // A selected row without a double click does not count: closing rejects and leaves
            // VCODIGO at 0.
            lookup->DBGrid1->selectRow(3);
            lookup->close();
        });
        QCOMPARE(closed.exec(), int(QDialog::Rejected));
        QCOMPARE(closed.VCODIGO, 0);

        registers::TFConsLeitores empty(database.db());
        bool stayedOpen = false;
        test::whenModalShows<registers::TFConsLeitores>([&](registers::TFConsLeitores *lookup) {
            test::typeText(lookup->GDes, u"zzz"_s);
            // A double click on an empty result must neither accept nor close the lookup.
            QTest::mouseDClick(lookup->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            stayedOpen = lookup->isVisible();
            lookup->close();
        });
        empty.exec();
        QVERIFY(stayedOpen);
        QCOMPARE(empty.VCODIGO, 0);
        QVERIFY(messages.entries().isEmpty());
    }
};

QTEST_MAIN(TstListPattern)
#include "tst_list_pattern.moc"
