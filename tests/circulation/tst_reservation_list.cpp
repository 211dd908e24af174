/*
 * Checks TFCadReserva, the reservation list, on the rows stored by reservationListFixture: its
 * opening state and filters, the text and colours of its cells, the entry opened by its button or
 * by a double click, the refused delete key and the print preview. shown() and cellOf() read the
 * screen's model back, keyed by COD_RESERVA and located by column title. The entry opener given to
 * the screen is a lambda that records each call and can insert a reservation as a confirmed entry
 * would.
 */
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "ReservationFixture.h"
#include "TestDatabase.h"
#include "screens/DateField.h"
#include "screens/circulation/TFCadReserva.h"
#include "screens/reports/ReportPreview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::TFCadReserva;
using test::kToday;

namespace {

// Same working date and program folder as the loan list tests; test::kToday fixes the opening
// period.
access::SessionContext contextFor(const test::TestDatabase &database)
{
    access::SessionContext context;
    context.connectionName = database.connectionName();
    context.DtaTrab = kToday;
    context.DirAplic = u"/tmp/livrana-programa/"_s;
    return context;
}

// COD_RESERVA of each model row from top to bottom, giving both which reservations are listed and
// their order.
QList<qint64> shown(const TFCadReserva &screen)
{
    QList<qint64> reservations;
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        reservations << screen.model()->record(row).value(u"COD_RESERVA"_s).toLongLong();
    return reservations;
}

// What the grid shows of a reservation under a column title: the text and
// its colours.
struct Cell
{
    QString text;
    QColor foreground;
    QColor background;
};

Cell cellOf(const TFCadReserva &screen, qint64 reservation, const QString &title)
{
    const auto *model = screen.model();
    // -1 when the reservation is not listed.
    const int row = int(shown(screen).indexOf(reservation));
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() != title)
            continue;
        const QModelIndex index = model->index(row, column);
        return {model->data(index, Qt::DisplayRole).toString(),
            model->data(index, Qt::ForegroundRole).value<QColor>(),
            model->data(index, Qt::BackgroundRole).value<QColor>()};
    }
    // No column with that title gives empty text and invalid colours.
    return {};
}

} // namespace

