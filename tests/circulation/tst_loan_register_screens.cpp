/*
 * Drives the three loan list screens (register, returns, renewals) against a test database filled
 * by test::loanFixture, checking their opening state, filters, order, row colours, how entries
 * open, the refused delete key and the print preview. screenFor builds any of the three from the
 * LoanList value a data row carries, and every screen here gets its SessionContext from
 * contextFor, so all share one working date and program folder. Instead of a real entry screen
 * each test passes a lambda as the LoanEntryOpener; it records the call and may write to the
 * database as a confirmed entry would, so the test can see whether the list is re-read once it
 * returns. shownLoans and coloursOf read the screen's model back, by SEQUENCIA key and by column
 * title.
 */
#include "LoanRegisterFixture.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "screens/DateField.h"
#include "screens/circulation/TFCadDevol.h"
#include "screens/circulation/TFCadEmprest.h"
#include "screens/circulation/TFCadRenov.h"
#include "screens/reports/ReportPreview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::LoanEntryOpener;
using circulation::LoanListScreen;
using test::kToday;

namespace {

// Each screen in this file gets this context: the test database's connection, test::kToday as
// working date, and the folder the print test expects as the preview's export folder.
access::SessionContext contextFor(const test::TestDatabase &database)
{
    access::SessionContext context;
    context.connectionName = database.connectionName();
    context.DtaTrab = kToday;
    context.DirAplic = u"/tmp/livrana-programa/"_s;
    return context;
}

// Maps a data row's list value to its screen: Returns to TFCadDevol, Renewals to TFCadRenov, while
// Register leaves the switch and gets TFCadEmprest. The opener is moved into whichever screen is
// built.
std::unique_ptr<LoanListScreen> screenFor(
    int list, const access::SessionContext &context, LoanEntryOpener entry)
{
    switch (circulation::LoanList(list)) {
    case circulation::LoanList::Returns:
        return std::make_unique<circulation::TFCadDevol>(context, std::move(entry));
    case circulation::LoanList::Renewals:
        return std::make_unique<circulation::TFCadRenov>(context, std::move(entry));
    case circulation::LoanList::Register:
        break;
    }
    return std::make_unique<circulation::TFCadEmprest>(context, std::move(entry));
}

// Reads the SEQUENCIA key of each model row from top to bottom, so one comparison checks both
// which loans are listed and their order.
QList<qint64> shownLoans(const LoanListScreen &screen)
{
    QList<qint64> loans;
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        loans << screen.model()->record(row).value(u"SEQUENCIA"_s).toLongLong();
    return loans;
}

// The loan's position in the grid, or -1 when it is not listed, since QList::indexOf gives -1 on a
// miss.
int rowOf(const LoanListScreen &screen, qint64 loan)
{
    return int(shownLoans(screen).indexOf(loan));
}

// The colours the grid gives a cell of a loan, under a column title.
std::pair<QColor, QColor> coloursOf(const LoanListScreen &screen, qint64 loan, const QString &title)
{
    const auto *model = screen.model();
    // Scans the header texts for the title, and the first match decides; a title no column carries
    // falls through to a pair of invalid QColor values.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() != title)
            continue;
        const QModelIndex index = model->index(rowOf(screen, loan), column);
        return {model->data(index, Qt::ForegroundRole).value<QColor>(),
            model->data(index, Qt::BackgroundRole).value<QColor>()};
    }
    return {};
}

// What one call of the entry opener saw; the register test uses listNovo to check that the list
// sets Novo before opening a new loan and clears it afterwards.
struct EntryCall
{
    bool novo;
    qint64 sequencia;
    bool listNovo; // the list's Novo while the entry screen is open
};

} // namespace

class TstLoanRegisterScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each list opens on the open loans of the period from the first day of
    // the month a year back to the working date, in loan order.
    void opening_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        // returnedChoosable is whether GDev can be changed: only the register allows it, and every
        // list opens with it on "Não".
        QTest::addColumn<bool>("returnedChoosable");
        // prints is whether the screen has a BImpr button at all; on the returns and renewals
        // lists it is null.
        QTest::addColumn<bool>("prints");
        QTest::newRow("loans") << int(circulation::LoanList::Register)
                               << u"Consulta de Empréstimos (Locações)"_s << u"&Novo"_s << true
                               << true;
        QTest::newRow("returns") << int(circulation::LoanList::Returns)
                                 << u"Devolução de Empréstimos (Locações)"_s << u"&Devolver"_s
                                 << false << false;
        QTest::newRow("renewals") << int(circulation::LoanList::Renewals)
                                  << u"Renovação de Empréstimos (Locações)"_s << u"&Renovar"_s
                                  << false << false;
    }

    void opening()
    {
        QFETCH(int, list);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(bool, returnedChoosable);
        QFETCH(bool, prints);
        test::TestDatabase database;
        test::loanFixture(database.db());
        // An empty opener is enough here, because this test clicks nothing that opens an entry.
        const auto screen = screenFor(list, contextFor(database), {});
        screen->show();
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(screen->BNovo->text(), button);
        QCOMPARE(screen->GDev->isEnabled(), returnedChoosable);
        QCOMPARE(screen->BImpr != nullptr, prints);
        // test::kToday is 15 March 2019 (the reservation tests store it as 15/03/2019), so the
        // period starts on 1 March 2018, the first day of that month a year back.
        QCOMPARE(screen->GDti->date(), QDate(2018, 3, 1));
        QCOMPARE(screen->GDtf->date(), kToday);
        QCOMPARE(screen->GDev->currentText(), u"Não"_s);
        QCOMPARE(screen->GTip->currentText(), u"Todos"_s);
        QCOMPARE(screen->GOrd->currentText(), u"Sequencia"_s);
        // Either the text field holds the focus or no widget has it; the check accepts both.
        QVERIFY(screen->GDes->hasFocus() || QApplication::focusWidget() == nullptr);
        // Five open loans in SEQUENCIA order; the returned loans 3, 7 and 8 stay out because GDev
        // starts on "Não".
        QCOMPARE(shownLoans(*screen), (QList<qint64> {2, 4, 5, 10, 11}));
        QCOMPARE(screen->DBGrid1->currentIndex().row(), 0);
    }

    // The filters, the text, the period and the order each list again; the
    // colours follow each row's state and due date.
    void filtersAndColours()
    {
        test::TestDatabase database;
        test::loanFixture(database.db());
        circulation::TFCadEmprest screen(contextFor(database), {});
        screen.show();
        // Text is blue or green depending on the loan; the background is yellow on loan 2's Data
        // and Atraso cells and white on the other coloured cells.
        const QColor blue(0, 0, 255), green(0, 128, 0), white(Qt::white), yellow(255, 255, 0);
        QCOMPARE(coloursOf(screen, 2, u"Data"_s), std::pair(blue, yellow));
        QCOMPARE(coloursOf(screen, 2, u"Atraso"_s), std::pair(blue, yellow));
        QCOMPARE(coloursOf(screen, 2, u"Tipo"_s), std::pair(blue, white));
        // Loan 4 is one of the Funcionários loans (the filter below lists 3, 4 and 11), and its
        // Tipo text is green where loan 2's is blue.
        QCOMPARE(coloursOf(screen, 4, u"Tipo"_s), std::pair(green, white));
        QCOMPARE(coloursOf(screen, 4, u"Nome do Leitor"_s), std::pair(QColor(), QColor()));

        screen.GDev->setCurrentText(u"Todos"_s);
        QCOMPARE(shownLoans(screen), (QList<qint64> {2, 3, 4, 5, 7, 8, 10, 11}));
        QCOMPARE(coloursOf(screen, 3, u"Dev"_s), std::pair(blue, white));
        // Ordering by reader name keeps the filters already chosen.
        screen.GOrd->setCurrentText(u"Nome Leitor"_s);
        QCOMPARE(shownLoans(screen), (QList<qint64> {7, 8, 10, 3, 4, 5, 2, 11}));
        screen.GTip->setCurrentText(u"Funcionários"_s);
        QCOMPARE(shownLoans(screen), (QList<qint64> {3, 4, 11}));
        screen.GTip->setCurrentText(u"Todos"_s);
        // The list is re-read as the text is typed, and the order is still Nome Leitor, so the two
        // matches come out as 4 before 2.
        QTest::keyClicks(screen.GDes, u"teste"_s);
        QCOMPARE(shownLoans(screen), (QList<qint64> {4, 2}));
        // Cleared first so the text no longer narrows the list when the period changes.
        screen.GDes->clear();
        screen.GDti->setDate(QDate(2019, 1, 1));
        // The period takes effect on editingFinished, so the signal is sent after setDate.
        Q_EMIT screen.GDti->editingFinished();
        QCOMPARE(shownLoans(screen), (QList<qint64> {7, 10, 5, 11}));
        // Nothing in the period: an empty grid.
        screen.GDtf->setDate(QDate(2019, 1, 2));
        Q_EMIT screen.GDtf->editingFinished();
        QCOMPARE(screen.model()->rowCount(), 0);
    }

    // "&Novo" opens the entry screen for a new loan, a double click on the
    // current loan; the list is refreshed when it closes, so a loan confirmed
    // there shows.
    void entryOfTheRegister()
    {
        test::TestDatabase database;
        test::loanFixture(database.db());
        QList<EntryCall> calls;
        circulation::TFCadEmprest *list = nullptr;
        // The opener checks that its parent is the list itself and notes the list's Novo; list is
        // set just below, before any click can call the opener.
        circulation::TFCadEmprest screen(
            contextFor(database), [&](QWidget *parent, bool novo, qint64 sequencia) {
                QCOMPARE(parent, static_cast<QWidget *>(list));
                calls << EntryCall {novo, sequencia, list->Novo};
                // For a new loan it inserts loan 9, open and dated inside the period, as a
                // confirmed entry would, so only a refresh after the opener returns can show it.
                if (novo)
                    test::execute(database.db(),
                        u"insert into BIBL_LOCACOES (SEQUENCIA, DATA, TIPO_AF, COD_ALUNO, NOME, "
                        u"COD_FUNCIONARIO, COD_LIVRO, COD_EXEMPLAR, DEVOLVIDO) values (9, "
                        u"'2019-03-15', 'L', 12, 'ANA BEATRIZ', 0, 10, 1, 'N')"_s);
            });
        list = &screen;
        screen.show();
        screen.BNovo->click();
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.at(0).novo && calls.at(0).listNovo);
        // Novo is cleared once the entry closes.
        QVERIFY(!screen.Novo);
        // Loan 9 appears between 5 and 10 in SEQUENCIA order, which shows the list was read again.
        QCOMPARE(shownLoans(screen), (QList<qint64> {2, 4, 5, 9, 10, 11}));

        // Cell geometry from visualRect is only usable once the window is laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QModelIndex second = screen.model()->index(1, 0);
        const QPoint at = screen.DBGrid1->visualRect(second).center();
        // The single click makes row 1 current before the double click opens it.
        QTest::mouseClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(calls.size(), 2);
        QVERIFY(!calls.at(1).novo && !calls.at(1).listNovo);
        // Row 1 of {2, 4, 5, 9, 10, 11} is loan 4.
        QCOMPARE(calls.at(1).sequencia, 4);
        // The current row is still row 1 after the entry closes.
        QCOMPARE(screen.DBGrid1->currentIndex().row(), 1);
    }

    // "&Devolver" / "&Renovar" open the current loan; with an empty list
    // there is none, and nothing opens.
    void entryOfTheOpenLoanLists_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("returns") << int(circulation::LoanList::Returns);
        QTest::newRow("renewals") << int(circulation::LoanList::Renewals);
    }

    void entryOfTheOpenLoanLists()
    {
        QFETCH(int, list);
        test::TestDatabase database;
        test::loanFixture(database.db());
        QList<EntryCall> calls;
        const auto screen
            = screenFor(list, contextFor(database), [&](QWidget *, bool novo, qint64 sequencia) {
                  calls << EntryCall {novo, sequencia, false};
                  // Returned meanwhile: it leaves the list.
                  test::execute(database.db(),
                      u"update BIBL_LOCACOES set DEVOLVIDO = 'S' where SEQUENCIA = :S"_s,
                      {{u"S"_s, sequencia}});
              });
        screen->show();
        // Row 2 of {2, 4, 5, 10, 11} is loan 5, the loan the button must open.
        screen->DBGrid1->selectRow(2);
        screen->BNovo->click();
        QCOMPARE(calls.size(), 1);
        // On these lists the button opens the current loan, not a new one.
        QCOMPARE(calls.at(0).novo, false);
        QCOMPARE(calls.at(0).sequencia, 5);
        // Loan 5, now returned, is gone after the list is read again.
        QCOMPARE(shownLoans(*screen), (QList<qint64> {2, 4, 10, 11}));

        QTest::keyClicks(screen->GDes, u"zzzz"_s);
        QCOMPARE(screen->model()->rowCount(), 0);
        // With no rows there is no current loan, so the opener must not be called a second time.
        screen->BNovo->click();
        QCOMPARE(calls.size(), 1);
    }

    // The delete key refuses with the register's message; nothing is deleted.
    void deletionRefused()
    {
        test::TestDatabase database;
        test::loanFixture(database.db());
        // Records the messages the screen shows while this object lives; texts() gives them back
        // for the comparison below.
        test::RecordingMessageService messages;
        circulation::TFCadDevol screen(contextFor(database), {});
        screen.show();
        QTest::keyClick(screen.DBGrid1, Qt::Key_Delete);
        QCOMPARE(messages.texts(),
            QStringList {u"A exclusão não é permitida, faça a devolução deste empréstimo..."_s});
        // The table still holds 10 rows after the key press.
        QCOMPARE(
            test::scalarOf(database.db(), u"select count(*) from BIBL_LOCACOES"_s).toInt(), 10);
    }

    // "&Imprime" previews the loans listed, in the list's order (all of them,
    // not only those the grid has read), exporting to the program folder.
    void printsTheListedLoans()
    {
        test::TestDatabase database;
        test::loanFixture(database.db());
        circulation::TFCadEmprest screen(contextFor(database), {});
        screen.show();
        screen.GDev->setCurrentText(u"Todos"_s);
        screen.GOrd->setCurrentText(u"Nome do Livro"_s);
        // Shared pointers let the handler copied into the modal watch write results that the test
        // still reads after click() returns.
        auto shown = std::make_shared<reports::LaidOutReport>();
        auto folder = std::make_shared<QString>();
        test::whenModalShows<reports::ReportPreview>([shown, folder](reports::ReportPreview *p) {
            *shown = p->report();
            *folder = p->exportFolder();
            // Accepting closes the modal preview so that click() can return.
            p->accept();
        });
        screen.BImpr->click();
        // The title ends in a space, exactly as the screen builds it.
        QCOMPARE(shown->title, u"Empréstimos "_s);
        QCOMPARE(*folder, u"/tmp/livrana-programa/"_s);
        QStringList loans;
        // The first cell of each data row is the loan number.
        for (const QStringList &row : shown->dataRows)
            loans << row.first();
        QCOMPARE(loans,
            (QStringList {u"2"_s, u"4"_s, u"7"_s, u"10"_s, u"3"_s, u"5"_s, u"8"_s, u"11"_s}));
        // The button is enabled again after printing.
        QVERIFY(screen.BImpr->isEnabled());

        // An empty list prints nothing.
        QTest::keyClicks(screen.GDes, u"zzzz"_s);
        // Stays false unless a preview opens.
        bool previewed = false;
        test::whenModalShows<reports::ReportPreview>(
            [&previewed](reports::ReportPreview *p) {
                previewed = true;
                p->accept();
            },
            20);
        screen.BImpr->click();
        // Gives a preview time to open before checking that none did.
        QTest::qWait(300);
        QVERIFY(!previewed);
    }
};

QTEST_MAIN(TstLoanRegisterScreens)
#include "tst_loan_register_screens.moc"
