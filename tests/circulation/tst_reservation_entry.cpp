/*
 * Drives TFCadReserva1, the reservation entry, by keyboard and mouse against a test database,
 * checking messages, focus moves, the book summary, receipts and stored rows. The fixture's dates
 * are relative to the real current date, so the due dates the screen derives from it can be
 * compared exactly. Input follows the focus: openShown leaves it on the book code, and
 * typeAndEnter types into whatever widget holds it and presses Return, so each step also checks
 * where the cursor went. Receipts come from previewOf, which accepts each preview and keeps its
 * report, messages come from a RecordingMessageService, and stored rows come from direct queries.
 */
#include "CirculationFixture.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "screens/circulation/TFCadReserva1.h"
#include "screens/reports/ReportPreview.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::TFCadReserva1;
using reports::LaidOutReport;
using reports::ReportPreview;
using Kind = MessageService::Kind;

namespace {

// The real date, so the screen's default date and the due dates in the book summary can be
// compared with it.
const QDate kToday = QDate::currentDate();

// Book 20: both copies lent (loans 50 and 51, due in 2 and 5 days). Book 30:
// copy 1 lent, copy 2 on the shelf. Reader 12 and employee 5 active, reader
// 14 inactive. Reservation 7: book 20 for reader 12, open.
void reservationFixture(const QSqlDatabase &db)
{
    test::addBook(db, 20, {}, {{1}, {2}});
    test::addBook(db, 30, {{u"NOME"_s, u"Memórias Póstumas"_s}}, {{1}, {2}});
    test::addOpenLoan(db, 50, 20, 1, kToday.addDays(-5));
    test::addOpenLoan(db, 51, 20, 2, kToday.addDays(-2));
    test::addOpenLoan(db, 52, 30, 1, kToday.addDays(-1));
    test::addReader(db, 12, u"LEITOR DOZE"_s);
    test::addReader(db, 14, u"LEITOR INATIVO"_s, u"N"_s);
    test::addEmployee(db, 5, u"FUNCIONARIO CINCO"_s);
    // With reservation 7 stored, the next reservation gets number 8, as the storing test expects.
    test::insertRow(db, u"RESERVA"_s,
        {{u"COD_RESERVA"_s, 7}, {u"DATA"_s, kToday.addDays(-3)}, {u"TIPO_AF"_s, u"L"_s},
            {u"COD_FUNCIONARIO"_s, 0}, {u"COD_ALUNO"_s, 12}, {u"COD_LIVRO"_s, 20},
            {u"SITUACAO"_s, u"A"_s}});
}

access::SessionContext contextOf(const test::TestDatabase &database)
{
    access::SessionContext context;
    context.connectionName = database.connectionName();
    // previewOf only keeps a preview's report when its export folder is this one.
    context.DirAplic = u"/tmp/livrana-home/"_s;
    return context;
}

void settle()
{
    // Lets pending events run, so that focus moves and previews triggered by a key have happened
    // before the next check.
    QTest::qWait(20);
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

void typeAndEnter(const QString &text)
{
    // When nothing has focus, QVERIFY fails the test and returns at once instead of typing into
    // nothing.
    QVERIFY(focused());
    QTest::keyClicks(focused(), text);
    // Return leaves the field: its check runs and the focus moves on.
    QTest::keyClick(focused(), Qt::Key_Return);
    settle();
}

// Runs `action` and gives back the report a preview showed (empty when none
// showed); the preview's exports must start in the program's folder. A watch
// still waiting when `action` is over leaves later previews alone.
LaidOutReport previewOf(const std::function<void()> &action)
{
    auto shown = std::make_shared<LaidOutReport>();
    auto waiting = std::make_shared<bool>(true);
    test::whenModalShows<ReportPreview>(
        [shown, waiting](ReportPreview *preview) {
            if (!*waiting)
                return;
            // A preview exporting elsewhere is still accepted but not kept, so the returned report
            // stays empty.
            if (preview->exportFolder() == u"/tmp/livrana-home/"_s)
                *shown = preview->report();
            // Accepting closes the modal so that action() can return.
            preview->accept();
        },
        50);
    action();
    // Lets a preview opened from an event appear before the watch is closed.
    settle();
    *waiting = false;
    return *shown;
}

QSqlRecord reservationRow(const QSqlDatabase &db, int code)
{
    return test::rowOf(db, u"select * from RESERVA where COD_RESERVA = :C"_s, {{u"C"_s, code}});
}

int reservationCount(const QSqlDatabase &db)
{
    return test::scalarOf(db, u"select count(*) from RESERVA"_s).toInt();
}

// The screen opened and shown, the cursor in the book's code.
void openShown(TFCadReserva1 &screen, bool novo, qint64 code = 0)
{
    // open() is false when the code is not stored, as for 99 below.
    QVERIFY(screen.open(novo, code));
    screen.show();
    // Focus only goes to an active window, so the wait has to come before the focus check.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(focused(), screen.GCodLivro);
}

} // namespace

class TstReservationEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A book whose copies are all lent is reserved without a word; the box
    // lists when each copy comes back.
    void lentBookIsReservedSilently()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        openShown(screen, true);
        QCOMPARE(screen.windowTitle(), u"Reserva de Livros"_s);
        QCOMPARE(screen.GDta->date(), kToday);
        // A new reservation has no number yet, so its field stays disabled.
        QVERIFY(!screen.GCod->isEnabled());

