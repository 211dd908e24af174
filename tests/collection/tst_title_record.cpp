/*
 * Drives the title edit dialog TFCadLivros1, and once the list screen TFCadLivros, through real
 * key and focus events against a fresh TestDatabase per test. The tests cover the defaults of a
 * new title, the order of the confirm checks, the cleanup and checks run when a field is left, the
 * clamping of days and copies, saving with its copy rows, author completion, and a title deleted
 * at another workstation. A RecordingMessageService built before each screen collects what the
 * screens report, and tests assert on its texts() and entries() instead of on dialogs. Each screen
 * is opened with open(...), shown and activated before any typing, because the checks depend on
 * focus leaving a field.
 */
#include "CatalogueFixture.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "screens/DateField.h"
#include "screens/NamePicker.h"
#include "screens/collection/TFCadLivros.h"
#include "screens/collection/TFCadLivros1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using collection::TFCadLivros;
using collection::TFCadLivros1;

namespace {

// Focus comes first so that moving away later runs the field's leave check, and the Backspace
// after selectAll empties the field through a key event, like the typing that follows, rather than
// through setText.
void replaceText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    test::typeText(edit, text);
}

// One author, class and publisher; the languages come with the schema.
void addCodeTables(const QSqlDatabase &db)
{
    // Codes 3, 4 and 5 are the values later compared with COD_AUTOR and the other stored code
    // columns after saving.
    test::insertRow(
        db, u"AUTORES"_s, {{u"COD_AUTOR"_s, 3}, {u"NOM_AUTOR"_s, u"Cecília Meireles"_s}});
    test::insertRow(
        db, u"CLASSLITERARIA"_s, {{u"COD_CLASSLIT"_s, 4}, {u"NOM_CLASS"_s, u"Poesia"_s}});
    test::insertRow(db, u"EDITORAS"_s, {{u"COD_EDITORA"_s, 5}, {u"NOM_EDITORA"_s, u"Ática"_s}});
}

// Authors that share parts of their names with Cecília Meireles.
void addAuthors(const QSqlDatabase &db)
{
    // With code 3 from addCodeTables this makes five authors. "Cecília" and "Machado" each match
    // two names, "Mei" matches only Meireles, and "Mário Quintana" matches only itself.
    const QList<std::pair<int, QString>> authors = {{7, u"Patrícia Adriana Machado"_s},
        {8, u"Machado de Assis"_s}, {9, u"Cecília Mendes"_s}, {10, u"Mário Quintana"_s}};
    for (const auto &[code, name] : authors)
        test::insertRow(db, u"AUTORES"_s, {{u"COD_AUTOR"_s, code}, {u"NOM_AUTOR"_s, name}});
}

// The names the author picker offers under the field now.
QStringList offered(TFCadLivros1 &edit)
{
    // The completion model holds only the rows that pass the completer's current filter, so the
    // list reflects the text typed so far rather than the whole author table.
    QAbstractItemModel *model = edit.authorPicker()->completer()->completionModel();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Past any delay after which a keyboard search would start over.
void waitPastKeyboardSearch()
{
    // The 200 ms margin keeps the pause longer than the interval even if the timer fires late.
    QTest::qWait(QApplication::keyboardInputInterval() + 200);
}

// Every text names a row that exists: three come from addCodeTables and Português comes with the
// schema. Once the title is valid, confirm then has nothing to report.
void chooseAll(TFCadLivros1 *edit)
{
    edit->GAutor->setCurrentText(u"Cecília Meireles"_s);
    edit->GClass->setCurrentText(u"Poesia"_s);
    edit->GEditora->setCurrentText(u"Ática"_s);
    edit->GIdioma->setCurrentText(u"Português"_s);
}

} // namespace