class TstReservationList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list opens on the open reservations of the period from the first
    // day of the month a year back, in reservation order; the situation
    // filter and the grid's texts and colours.
    void openingFiltersAndColours()
    {
        test::TestDatabase database;
        test::reservationListFixture(database.db());
        TFCadReserva screen(contextFor(database), {});
        screen.show();
        QCOMPARE(screen.windowTitle(), u"Reserva de Livros"_s);
        QCOMPARE(screen.BNovo->text(), u"&Reservar"_s);
        QVERIFY(screen.BImpr);
        // The list opens on Aberta, so only open reservations show.
        QCOMPARE(screen.GSit->currentText(), u"Aberta"_s);
        QCOMPARE(screen.GOrd->currentText(), u"Reserva"_s);
        QCOMPARE(screen.GTip->currentText(), u"Todos"_s);
        QCOMPARE(screen.GDti->date(), QDate(2018, 3, 1));
        QCOMPARE(screen.GDtf->date(), kToday);
        QCOMPARE(shown(screen), (QList<qint64> {2, 5, 7, 8}));

        screen.GSit->setCurrentText(u"Cancelada"_s);
        QCOMPARE(shown(screen), (QList<qint64> {4}));
        const Cell cancelled = cellOf(screen, 4, u"Situação"_s);
        QCOMPARE(cancelled.text, u"Cancelada"_s);
        // A cancelled reservation's Situação cell is black on yellow.
        QCOMPARE(cancelled.foreground, QColor(Qt::black));
        QCOMPARE(cancelled.background, QColor(255, 255, 0));
        screen.GSit->setCurrentText(u"Todos"_s);
        QCOMPARE(shown(screen), (QList<qint64> {2, 3, 4, 5, 7, 8}));
        // In Tp, reservation 3 is green and reservation 2 blue; the colour tests map TIPO_AF F to
        // green and L to blue.
        QCOMPARE(cellOf(screen, 3, u"Tp"_s).foreground, QColor(0, 128, 0));
        QCOMPARE(cellOf(screen, 3, u"Situação"_s).text, u"Finalizada"_s);
        QCOMPARE(cellOf(screen, 3, u"Nome do Leitor"_s).text, u"CARLOS"_s);
        QCOMPARE(cellOf(screen, 3, u"Título"_s).text, u"Vidas Secas"_s);
        QCOMPARE(cellOf(screen, 2, u"Tp"_s).foreground, QColor(0, 0, 255));
        QTest::keyClicks(screen.GDes, u"casm"_s);
        QCOMPARE(shown(screen), (QList<qint64> {2, 4}));
    }

    // "&Reservar" opens the entry for a new reservation, a double click the
    // current one; the list is read again when it closes.
    void entries()
    {
        test::TestDatabase database;
        test::reservationListFixture(database.db());
        QList<std::pair<bool, qint64>> calls;
        TFCadReserva *list = nullptr;
        // Checks that the list's Novo already matches the call's kind while the entry is open, and
        // inserts reservation 9 for a new one.
        TFCadReserva screen(contextFor(database), [&](QWidget *parent, bool novo, qint64 code) {
            QCOMPARE(parent, static_cast<QWidget *>(list));
            QCOMPARE(list->Novo, novo);
            calls << std::pair {novo, code};
            if (novo)
                test::execute(database.db(),
                    u"insert into RESERVA (COD_RESERVA, DATA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO,"
                    u" COD_LIVRO, SITUACAO) values (9, '2019-03-15', 'L', 12, 0, 10, 'A')"_s);
        });
        list = &screen;
        screen.show();
        screen.BNovo->click();
        // A new reservation is opened with code 0.
        QCOMPARE(calls, (QList<std::pair<bool, qint64>> {{true, 0}}));
        // Reservation 9, dated inside the period, shows after the list is read again.
        QCOMPARE(shown(screen), (QList<qint64> {2, 5, 7, 8, 9}));

        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Row 1 of {2, 5, 7, 8, 9} is reservation 5.
        const QPoint at = screen.DBGrid1->visualRect(screen.model()->index(1, 0)).center();
        QTest::mouseClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(1), (std::pair<bool, qint64> {false, 5}));
    }

    // The delete key refuses; nothing is deleted.
    void deletionRefused()
    {
        test::TestDatabase database;
        test::reservationListFixture(database.db());
        test::RecordingMessageService messages;
        TFCadReserva screen(contextFor(database), {});
        screen.show();
        QTest::keyClick(screen.DBGrid1, Qt::Key_Delete);
        QCOMPARE(messages.texts(),
            QStringList {u"A exclusão não é permitida, faça o cancelamento..."_s});
        // The table still holds its 8 rows.
        QCOMPARE(test::scalarOf(database.db(), u"select count(*) from RESERVA"_s).toInt(), 8);
    }

    // "&Imprime" switches the order to "Nome/Data", lists again and previews
    // the reservations in that order.
    void printsByName()
    {
        test::TestDatabase database;
        test::reservationListFixture(database.db());
        TFCadReserva screen(contextFor(database), {});
        screen.show();
        screen.GSit->setCurrentText(u"Todos"_s);
        auto report = std::make_shared<reports::LaidOutReport>();
        test::whenModalShows<reports::ReportPreview>([report](reports::ReportPreview *p) {
            *report = p->report();
            p->accept();
        });
        // Printing sets the order to Nome/Data itself, which re-lists the grid before the preview.
        screen.BImpr->click();
        QCOMPARE(screen.GOrd->currentText(), u"Nome/Data"_s);
        QCOMPARE(shown(screen), (QList<qint64> {2, 4, 8, 5, 3, 7}));
        QCOMPARE(report->title, u"Reservas no Acervo de Livros"_s);
        QCOMPARE(report->dataRows.size(), 6);
        // Each data row has eight cells; for reservation 2 the last two are empty.
        QCOMPARE(report->dataRows.first(),
            (QStringList {u"2"_s, u"01/03/2018"_s, u"Aberta"_s, u"ÁLVARO D'ÁVILA"_s, u"11"_s,
                u"Dom Casmurro"_s, QString(), QString()}));
        QStringList numbers;
        for (const QStringList &row : report->dataRows)
            numbers << row.first();
        QCOMPARE(numbers, (QStringList {u"2"_s, u"4"_s, u"8"_s, u"5"_s, u"3"_s, u"7"_s}));
        QVERIFY(screen.BImpr->isEnabled());
    }
};

QTEST_MAIN(TstReservationList)
#include "tst_reservation_list.moc"