        typeAndEnter(u"20"_s);
        QVERIFY(messages.entries().isEmpty());
        const QStringList lines = screen.GLivro->toPlainText().split(u'\n');
        // More than the two copy lines, so mid() can take exactly the last two.
        QVERIFY(lines.size() > 2);
        // One line per copy: due today plus 2 and plus 5 days, for the loans made 5 and 2 days
        // ago.
        QCOMPARE(lines.mid(lines.size() - 2),
            (QStringList {
                u"Exemplar..: (1) devolução em "_s + kToday.addDays(2).toString(u"dd/MM/yyyy"_s),
                u"Exemplar..: (2) devolução em "_s + kToday.addDays(5).toString(u"dd/MM/yyyy"_s)}));
        QCOMPARE(focused(), screen.GTipo);
    }

    // A free copy is pointed out, and the reservation is taken all the same:
    // open, numbered by the database, its receipt shown, the list re-read.
    void freeCopyIsPointedOutAndReservationStored()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        int refreshed = 0;
        screen.setListRefresh([&] { ++refreshed; });
        openShown(screen, true);

        typeAndEnter(u"30"_s);
        QCOMPARE(
            messages.texts(), QStringList {u"ATENÇÃO: Há pelo menos um exemplar disponível."_s});
        // The warning is of kind Information and does not stop the reservation, which is stored
        // below.
        QCOMPARE(messages.entries().first().kind, Kind::Information);
        QVERIFY(screen.GLivro->toPlainText().endsWith(u"Exemplar..: (2) *** Disponível ***"_s));
        QCOMPARE(focused(), screen.GTipo);
        // Return with the kind left at its first entry leads to the reader field.
        QTest::keyClick(focused(), Qt::Key_Return);
        settle();
        QCOMPARE(focused(), screen.GLeitor);
        typeAndEnter(u"12"_s);
        QCOMPARE(screen.GNome->text(), u"LEITOR DOZE"_s);
        // A known, active reader adds no message.
        QCOMPARE(messages.entries().size(), 1);

        const LaidOutReport receipt
            = previewOf([&] { QTest::mouseClick(screen.BConf, Qt::LeftButton); });
        QCOMPARE(receipt.title, u"Reserva de Livro"_s);
        // 8 is the stored number, one past the fixture's reservation 7.
        QVERIFY(receipt.pages.first().texts().contains(u"8"_s));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        // The list-refresh callback runs once for this stored reservation.
        QCOMPARE(refreshed, 1);
        const QSqlRecord row = reservationRow(database.db(), 8);
        QCOMPARE(row.value(u"SITUACAO"_s).toString(), u"A"_s);
        QCOMPARE(row.value(u"COD_LIVRO"_s).toInt(), 30);
        QCOMPARE(row.value(u"COD_ALUNO"_s).toInt(), 12);
        QCOMPARE(row.value(u"TIPO_AF"_s).toString(), u"L"_s);
        // DATA is the screen's default date, today.
        QCOMPARE(row.value(u"DATA"_s).toDate(), kToday);
    }

    // An inactive or unknown holder is refused when the code is left, and
    // the cursor goes back to it.
    void unknownHolderIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("inactive reader")
            << 0 << u"14"_s << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        QTest::newRow("unknown reader")
            << 0 << u"99"_s << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        QTest::newRow("unknown employee")
            << 1 << u"12"_s << u"Funcionário não encontrado!!!"_s << u"GFunc"_s;
    }
    void unknownHolderIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, field);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        openShown(screen, true);
        typeAndEnter(u"20"_s);
        QCOMPARE(focused(), screen.GTipo);
        // Index 0 leads to the reader field and index 1 to the employee field, as the data rows
        // expect.
        screen.GTipo->setCurrentIndex(kind);
        QTest::keyClick(focused(), Qt::Key_Return);
        settle();
        QCOMPARE(focused()->objectName(), field);
        // The reader field is shown only for kind 0.
        QVERIFY(screen.GLeitor->isVisible() == (kind == 0));

        // 14 is inactive and 99 unknown; 12 is a reader, and the fixture's only employee is 5.
        typeAndEnter(typed);
        QCOMPARE(messages.texts(), QStringList {text});
        // The focus comes back to the refused field.
        QCOMPARE(focused()->objectName(), field);
    }

    // A book or a reader that stopped being active before the confirmation
    // is refused: the screen says so, stays open, and nothing is stored.
    void refusedConfirmationStoresNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("book") << u"update BIBL_LIVROS set ATIVO = 'N' where COD_LIVRO = 20"_s
                              << u"Código do Livro não informado !!!"_s << u"GCodLivro"_s;
        QTest::newRow("reader") << u"update ALUNO set ATIVO = 'N' where COD_ALUNO = 12"_s
                                << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
    }
    void refusedConfirmationStoresNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(QString, field);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        openShown(screen, true);
        typeAndEnter(u"20"_s);
        // Return on the kind keeps it on reader.
        QTest::keyClick(focused(), Qt::Key_Return);
        settle();
        typeAndEnter(u"12"_s);
        // Every field has been accepted so far.
        QVERIFY(messages.entries().isEmpty());

        // Committed on a separate connection after the fields were checked, so only the
        // confirmation can see it.
        test::OtherWorkstation(database).commit(change);
        const LaidOutReport receipt = previewOf([&] { screen.BConf->click(); });
        // No receipt, because no preview opened.
        QVERIFY(receipt.pages.isEmpty());
        // An inactive book is refused with the same text as a missing book code.
        QCOMPARE(messages.texts(), QStringList {text});
        QCOMPARE(focused()->objectName(), field);
        QVERIFY(screen.isVisible());
        // Still only reservation 7.
        QCOMPARE(reservationCount(database.db()), 1);
    }

    // A reservation finished or cancelled by hand: stored with its new
    // situation, and its receipt shown again. (The receipt does not print
    // the situation.)
    void reservationClosedByHand_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("cancelled") << u"Cancelada"_s << u"C"_s;
        QTest::newRow("finished") << u"Finalizada"_s << u"F"_s;
    }
    void reservationClosedByHand()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        // 99 is not stored, so open() fails.
        QVERIFY(!screen.open(false, 99));
        openShown(screen, false, 7);
        QCOMPARE(screen.GCod->text(), u"7"_s);
        // The reader code is shown zero-padded to eight digits.
        QCOMPARE(screen.GLeitor->text(), u"00000012"_s);
        QCOMPARE(screen.GNome->text(), u"LEITOR DOZE"_s);
        QCOMPARE(screen.GDevolv->currentText(), u"Aberta"_s);

        // The situation is chosen by its shown text; the data row gives the letter that must be
        // stored.
        screen.GDevolv->setCurrentIndex(screen.GDevolv->findText(shown));
        const LaidOutReport receipt = previewOf([&] { screen.BConf->click(); });
        QVERIFY(messages.entries().isEmpty());
        QCOMPARE(receipt.title, u"Reserva de Livro"_s);
        QVERIFY(receipt.pages.first().texts().contains(u"7"_s));
        QVERIFY(receipt.pages.first().texts().contains(u"Leitor (12) - LEITOR DOZE"_s));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        const QSqlRecord row = reservationRow(database.db(), 7);
        QCOMPARE(row.value(u"SITUACAO"_s).toString(), stored);
        QCOMPARE(row.value(u"COD_LIVRO"_s).toInt(), 20);
        // Changed in place, so the table still holds one reservation.
        QCOMPARE(reservationCount(database.db()), 1);
    }

    // Finished at another workstation while this one cancels it: this
    // screen's change is refused and it shows the reservation as stored.
    void changedAtAnotherWorkstation()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        reservationFixture(database.db());
        TFCadReserva1 screen(contextOf(database));
        openShown(screen, false, 7);
        // The other connection finishes reservation 7 after this screen loaded it as open.
        test::OtherWorkstation(database).commit(
            u"update RESERVA set SITUACAO = 'F' where COD_RESERVA = 7"_s);

        screen.GDevolv->setCurrentIndex(screen.GDevolv->findText(u"Cancelada"_s));
        const LaidOutReport receipt = previewOf([&] { screen.BConf->click(); });
        QVERIFY(receipt.pages.isEmpty());
        QCOMPARE(messages.texts(),
            QStringList {u"Este registro foi alterado em outra estação; ele será recarregado."_s});
        QVERIFY(screen.isVisible());
        // The screen reloaded the stored row, so the combo shows Finalizada instead of the chosen
        // Cancelada.
        QCOMPARE(screen.GDevolv->currentText(), u"Finalizada"_s);
        QCOMPARE(reservationRow(database.db(), 7).value(u"SITUACAO"_s).toString(), u"F"_s);
    }
};

QTEST_MAIN(TstReservationEntry)
#include "tst_reservation_entry.moc"
