/*
 * Drives the three code-and-name registration screens through one parameterised set of tests. Each
 * data row names a Table. describe maps it to the CodeTableDescription holding table, column,
 * sequence and message names, and makeScreen builds the matching screen on the test database.
 * Fixture owns a fresh database and a RecordingMessageService, whose entries the tests read and
 * whose queued answers reply to questions. Its helpers read and write rows in their own committed
 * transactions, so they see only what the screen saved. Free helpers press navigator buttons,
 * click header sections, type into grid cells and read the model back as code-name strings in
 * display order.
 */
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "registers/CodeTables.h"
#include "screens/Navigator.h"
#include "screens/registers/TFCadAutores.h"
#include "screens/registers/TFCadClassLiter.h"
#include "screens/registers/TFCadEditoras.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "Typing.h"

using namespace Qt::StringLiterals;
using namespace livrana;
using registers::CodeTableDescription;
using screens::CodeTableScreen;
using screens::Navigator;
using Kind = MessageService::Kind;

// Selects one of the three screens in data rows; Q_DECLARE_METATYPE lets a QTest column hold it.
enum class Table { Authors, Publishers, Classes };
Q_DECLARE_METATYPE(Table)

namespace {
// Every enumerator returns from the switch, so Q_UNREACHABLE is never reached for a valid Table.
const CodeTableDescription &describe(Table table)
{
    switch (table) {
    case Table::Authors:
        return registers::authorsTable();
    case Table::Publishers:
        return registers::publishersTable();
    case Table::Classes:
        return registers::literaryClassesTable();
    }
    Q_UNREACHABLE();
}

std::unique_ptr<CodeTableScreen> makeScreen(Table table, const QSqlDatabase &db)
{
    switch (table) {
    case Table::Authors:
        return std::make_unique<registers::TFCadAutores>(db);
    case Table::Publishers:
        return std::make_unique<registers::TFCadEditoras>(db);
    case Table::Classes:
        return std::make_unique<registers::TFCadClassLiter>(db);
    }
    Q_UNREACHABLE();
}

// A fresh database and the messages shown.
struct Fixture
{
    test::TestDatabase database;
    // Its entries, texts and answer queue are what the tests check and steer the screens' messages
    // with.
    test::RecordingMessageService messages;

    QSqlDatabase db() const { return database.db(); }

    // Table and column names come from the description and are formatted into the text, while the
    // values are bound. The row is committed at once, so a screen opened afterwards reads it.
    void addRow(Table table, int code, const QString &name) const
    {
        const CodeTableDescription &d = describe(table);
        db::Transaction transaction(db());
        db::run(db(),
            u"insert into %1 (%2, %3) values (:COD, :NOME)"_s.arg(
                d.table, d.codeColumn, d.nameColumn),
            {{u"COD"_s, code}, {u"NOME"_s, name}});
        transaction.commit();
    }

    // A title with the given columns set.
    void addTitle(int code, const db::Binds &columns) const
    {
        // COD_LIVRO always comes first, and each given column adds its name, a :name place and a
        // bind. For example, code 10 with COD_AUTOR 1 gives insert into BIBL_LIVROS (COD_LIVRO,
        // COD_AUTOR) values (:COD_LIVRO, :COD_AUTOR).
        QStringList names {u"COD_LIVRO"_s};
        QStringList places {u":COD_LIVRO"_s};
        db::Binds binds {{u"COD_LIVRO"_s, code}};
        for (const auto &[column, value] : columns) {
            names << column;
            places << u':' + column;
            binds.push_back({column, value});
        }
        db::Transaction transaction(db());
        db::run(db(),
            u"insert into BIBL_LIVROS (%1) values (%2)"_s.arg(
                names.join(u", "_s), places.join(u", "_s)),
            binds);
        transaction.commit();
    }

    // The stored rows as "code name", by code.
    QStringList stored(Table table) const
    {
        // Reads in code order through a guard of its own, giving the database's view independent
        // of what the grid shows.
        const CodeTableDescription &d = describe(table);
        db::Transaction transaction(db());
        QSqlQuery query = db::run(
            db(), u"select %1, %2 from %3 order by %1"_s.arg(d.codeColumn, d.nameColumn, d.table));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u' ' + query.value(1).toString();
        // Releases the result set before the guard commits.
        query.finish();
        transaction.commit();
        return rows;
    }