// Each private slot is one test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TstTitleRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newTitleDefaultsAndConfirmChecksInOrder()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addCodeTables(database.db());
        TFCadLivros1 edit(database.db());
        // Passing true with an empty QVariant opens a new title with no key.
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        QCOMPARE(edit.windowTitle(), u"Cadastro de Livros"_s);
        QCOMPARE(edit.focusWidget(), edit.GBar);
        // A new title shows zeros in the disabled code field because its key is assigned only when
        // it is saved.
        QCOMPARE(edit.GCod->text(), u"000000"_s);
        QVERIFY(!edit.GCod->isEnabled());
        QCOMPARE(edit.GTip->currentText(), u"Livro"_s);
        QCOMPARE(edit.GAtivo->currentText(), u"Sim"_s);
        QCOMPARE(edit.GDias->text(), u"07"_s);
        QCOMPARE(edit.GQtd->text(), u"01"_s);
        QCOMPARE(edit.GDtAq->date(), QDate::currentDate());
        // The lists show no selection even though the record already holds IDIOMA Português and
        // VERIFICADO N, as the next two checks show.
        for (QComboBox *code : {edit.GAutor, edit.GClass, edit.GEditora, edit.GIdioma})
            QCOMPARE(code->currentIndex(), -1);
        QCOMPARE(edit.value(u"IDIOMA"_s).toString(), u"Português"_s);
        QCOMPARE(edit.value(u"VERIFICADO"_s).toString(), u"N"_s);

        // Each confirm stops at the first missing item, focus on its list.
        const QList<std::pair<QString, QComboBox *>> steps = {
            {u"Nome não informado, deve ter no minimo 6 caracteres !!!"_s, nullptr},
            {u"Autor não informado !!!"_s, edit.GAutor},
            {u"Class.Literária não informada !!!"_s, edit.GClass},
            {u"Editora não informada !!!"_s, edit.GEditora},
            {u"Idioma não informado !!!"_s, edit.GIdioma},
        };
        const QStringList choices
            = {u"Cecília Meireles"_s, u"Poesia"_s, u"Ática"_s, u"Português"_s};
        // Trace: at i = 0 the title message has no list to focus, so the title is typed in. At i =
        // 1 the author message comes up and choices[0] is put into GAutor, and so on until i = 4
        // sets GIdioma to Português. Confirm is never clicked after that last choice.
        for (int i = 0; i < steps.size(); ++i) {
            messages.clear();
            edit.BConf->click();
            QCOMPARE(messages.texts(), QStringList {steps.at(i).first});
            QCOMPARE(messages.entries().first().kind, MessageService::Kind::Error);
            if (steps.at(i).second)
                QCOMPARE(edit.focusWidget(), steps.at(i).second);
            if (i == 0)
                replaceText(edit.GTit, u"Ou isto ou aquilo"_s);
            else
                steps.at(i).second->setCurrentText(choices.at(i - 1));
        }
        // Every confirm in the loop was refused and none followed the last fix, so no title row
        // exists.
        QCOMPARE(test::scalarOf(database.db(), u"select count(*) from BIBL_LIVROS"_s).toInt(), 0);
    }

    // The aspas column is the text handed to the dialog, which removes it from the title. Leading
    // blanks and double quotes are dropped too, and only then is the six-character minimum
    // counted.
    void titleCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("aspas");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        QTest::newRow("6 characters") << u"Abcdef"_s << QString() << u"Abcdef"_s << false;
        QTest::newRow("5 characters") << u"Abcde"_s << QString() << u"Abcde"_s << true;
        QTest::newRow("leading blanks") << u"   Abcde"_s << QString() << u"Abcde"_s << true;
        QTest::newRow("double quotes") << u"\"Abcde\""_s << QString() << u"Abcde"_s << true;
        // Removing the quote leaves ONeil, five characters, so the title is refused.
        QTest::newRow("the quote text") << u"O'Neil"_s << u"'"_s << u"ONeil"_s << true;
        // The inner blank survives while the leading one and the quote are dropped, leaving "Ab
        // cde", six characters, which is accepted.
        QTest::newRow("blanks inside count") << u" Ab cd\"e"_s << QString() << u"Ab cde"_s << false;
    }

    void titleCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, aspas);
        QFETCH(QString, kept);
        QFETCH(bool, refused);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        // The second constructor argument is the text stripped from titles; most rows pass an
        // empty one.
        TFCadLivros1 edit(database.db(), aspas);
        edit.open(true, QVariant());
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GTit, typed);
        QTest::keyClick(edit.GTit, Qt::Key_Tab); // leaving the field runs the check
        QCOMPARE(edit.GTit->text(), kept);
        QCOMPARE(messages.texts(),
            refused ? QStringList {u"Nome não informado, deve ter no minimo 6 caracteres !!!"_s}
                    : QStringList {});
        if (refused)
            QTRY_COMPARE(edit.focusWidget(), edit.GTit);
    }

    // Title 0 opens a new record and 1 loads stored title 1, whose barcode is 7891234567895 and
    // ISBN 111. Digits are kept and hyphens dropped. Where the ISBN changes it becomes the last
    // ten digits, for example 9788573935394 to 8573935394, even in the row refused as taken.
    void barcodeCheck_data()
    {
        QTest::addColumn<int>("title"); // 0: a new title
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("isbn");
        QTest::addColumn<QString>("message");
        const QString not13 = u"Este código de barras não tem 13 dígitos!!!"_s;
        const QString taken = u"Este código de barras já foi cadastrado!!!"_s;
        QTest::newRow("digits kept, ISBN filled")
            << 0 << u"978-85-7393-539-4"_s << u"9788573935394"_s << u"8573935394"_s << QString();
        QTest::newRow("12 digits")
            << 0 << u"978857393539"_s << u"978857393539"_s << QString() << not13;
        // Typing only hyphens leaves an empty barcode, which raises no message.
        QTest::newRow("empty is optional") << 0 << u"--"_s << QString() << QString() << QString();
        QTest::newRow("another title's")
            << 0 << u"7891234567895"_s << u"7891234567895"_s << u"1234567895"_s << taken;
        // Reusing title 1's own barcode is accepted, and its stored ISBN 111 stays as loaded.
        QTest::newRow("its own") << 1 << u"7891234567895"_s << u"7891234567895"_s << u"111"_s
                                 << QString();
    }

    void barcodeCheck()
    {
        QFETCH(int, title);
        QFETCH(QString, typed);
        QFETCH(QString, barcode);
        QFETCH(QString, isbn);
        QFETCH(QString, message);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        test::insertRow(database.db(), u"BIBL_LIVROS"_s,
            {{u"COD_LIVRO"_s, 1}, {u"NOME"_s, u"Já cadastrado"_s},
                {u"COD_BARRAS"_s, u"7891234567895"_s}, {u"ISBN"_s, u"111"_s}});
        TFCadLivros1 edit(database.db());
        // The int column doubles as the key: 0 opens a new title, 1 loads the stored row.
        QVERIFY(edit.open(title == 0, title));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GBar, typed);
        // Moving focus to the title is what runs the barcode check.
        edit.GTit->setFocus();
        QCOMPARE(edit.GBar->text(), barcode);
        QCOMPARE(edit.GISBN->text(), isbn);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        if (!message.isEmpty()) {
            // Barcode problems arrive as information, unlike the error kind that confirm uses.
            QCOMPARE(messages.entries().first().kind, MessageService::Kind::Information);
            QTRY_COMPARE(edit.focusWidget(), edit.GBar);
            QTest::qWait(50); // the field left for the message runs no check of its own
            QCOMPARE(edit.focusWidget(), edit.GBar);
            QCOMPARE(messages.texts(), QStringList {message});
        }
    }

    // The same text goes into both fields. Days are held between 01 and 60 and copies between 01
    // and 50, shown as two digits, so 75 gives 60 and 50 while 0 or empty gives 01.
    void clamps_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("copies");
        QTest::newRow("0") << u"0"_s << u"01"_s << u"01"_s;
        QTest::newRow("empty") << QString() << u"01"_s << u"01"_s;
        QTest::newRow("12") << u"12"_s << u"12"_s << u"12"_s;
        QTest::newRow("75") << u"75"_s << u"60"_s << u"50"_s;
        QTest::newRow("80") << u"80"_s << u"60"_s << u"50"_s;
    }

    void clamps()
    {
        QFETCH(QString, typed);
        QFETCH(QString, days);
        QFETCH(QString, copies);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadLivros1 edit(database.db());
        edit.open(true, QVariant());
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GDias, typed);
        replaceText(edit.GQtd, typed); // leaves GDias
        edit.GTombo->setFocus(); // leaves GQtd
        QCOMPARE(edit.GDias->text(), days);
        QCOMPARE(edit.GQtd->text(), copies);
    }

    // Saves a new title from the list screen, then reopens it twice to change its number of
    // copies.
    void savingCompletesCopiesAndCarriesTheNames()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        addCodeTables(db);
        // The sequence lags behind a stored title: opening aligns it.
        test::insertRow(
            db, u"BIBL_LIVROS"_s, {{u"COD_LIVRO"_s, 40}, {u"NOME"_s, u"Antigo título"_s}});

        TFCadLivros list(db);
        list.show();
        list.GAti->setCurrentText(u"Todos"_s);
        bool wasNew = false;
        // The callback must be registered before BNovo is clicked, because it is what fills in and
        // confirms the dialog that the click opens.
        test::whenModalShows<TFCadLivros1>([&](TFCadLivros1 *edit) {
            // list.Novo is read inside the callback because it is false again once the dialog has
            // closed, as checked after the click.
            wasNew = list.Novo && edit->isNew();
            replaceText(edit->GTit, u"Ou isto ou aquilo"_s);
            chooseAll(edit);
            replaceText(edit->GQtd, u"3"_s);
            edit->BConf->click();
        });
        list.BNovo->click();
        QVERIFY(wasNew);
        QVERIFY(messages.entries().isEmpty());
        QCOMPARE(list.Novo, false);
        QCOMPARE(list.model()->rowCount(), 2);

        // Stored title 40 and the aligned sequence make 41 the new key.
        const int code = 41; // RETURNING gave the key the sequence assigned
        const QSqlRecord saved = test::storedTitle(db, code);
        QCOMPARE(saved.value(u"NOME"_s).toString(), u"Ou isto ou aquilo"_s);
        QCOMPARE(saved.value(u"COD_AUTOR"_s).toInt(), 3);
        QCOMPARE(saved.value(u"AUTOR"_s).toString(), u"Cecília Meireles"_s);
        QCOMPARE(saved.value(u"GENERO"_s).toString(), u"Poesia"_s);
        QCOMPARE(saved.value(u"EDITORA"_s).toString(), u"Ática"_s);
        QCOMPARE(saved.value(u"IDIOMA"_s).toString(), u"Português"_s);
        QCOMPARE(saved.value(u"DT_AQUISICAO"_s).toDate(), QDate::currentDate());
        // A quantity of 3 produced copy rows numbered 1, 2 and 3.
        QCOMPARE(test::copiesOf(db, code), (QList<int> {1, 2, 3}));

        // 3 -> 5 adds 4 and 5; 5 -> 2 removes nothing; an inactive title keeps
        // the copies' ATIVO.
        for (const auto &[typed, stored] : {std::pair(u"5"_s, QList<int> {1, 2, 3, 4, 5}),
                 std::pair(u"2"_s, QList<int> {1, 2, 3, 4, 5})}) {
            // Each pass reopens title 41 as an existing record, sets it to Não and types a new
            // quantity.
            TFCadLivros1 edit(db);
            QVERIFY(edit.open(false, code));
            edit.show();
            QVERIFY(QTest::qWaitForWindowActive(&edit));
            QCOMPARE(edit.GAutor->currentText(), u"Cecília Meireles"_s);
            edit.GAtivo->setCurrentText(u"Não"_s);
            replaceText(edit.GQtd, typed);
            edit.BConf->click();
            QVERIFY(messages.entries().isEmpty());
            QCOMPARE(edit.result(), int(QDialog::Accepted));
            QCOMPARE(test::copiesOf(db, code), stored);
            // QTD_EXEMPLARES stores the typed number even when it is below the number of copy
            // rows, as on the pass with 2.
            QCOMPARE(test::storedTitle(db, code).value(u"QTD_EXEMPLARES"_s).toInt(), typed.toInt());
        }
        // After both passes set the title to Não, exactly two copy rows hold ATIVO 'N'.
        QCOMPARE(
            test::scalarOf(db, u"select count(*) from BIBL_LIVR_EX where ATIVO = 'N'"_s).toInt(),
            2);
    }

    // Typing with pauses keeps every character; the list under the field
    // offers the names holding the text, and leaving the field with a part of
    // a name selects nobody: the confirmation says the author is missing.
    void authorTypedWithPausesIsKept()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        addCodeTables(db);
        addAuthors(db);
        TFCadLivros1 edit(db);
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GTit, u"Ou isto ou aquilo"_s);
        chooseAll(&edit);
        // Only the author text chosen by chooseAll is cleared; the other lists stay chosen, so the
        // only confirm message left is about the author.
        edit.GAutor->setEditText(QString());
        edit.GAutor->setFocus();
        test::typeText(edit.GAutor, u"Cecília"_s);
        // The pause checks that a later key adds to the text instead of starting a new search that
        // would replace it.
        waitPastKeyboardSearch();
        QCOMPARE(edit.GAutor->currentText(), u"Cecília"_s);
        // "Cecília" appears in two names, so both are offered.
        QCOMPARE(offered(edit), (QStringList {u"Cecília Meireles"_s, u"Cecília Mendes"_s}));
        test::typeText(edit.GAutor, u" Mei"_s);
        waitPastKeyboardSearch();
        QCOMPARE(edit.GAutor->currentText(), u"Cecília Mei"_s);
        QCOMPARE(offered(edit), QStringList {u"Cecília Meireles"_s});
        QVERIFY(edit.authorPicker()->completer()->popup()->isVisible());

        // The popup is hidden before focus leaves so that leaving cannot accept an offered name.
        edit.authorPicker()->completer()->popup()->hide();
        edit.GEdicao->setFocus();
        QCOMPARE(edit.GAutor->currentText(), u"Cecília Mei"_s);
        // A partial name leaves no item selected, so confirm will find no author.
        QCOMPARE(edit.GAutor->currentIndex(), -1);
        edit.BConf->click();
        QCOMPARE(messages.texts(), QStringList {u"Autor não informado !!!"_s});
        QCOMPARE(edit.focusWidget(), edit.GAutor);
        QCOMPARE(edit.GAutor->currentText(), u"Cecília Mei"_s);

        // Taken from the list: the name shown is the one stored.
        messages.clear();
        test::typeText(edit.GAutor, u"r"_s);
        waitPastKeyboardSearch();
        QAbstractItemView *popup = edit.authorPicker()->completer()->popup();
        QVERIFY(popup->isVisible());
        // With "Cecília Meir" only Meireles is offered, so Down, when no row is current yet, lands
        // on it before Return accepts it.
        if (!popup->currentIndex().isValid())
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(edit.GAutor->currentText(), u"Cecília Meireles"_s);
        edit.BConf->click();
        QVERIFY(messages.entries().isEmpty());
        // The table held no titles, so the new one is stored under code 1.
        const QSqlRecord saved = test::storedTitle(db, 1);
        QCOMPARE(saved.value(u"COD_AUTOR"_s).toInt(), 3);
        QCOMPARE(saved.value(u"AUTOR"_s).toString(), u"Cecília Meireles"_s);
    }

    // The code column is 0 when no author should be chosen. Matching ignores case and accents and
    // finds the text anywhere in a name, but only a whole-name match replaces the text with the
    // stored spelling and supplies a code.
    void authorFoundByAnyPart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<QString>("shown"); // after leaving the field
        QTest::addColumn<int>("code"); // 0: none
        const QString cecilia = u"Cecília Meireles"_s;
        QTest::newRow("middle of a name") << u"mei"_s << QStringList {cecilia} << u"mei"_s << 0;
        QTest::newRow("no accent")
            << u"cecilia"_s << QStringList {cecilia, u"Cecília Mendes"_s} << u"cecilia"_s << 0;
        QTest::newRow("capitals, accent typed")
            << u"MACHADO"_s << QStringList {u"Machado de Assis"_s, u"Patrícia Adriana Machado"_s}
            << u"MACHADO"_s << 0;
        QTest::newRow("whole name, other case and accents")
            << u"CECILIA meirelés"_s << QStringList {cecilia} << cecilia << 3;
        QTest::newRow("exact name") << u"Mário Quintana"_s << QStringList {u"Mário Quintana"_s}
                                    << u"Mário Quintana"_s << 10;
        QTest::newRow("a new name") << u"Autor Novo"_s << QStringList {} << u"Autor Novo"_s << 0;
    }

    // Leaving the field shows the stored spelling of a whole name and gives
    // its code; any other text stays as typed, gives no code, and adds no
    // author: the confirmation refuses the title.
    void authorFoundByAnyPart()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offers);
        QFETCH(QString, shown);
        QFETCH(int, code);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        addCodeTables(db);
        addAuthors(db);
        TFCadLivros1 edit(db);
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GTit, u"Ou isto ou aquilo"_s);
        chooseAll(&edit);
        edit.GAutor->setEditText(QString());
        edit.GAutor->setFocus();
        test::typeText(edit.GAutor, typed);
        // The offers are read straight after typing, with no pause.
        QCOMPARE(offered(edit), offers);
        QCOMPARE(edit.authorPicker()->completer()->popup()->isVisible(), !offers.isEmpty());
        edit.authorPicker()->completer()->popup()->hide();
        edit.GEdicao->setFocus();
        QCOMPARE(edit.GAutor->currentText(), shown);
        // The record holds the author code as soon as the field is left, before confirm runs.
        QCOMPARE(edit.value(u"COD_AUTOR"_s).toInt(), code);

        edit.BConf->click();
        // One author from addCodeTables plus four from addAuthors makes five; the count stays
        // there even after typing a new name.
        const int authors = 5;
        QCOMPARE(test::scalarOf(db, u"select count(*) from AUTORES"_s).toInt(), authors);
        if (code == 0) {
            QCOMPARE(messages.texts(), QStringList {u"Autor não informado !!!"_s});
            QCOMPARE(edit.GAutor->currentText(), shown);
            QCOMPARE(test::scalarOf(db, u"select count(*) from BIBL_LIVROS"_s).toInt(), 0);
        } else {
            QVERIFY(messages.entries().isEmpty());
            // A new title in an empty table gets code 1.
            QCOMPARE(test::storedTitle(db, 1).value(u"COD_AUTOR"_s).toInt(), code);
            QCOMPARE(test::storedTitle(db, 1).value(u"AUTOR"_s).toString(), shown);
        }
    }

    // Deleted at another workstation while it was open here: neither the
    // title nor copy rows for it are written.
    void titleDeletedElsewhereGetsNoCopies()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        addCodeTables(db);
        test::insertRow(db, u"BIBL_LIVROS"_s,
            {{u"COD_LIVRO"_s, 1}, {u"NOME"_s, u"Ou isto ou aquilo"_s}, {u"QTD_EXEMPLARES"_s, 1}});
        // The other workstation commits its delete after open has loaded title 1, so the dialog
        // still holds a row that no longer exists.
        test::OtherWorkstation other(database);
        TFCadLivros1 edit(db);
        QVERIFY(edit.open(false, 1));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        other.commit(u"delete from BIBL_LIVROS where COD_LIVRO = 1"_s);
        chooseAll(&edit);
        replaceText(edit.GQtd, u"3"_s);
        edit.BConf->click();

        QCOMPARE(messages.texts(),
            QStringList {u"Este registro foi excluído em outra estação; nada foi gravado."_s});
        // The refused dialog stays open instead of closing.
        QVERIFY(edit.isVisible());
        // The three copies asked for on the dialog were not created.
        QCOMPARE(test::copiesOf(db, 1), QList<int> {});
        QCOMPARE(test::scalarOf(db, u"select count(*) from BIBL_LIVROS"_s).toInt(), 0);
    }
};

QTEST_MAIN(TstTitleRecord)
#include "tst_title_record.moc"