    // gen_id(s, 0) reads the current value, and adding VALOR minus it leaves the sequence at
    // exactly VALOR. For example, from 0 with VALOR 120, the step is 120 and the sequence becomes
    // 120. Only the sequence name is formatted in; the value is bound and cast to bigint.
    void setSequence(const QString &sequence, int value) const
    {
        db::Transaction transaction(db());
        db::scalar(db(),
            u"select gen_id(%1, cast(:VALOR as bigint) - gen_id(%1, 0)) from RDB$DATABASE"_s.arg(
                sequence),
            {{u"VALOR"_s, value}});
        transaction.commit();
    }

    // The column is formatted into the text and the code is bound; tests test a null column with
    // isNull.
    QVariant titleColumn(int code, const QString &column) const
    {
        db::Transaction transaction(db());
        const QVariant value = db::scalar(db(),
            u"select %1 from BIBL_LIVROS where COD_LIVRO = :COD"_s.arg(column), {{u"COD"_s, code}});
        transaction.commit();
        return value;
    }
};

std::unique_ptr<CodeTableScreen> openScreen(Table table, const QSqlDatabase &db)
{
    // Returns null when the window never becomes active, so each test's QVERIFY(screen) stops
    // there instead of acting on an inactive window. The unique_ptr deletes the screen when the
    // test ends.
    auto screen = makeScreen(table, db);
    screen->show();
    if (!QTest::qWaitForWindowActive(screen.get()))
        return nullptr;
    return screen;
}

// The rows the grid shows, as "code name", in its order.
QStringList shown(const CodeTableScreen &screen)
{
    // Reads the model, not the database, so the result follows the grid's order and includes rows
    // not yet saved, such as a new row with an empty code.
    QStringList rows;
    for (int i = 0; i < screen.model()->rowCount(); ++i) {
        const QString code = screen.model()->index(i, 0).data().toString();
        const QString name = screen.model()->index(i, 1).data().toString();
        rows << code + u' ' + name;
    }
    return rows;
}

void press(CodeTableScreen &screen, Navigator::Button button)
{
    // Clicks the navigator's own button, so the screen's reaction to the click runs rather than a
    // direct call.
    QTest::mouseClick(screen.DBNavigator1->button(button), Qt::LeftButton);
}

void clickTitle(CodeTableScreen &screen, int section)
{
    QHeaderView *header = screen.DBGrid1->horizontalHeader();
    // Clicks five pixels into the section at half the header height, so the click lands in that
    // section's title.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

// Types into a cell of the grid as the keyboard would: the first key opens
// the cell's editor over the old text, the others go to the editor. The
// text stays in the editor, not committed.
QLineEdit *typeIntoCell(CodeTableScreen &screen, int row, int column, const QString &text)
{
    const QModelIndex index = screen.model()->index(row, column);
    screen.DBGrid1->setFocus();
    screen.DBGrid1->setCurrentIndex(index);
    // Key_unknown carrying the first character lets the grid's own key handling open the editor.
    // The editor is then looked up through indexWidget and is null if no editor opened.
    QTest::sendKeyEvent(
        QTest::Click, screen.DBGrid1, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
    auto *editor = qobject_cast<QLineEdit *>(screen.DBGrid1->indexWidget(index));
    if (editor)
        test::typeText(editor, text.mid(1));
    return editor;
}

// The editor of the name cell of a row just added, with the text typed.
QLineEdit *typeNewName(CodeTableScreen &screen, const QString &text)
{
    // After Insert the grid is expected to have opened the editor on the new row's current cell
    // already; this only finds it and types into it.
    const QModelIndex index = screen.DBGrid1->currentIndex();
    auto *editor = qobject_cast<QLineEdit *>(screen.DBGrid1->indexWidget(index));
    if (editor)
        test::typeText(editor, text);
    return editor;
}

// Shared column and rows for the tests that vary by table only.
void addTableColumn()
{
    QTest::addColumn<Table>("table");
}

void addTableRows()
{
    QTest::newRow("authors") << Table::Authors;
    QTest::newRow("publishers") << Table::Publishers;
    QTest::newRow("classes") << Table::Classes;
}
} // namespace

class TstCodeTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesTheScreens_data()
    {
        addTableColumn();
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("codeTitle");
        QTest::addColumn<QString>("nameTitle");
        QTest::newRow("authors") << Table::Authors << u"Manutenção de Autores"_s << u"Cod.Autor"_s
                                 << u"Nome do Autor"_s;
        QTest::newRow("publishers") << Table::Publishers << u"Manutenção de Editoras"_s
                                    << u"Código"_s << u"Nome da Editora"_s;
        QTest::newRow("classes") << Table::Classes << u"Manutenção de Classificação Literária"_s
                                 << u"Código"_s << u"Nome da Classificação Literária"_s;
    }

    // The titles are read from the model's header data: code in column 0, name in column 1.
    void describesTheScreens()
    {
        QFETCH(Table, table);
        QFETCH(QString, caption);
        QFETCH(QString, codeTitle);
        QFETCH(QString, nameTitle);
        Fixture f;
        auto screen = openScreen(table, f.db());
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(
            screen->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), codeTitle);
        QCOMPARE(
            screen->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), nameTitle);
    }

    // Each search alternates the order: the screen opens by code, a keystroke
    // orders by name, a second one by code again; so does a title click.
    void orderAlternates_data()
    {
        addTableColumn();
        addTableRows();
    }

    // Codes give the order Zilda, Carla, Mário, and names give Carla, Mário, Zilda, so every check
    // tells the two orders apart. Every name contains a or r in some case, so each search keeps
    // all three rows and only the order changes.
    void orderAlternates()
    {
        QFETCH(Table, table);
        Fixture f;
        f.addRow(table, 1, u"Zilda Marques"_s);
        f.addRow(table, 2, u"Carla Andrade"_s);
        f.addRow(table, 3, u"Mário Arantes"_s);
        const QStringList byCode {u"1 Zilda Marques"_s, u"2 Carla Andrade"_s, u"3 Mário Arantes"_s};
        const QStringList byName {u"2 Carla Andrade"_s, u"3 Mário Arantes"_s, u"1 Zilda Marques"_s};

        auto screen = openScreen(table, f.db());
        QVERIFY(screen);
        // The opening order is by code and needs no search.
        QCOMPARE(shown(*screen), byCode);

        test::typeText(screen->GDes, u"a"_s);
        QCOMPARE(shown(*screen), byName);
        test::typeText(screen->GDes, u"r"_s);
        QCOMPARE(shown(*screen), byCode);

        screen->GDes->clear(); // one more search: by name
        QCOMPARE(shown(*screen), byName);
        clickTitle(*screen, 0);
        QCOMPARE(shown(*screen), byCode);
        clickTitle(*screen, 1);
        QCOMPARE(shown(*screen), byName);

        // Typing two letters at once in a fresh screen gives the code order.
        auto second = openScreen(table, f.db());
        QVERIFY(second);
        // Ends in code order, the same as after the two separate keystrokes above.
        test::typeText(second->GDes, u"ar"_s);
        QCOMPARE(shown(*second), byCode);
        // Ordering and searching never show a message.
        QVERIFY(f.messages.entries().isEmpty());
    }

    // The search matches the name or the code, case and accents alike, with
    // quotes and "%" as typed.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("part of a name, other case") << u"ÁVILA"_s << QStringList {u"4 D'Ávila"_s};
        QTest::newRow("accented lower case") << u"ávila"_s << QStringList {u"4 D'Ávila"_s};
        QTest::newRow("quote") << u"d'á"_s << QStringList {u"4 D'Ávila"_s};
        QTest::newRow("percent sign") << u"100%"_s << QStringList {u"7 Editora 100% Digital"_s};
        QTest::newRow("code") << u"12"_s << QStringList {u"12 Livros do Farol"_s};
        QTest::newRow("nothing") << u"xyz"_s << QStringList {};
        QTest::newRow("longer than any row") << QString(80, u'a') << QStringList {};
    }

    // Rows 4, 7, 12 and 20 give one row per case. D'Ávila is found through its quote and in either
    // case, 7 through its percent sign, and 12 only by its code. An 80-character text finds
    // nothing rather than failing. Clearing the box brings all four back.
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Fixture f;
        f.addRow(Table::Publishers, 4, u"D'Ávila"_s);
        f.addRow(Table::Publishers, 7, u"Editora 100% Digital"_s);
        f.addRow(Table::Publishers, 12, u"Livros do Farol"_s);
        f.addRow(Table::Publishers, 20, u"Editora Cem Por Cento"_s);
        auto screen = openScreen(Table::Publishers, f.db());
        QVERIFY(screen);
        // The search is expected to run on the text change itself, without a keystroke.
        screen->GDes->setText(text);
        QCOMPARE(shown(*screen), found);
        QVERIFY(f.messages.entries().isEmpty());
        screen->GDes->clear();
        QCOMPARE(shown(*screen).size(), 4);
    }

    // A new row takes its code from the database; the list re-read after the
    // save shows it. Each screen aligns its sequence on show, so the rows
    // stored with explicit codes up to 500 do not collide with it.
    void savedRowShowsTheAssignedCode_data()
    {
        addTableColumn();
        QTest::addColumn<QString>("sequence");
        QTest::newRow("authors") << Table::Authors << u"GEN_AUTORES_ID"_s;
        QTest::newRow("publishers") << Table::Publishers << u"GEN_EDITORAS_ID"_s;
        QTest::newRow("classes") << Table::Classes << u"GEN_CLASSLITERARIA_ID"_s;
    }

    void savedRowShowsTheAssignedCode()
    {
        QFETCH(Table, table);
        QFETCH(QString, sequence);
        Fixture f;
        // The sequence is left at 120 while stored codes reach 500, so the expected 501 shows the
        // screen moved the sequence above the highest code when shown.
        f.setSequence(sequence, 120);
        f.addRow(table, 499, u"Bruna"_s);
        f.addRow(table, 500, u"Artur"_s);
        auto screen = openScreen(table, f.db());
        QVERIFY(screen);

        press(*screen, Navigator::Insert);
        // Insert adds a third row whose code cell holds no value until the save.
        QCOMPARE(screen->model()->rowCount(), 3);
        QCOMPARE(screen->model()->index(2, 0).data(), QVariant());
        QVERIFY(typeNewName(*screen, u"Érico D'Ávila"_s));
        press(*screen, Navigator::Post);

        // 501 is one above the stored 500, not the next value of the sequence set to 120.
        const QString row = u"501 Érico D'Ávila"_s;
        QCOMPARE(f.stored(table), (QStringList {u"499 Bruna"_s, u"500 Artur"_s, row}));
        QCOMPARE(shown(*screen), (QStringList {u"499 Bruna"_s, u"500 Artur"_s, row}));
        // After the save no row is in edit, and the cursor stays on the new row at index 2.
        QCOMPARE(screen->model()->editingRow(), -1);
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 2);
        QVERIFY(f.messages.entries().isEmpty());
    }

    void typedCodeIsKept()
    {
        Fixture f;
        auto screen = openScreen(Table::Authors, f.db());
        QVERIFY(screen);
        press(*screen, Navigator::Insert);
        QVERIFY(typeNewName(*screen, u"Cecília Meireles"_s));
        // The table was empty, so the new row is row 0. Its code cell gets 77, which is stored as
        // typed instead of a database code.
        QVERIFY(typeIntoCell(*screen, 0, 0, u"77"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(Table::Authors), QStringList {u"77 Cecília Meireles"_s});
        QCOMPARE(shown(*screen), QStringList {u"77 Cecília Meireles"_s});
    }

    // A row without a name is not saved and no message is shown; it stays in
    // edit until cancelled.
    void emptyNameIsNotSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
    }

    void emptyNameIsNotSaved()
    {
        QFETCH(QString, name);
        Fixture f;
        f.addRow(Table::Classes, 1, u"Romance"_s);
        auto screen = openScreen(Table::Classes, f.db());
        QVERIFY(screen);

        press(*screen, Navigator::Insert);
        QVERIFY(typeNewName(*screen, name));
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(Table::Classes), QStringList {u"1 Romance"_s});
        // The unsaved new row stays in the model as row 1, still in edit.
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(screen->model()->editingRow(), 1);
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 1);
        // Moving away does not save it either.
        press(*screen, Navigator::First);
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 1);
        // Nor can another row be edited meanwhile.
        const QModelIndex other = screen->model()->index(0, 1);
        screen->DBGrid1->edit(other); // what a double click or F2 asks for
        QVERIFY(!screen->DBGrid1->indexWidget(other));
        QCOMPARE(screen->model()->editingRow(), 1);
        QCOMPARE(f.stored(Table::Classes), QStringList {u"1 Romance"_s});
        // A refresh waits for the row to be saved or cancelled.
        press(*screen, Navigator::Refresh);
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(screen->model()->editingRow(), 1);
        press(*screen, Navigator::Cancel);
        QCOMPARE(shown(*screen), QStringList {u"1 Romance"_s});
        QCOMPARE(screen->model()->editingRow(), -1);

        // An existing row whose name is cleared keeps its stored name.
        QLineEdit *editor = typeIntoCell(*screen, 0, 1, u" "_s + name);
        QVERIFY(editor);
        if (name.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        press(*screen, Navigator::Post);
        // The row stays in edit at 0, neither saved nor cancelled, until Cancel.
        QCOMPARE(screen->model()->editingRow(), 0);
        QCOMPARE(f.stored(Table::Classes), QStringList {u"1 Romance"_s});
        press(*screen, Navigator::Cancel);
        QCOMPARE(shown(*screen), QStringList {u"1 Romance"_s});
        QVERIFY(f.messages.entries().isEmpty());
    }

    // Cancel discards what was typed, also while the cell editor is open.
    void cancelDiscardsTheOpenEditor()
    {
        Fixture f;
        f.addRow(Table::Authors, 1, u"Jorge Amado"_s);
        auto screen = openScreen(Table::Authors, f.db());
        QVERIFY(screen);
        QVERIFY(typeIntoCell(*screen, 0, 1, u"Outro Nome"_s));
        // Cancel is pressed while the editor still holds Outro Nome uncommitted. The following
        // Next and Post would store that text if Cancel had left the editor's content behind.
        press(*screen, Navigator::Cancel);
        QCOMPARE(shown(*screen), QStringList {u"1 Jorge Amado"_s});
        press(*screen, Navigator::Next); // would post a pending edit
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(Table::Authors), QStringList {u"1 Jorge Amado"_s});
        QCOMPARE(shown(*screen), QStringList {u"1 Jorge Amado"_s});
        QCOMPARE(screen->model()->editingRow(), -1);
    }

    // Insert adds a row, Escape cancels it, Ctrl+Delete deletes the current row.
    void gridKeys()
    {
        Fixture f;
        f.addRow(Table::Authors, 1, u"Jorge Amado"_s);
        f.addRow(Table::Authors, 2, u"Rachel de Queiroz"_s);
        auto screen = openScreen(Table::Authors, f.db());
        QVERIFY(screen);
        QTest::keyClick(screen->DBGrid1, Qt::Key_Insert);
        QCOMPARE(screen->model()->editingRow(), 2);
        QLineEdit *editor = typeNewName(*screen, u"Clarice"_s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape); // closes the cell editor only
        QCOMPARE(screen->model()->rowCount(), 3);
        // A second Escape, on the grid itself, cancels the inserted row: the count drops back to 2
        // and the screen stays open.
        QTest::keyClick(screen->DBGrid1, Qt::Key_Escape);
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(screen->model()->editingRow(), -1);
        QVERIFY(screen->isVisible());

        screen->DBGrid1->setCurrentIndex(screen->model()->index(0, 1));
        // The queued yes answers the question that Ctrl+Delete asks, and row 0, code 1, is
        // deleted.
        f.messages.answer({true});
        QTest::keyClick(screen->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.messages.texts(), QStringList {u"Exclui o registro?"_s});
        QCOMPARE(f.stored(Table::Authors), QStringList {u"2 Rachel de Queiroz"_s});
    }

    // Leaving an edited row saves it; a refresh or a search saves it first too.
    void pendingEditIsSavedBeforeMovingOrReading_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("next row") << u"next"_s;
        QTest::newRow("click on the next row") << u"click"_s;
        QTest::newRow("refresh") << u"refresh"_s;
        QTest::newRow("search") << u"search"_s;
        QTest::newRow("title click") << u"title"_s;
    }

    void pendingEditIsSavedBeforeMovingOrReading()
    {
        QFETCH(QString, action);
        Fixture f;
        f.addRow(Table::Authors, 1, u"Jorge Amado"_s);
        f.addRow(Table::Authors, 2, u"Rachel de Queiroz"_s);
        auto screen = openScreen(Table::Authors, f.db());
        QVERIFY(screen);
        // The new name stays in the cell editor. Each action must commit the editor and post the
        // row before it moves or re-reads.
        QVERIFY(typeIntoCell(*screen, 0, 1, u"Jorge Amado de Faria"_s));
        if (action == u"next")
            press(*screen, Navigator::Next);
        else if (action == u"click")
            QTest::mouseClick(screen->DBGrid1->viewport(), Qt::LeftButton, {},
                screen->DBGrid1->visualRect(screen->model()->index(1, 0)).center());
        else if (action == u"refresh")
            press(*screen, Navigator::Refresh);
        else if (action == u"search")
            test::typeText(screen->GDes, u"j"_s);
        else
            clickTitle(*screen, 1);
        QCOMPARE(f.stored(Table::Authors),
            (QStringList {u"1 Jorge Amado de Faria"_s, u"2 Rachel de Queiroz"_s}));
        QVERIFY(shown(*screen).contains(u"1 Jorge Amado de Faria"_s));
        QCOMPARE(screen->model()->editingRow(), -1);
        // Only the moving actions check position. The current row is row 1 holding code 2, and it
        // is the only selected index, so the selection followed the move.
        if (action == u"next" || action == u"click") {
            QCOMPARE(screen->DBGrid1->currentIndex().row(), 1);
            QCOMPARE(screen->model()->row(1).code.toInt(), 2);
            QCOMPARE(screen->DBGrid1->selectionModel()->selectedIndexes(),
                QModelIndexList {screen->DBGrid1->currentIndex()});
        }
        QVERIFY(f.messages.entries().isEmpty());
    }

    // A row that titles use is not deleted; a free one is, after the question.
    void deletion_data()
    {
        addTableColumn();
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("authors") << Table::Authors << u"COD_AUTOR"_s
                                 << u"Existem Livros deste Autor."_s;
        QTest::newRow("publishers")
            << Table::Publishers << u"COD_EDITORA"_s << u"Existem Livros desta Editora."_s;
        QTest::newRow("classes") << Table::Classes << u"COD_CLASSLIT"_s
                                 << u"Existem Livros nesta Classificação."_s;
    }

    void deletion()
    {
        QFETCH(Table, table);
        QFETCH(QString, column);
        QFETCH(QString, refusal);
        Fixture f;
        f.addRow(table, 1, u"Usado"_s);
        f.addRow(table, 2, u"Livre"_s);
        f.addRow(table, 3, u"Outro"_s);
        // Title 10 references code 1 through the table's column, while codes 2 and 3 stay free.
        f.addTitle(10, {{column, 1}});
        auto screen = openScreen(table, f.db());
        QVERIFY(screen);

        // Used by a title: refused after the question, with the table's message.
        screen->DBGrid1->setCurrentIndex(screen->model()->index(0, 1));
        f.messages.answer({true});
        press(*screen, Navigator::Delete);
        // The question comes first and the refusal second, so the reference check follows the
        // confirmation.
        QCOMPARE(f.messages.entries().size(), 2);
        QCOMPARE(f.messages.entries().at(0).kind, Kind::Question);
        QCOMPARE(f.messages.entries().at(0).text, u"Exclui o registro?"_s);
        QCOMPARE(f.messages.entries().at(1).kind, Kind::Information);
        QCOMPARE(f.messages.entries().at(1).text, refusal);
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado"_s, u"2 Livre"_s, u"3 Outro"_s}));
        QCOMPARE(shown(*screen), f.stored(table));

        // Free, but the question is answered No: nothing happens.
        f.messages.clear();
        screen->DBGrid1->setCurrentIndex(screen->model()->index(1, 1));
        // Row 1, code 2, is free, but the answer is No.
        f.messages.answer({false});
        press(*screen, Navigator::Delete);
        QCOMPARE(f.messages.texts(), QStringList {u"Exclui o registro?"_s});
        QCOMPARE(f.stored(table).size(), 3);

        // Free and confirmed: deleted at once, and the next row becomes current.
        f.messages.clear();
        f.messages.answer({true});
        // Row 1 is still current, so this deletes code 2, and code 3 then moves up to row 1.
        press(*screen, Navigator::Delete);
        QCOMPARE(f.messages.texts(), QStringList {u"Exclui o registro?"_s});
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado"_s, u"3 Outro"_s}));
        QCOMPARE(shown(*screen), (QStringList {u"1 Usado"_s, u"3 Outro"_s}));
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 1);
        // The title's reference to code 1 is untouched by the deletions.
        QCOMPARE(f.titleColumn(10, column).toInt(), 1);
    }

    // The code of a row that titles use cannot change; that of a free one can.
    void codeChange_data()
    {
        addTableColumn();
        QTest::addColumn<QString>("column");
        QTest::newRow("authors") << Table::Authors << u"COD_AUTOR"_s;
        QTest::newRow("publishers") << Table::Publishers << u"COD_EDITORA"_s;
        QTest::newRow("classes") << Table::Classes << u"COD_CLASSLIT"_s;
    }

    void codeChange()
    {
        QFETCH(Table, table);
        QFETCH(QString, column);
        Fixture f;
        f.addRow(table, 1, u"Usado"_s);
        f.addRow(table, 2, u"Livre"_s);
        f.addTitle(10, {{column, 1}});
        auto screen = openScreen(table, f.db());
        QVERIFY(screen);

        // Changing the referenced code 1 to 90 is refused with a message starting with the
        // description's inUse text. The row stays in edit until Cancel restores it.
        QVERIFY(typeIntoCell(*screen, 0, 0, u"90"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.messages.entries().size(), 1);
        QCOMPARE(f.messages.entries().first().kind, Kind::Information);
        QVERIFY(f.messages.lastText().startsWith(describe(table).inUse));
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado"_s, u"2 Livre"_s}));
        QCOMPARE(screen->model()->editingRow(), 0);
        press(*screen, Navigator::Cancel);
        QCOMPARE(shown(*screen), (QStringList {u"1 Usado"_s, u"2 Livre"_s}));

        // Its name alone can still change.
        f.messages.clear();
        QVERIFY(typeIntoCell(*screen, 0, 1, u"Usado Sempre"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado Sempre"_s, u"2 Livre"_s}));

        // Code 2 is free, so 90 is stored, and the title still points at code 1.
        QVERIFY(typeIntoCell(*screen, 1, 0, u"90"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado Sempre"_s, u"90 Livre"_s}));
        QCOMPARE(shown(*screen), (QStringList {u"1 Usado Sempre"_s, u"90 Livre"_s}));
        QCOMPARE(f.titleColumn(10, column).toInt(), 1);

        // A code cleared or 0 leaves the stored code as it was.
        QVERIFY(typeIntoCell(*screen, 1, 0, u"0"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado Sempre"_s, u"90 Livre"_s}));
        QVERIFY(f.messages.entries().isEmpty());

        // A code that another row has: the server's refusal, the row stays in edit.
        QVERIFY(typeIntoCell(*screen, 1, 0, u"1"_s));
        press(*screen, Navigator::Post);
        QCOMPARE(f.messages.entries().size(), 1);
        // Error kind, unlike the Information kind of the in-use refusal; the duplicate code comes
        // back from the server.
        QCOMPARE(f.messages.entries().first().kind, Kind::Error);
        QCOMPARE(screen->model()->editingRow(), 1);
        QCOMPARE(f.stored(table), (QStringList {u"1 Usado Sempre"_s, u"90 Livre"_s}));
    }

    void importPublishers()
    {
        Fixture f;
        // The titles cover each case. Editora Ática differs from the stored EDITORA ÁTICA only in
        // case and is imported. The same text with surrounding blanks counts once. Editora Moderna
        // is already stored and is skipped. Empty, null and blank texts are skipped too.
        f.addRow(Table::Publishers, 1, u"Editora Moderna"_s);
        f.addRow(Table::Publishers, 2, u"EDITORA ÁTICA"_s);
        f.addTitle(1, {{u"EDITORA"_s, u"Editora Ática"_s}, {u"COD_EDITORA"_s, 2}});
        f.addTitle(2, {{u"EDITORA"_s, u"Editora Ática"_s}});
        f.addTitle(3, {{u"EDITORA"_s, u"  Editora Ática  "_s}});
        f.addTitle(4, {{u"EDITORA"_s, u"D'Ávila"_s}});
        f.addTitle(5, {{u"EDITORA"_s, u"Editora Moderna"_s}});
        f.addTitle(6, {{u"EDITORA"_s, u""_s}});
        f.addTitle(7, {{u"EDITORA"_s, db::nullText()}});
        f.addTitle(8, {{u"EDITORA"_s, u"   "_s}});
        // With the sequence at 10, the two new rows get 11 and 12.
        f.setSequence(u"GEN_EDITORAS_ID"_s, 10);

        // Returns how many publishers were added: Editora Ática and D'Ávila.
        QCOMPARE(registers::importPublishers(f.db()), 2);
        // In the order of the titles' texts, the blank-led one first.
        const QStringList imported {
            u"1 Editora Moderna"_s, u"2 EDITORA ÁTICA"_s, u"11 Editora Ática"_s, u"12 D'Ávila"_s};
        QCOMPARE(f.stored(Table::Publishers), imported);
        // A second run finds every text already stored and adds nothing.
        QCOMPARE(registers::importPublishers(f.db()), 0);
        QCOMPARE(f.stored(Table::Publishers), imported);
        // The titles are not touched.
        QCOMPARE(f.titleColumn(1, u"COD_EDITORA"_s).toInt(), 2);
        QVERIFY(f.titleColumn(2, u"COD_EDITORA"_s).isNull());
        QCOMPARE(f.titleColumn(3, u"EDITORA"_s).toString(), u"  Editora Ática  "_s);
    }

    // What other rules use: a name found with or without its case (the lowest
    // code of several), a row added with the code the database gives.
    void namesFoundAndAdded_data()
    {
        addTableColumn();
        addTableRows();
    }

    void namesFoundAndAdded()
    {
        QFETCH(Table, table);
        Fixture f;
        const CodeTableDescription &d = describe(table);
        f.addRow(table, 4, u"D'ÁVILA"_s);
        f.addRow(table, 7, u"d'ávila"_s);
        f.setSequence(d.sequence, 10);
        using registers::NameMatch;
        // All lookups and the insert run inside this guard, which is committed before stored reads
        // the rows back.
        db::Transaction transaction(f.db());
        QCOMPARE(
            registers::codeOfName(f.db(), d, u"D'Ávila"_s, NameMatch::IgnoringCase).value_or(-1),
            4);
        QCOMPARE(
            registers::codeOfName(f.db(), d, u"d'ávila"_s, NameMatch::Exactly).value_or(-1), 7);
        QVERIFY(!registers::codeOfName(f.db(), d, u"D'Ávila"_s, NameMatch::Exactly));
        QVERIFY(!registers::codeOfName(f.db(), d, u"Ávila"_s, NameMatch::IgnoringCase));
        QCOMPARE(registers::insertCodeRow(f.db(), d, 0, u"Nova"_s), 11);
        transaction.commit();
        QCOMPARE(f.stored(table), (QStringList {u"4 D'ÁVILA"_s, u"7 d'ávila"_s, u"11 Nova"_s}));
    }

    // A title click on the publishers' screen searches, imports and shows the
    // imported rows; on the other screens it only searches.
    void titleClickImportsOnThePublishersScreenOnly_data()
    {
        addTableColumn();
        QTest::addColumn<bool>("imports");
        QTest::newRow("authors") << Table::Authors << false;
        QTest::newRow("publishers") << Table::Publishers << true;
        QTest::newRow("classes") << Table::Classes << false;
    }

    void titleClickImportsOnThePublishersScreenOnly()
    {
        QFETCH(Table, table);
        QFETCH(bool, imports);
        Fixture f;
        f.addRow(table, 1, u"Zeta"_s);
        f.addTitle(1, {{u"EDITORA"_s, u"D'Ávila"_s}});
        f.addTitle(2, {{u"EDITORA"_s, u"Arte Nova"_s}});
        auto screen = openScreen(table, f.db());
        QVERIFY(screen);
        screen->GDes->setText(u"a"_s); // by name
        clickTitle(*screen, 0); // by code
        const QStringList publishers = f.stored(Table::Publishers);
        if (imports) {
            QCOMPARE(publishers, (QStringList {u"1 Zeta"_s, u"2 Arte Nova"_s, u"3 D'Ávila"_s}));
            QCOMPARE(shown(*screen), publishers);
            clickTitle(*screen, 1); // by name; nothing more to import
            QCOMPARE(f.stored(Table::Publishers), publishers);
            QCOMPARE(shown(*screen), (QStringList {u"2 Arte Nova"_s, u"3 D'Ávila"_s, u"1 Zeta"_s}));
            screen->GDes->setText(u"ávila"_s);
            QCOMPARE(shown(*screen), QStringList {u"3 D'Ávila"_s});
        } else {
            QVERIFY(publishers.isEmpty());
            QCOMPARE(shown(*screen), QStringList {u"1 Zeta"_s});
        }
        QVERIFY(f.messages.entries().isEmpty());
    }
};

// A full application main, since the screens are widgets.
QTEST_MAIN(TstCodeTables)
#include "tst_code_tables.moc"
