/*
 * Tests that the readers and employees listing screens print through a report preview. Each test
 * fills a fresh test database, sets the screen's search controls, clicks the print button and
 * captures the laid-out report from the modal preview, which a driver reads and accepts. Helpers
 * insert rows in one committed transaction, register the preview handler before the click that
 * opens the modal, and pull one column out of the data rows. Checks cover titles, column headers,
 * row order, footer counts, the export folder, which pages are drawn while scrolling, and that
 * nothing of the report is held once the preview closes.
 */
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "reports/Listings.h"
#include "screens/registers/TFCadFuncionarios.h"
#include "screens/registers/TFCadLeitores.h"
#include "screens/reports/ListingPrint.h"
#include "screens/reports/PageView.h"
#include "screens/reports/ReportPreview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using reports::BandKind;
using reports::LaidOutReport;
using reports::ReportPreview;

namespace {

void addReaders(const QSqlDatabase &db, const QList<std::tuple<int, QString, QString>> &readers)
{
    db::Transaction transaction(db);
    for (const auto &[code, name, active] : readers)
        db::run(db,
            u"insert into ALUNO (COD_ALUNO, NOME, ATIVO, SEXO, RA, FONE_RESIDENCIAL, E_MAIL) "
            u"values (:COD, :NOME, :ATIVO, 'F', :RA, '1133334444', :MAIL)"_s,
            {{u"COD"_s, code}, {u"NOME"_s, name}, {u"ATIVO"_s, active},
                {u"RA"_s, u"RA%1"_s.arg(code)}, {u"MAIL"_s, u"l%1@escola.br"_s.arg(code)}});
    transaction.commit();
}

void addEmployee(const QSqlDatabase &db, int matricula, const QString &nome)
{
    // Phone, mobile and e-mail are fixed, so employee listing rows differ only in registration
    // number and name.
    db::Transaction transaction(db);
    db::run(db,
        u"insert into FUNCIONARIOS (MATRICULA, NOME, ATIVO, TELEFONE, CELULAR, E_MAIL) "
        u"values (:MATRICULA, :NOME, 'S', '1144445555', '11999998888', 'f@escola.br')"_s,
        {{u"MATRICULA"_s, matricula}, {u"NOME"_s, nome}});
    transaction.commit();
}

// Clicks "&Imprime" and gives back the report the preview showed (empty when
// no preview showed).
LaidOutReport printFrom(screens::ListScreen &screen, QString *folder = nullptr, int tries = 100)
{
    // The handler runs while the modal preview is open, so its findings come back through shared
    // pointers that the copied lambda also holds. Both keep their default values when no preview
    // shows within `tries`.
    auto shown = std::make_shared<LaidOutReport>();
    auto exportFolder = std::make_shared<QString>();
    test::whenModalShows<ReportPreview>(
        [shown, exportFolder](ReportPreview *preview) {
            *shown = preview->report();
            *exportFolder = preview->exportFolder();
            // Accepting closes the modal preview, which lets the click finish before the captured
            // values are read.
            preview->accept();
        },
        tries);
    screen.BImpr->click();
    if (folder)
        *folder = *exportFolder;
    return *shown;
}

// The values of one column of the data bands, in print order.
QStringList column(const LaidOutReport &report, int index)
{
    QStringList values;
    // Walks the rows in band order. `index` must exist in every row, since QList::at asserts on an
    // out-of-range position.
    for (const QStringList &row : report.dataRows)
        values << row.at(index);
    return values;
}

} // namespace

class TestListings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three of the four readers are inactive: Zélia 3, Bruno 9 and Carla 12. The search filters on
    // inactive readers ordered by matrícula, which would give Zélia, Bruno, Carla. The report must
    // still list them by name: Bruno, Carla, Zélia.
    void readersListingFollowsFiltersInNameOrder()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(),
            {{3, u"Zélia Inativa"_s, u"N"_s}, {5, u"Ana Ativa"_s, u"S"_s},
                {9, u"Bruno Inativo"_s, u"N"_s}, {12, u"Carla Inativa"_s, u"N"_s}});
        // Set before the screen is built. The preview's export folder must equal this path.
        qputenv("LIVRANA_HOME", "/tmp/livrana-home/");
        registers::TFCadLeitores screen(database.db());
        screen.show();
        QVERIFY(screen.BImpr->isVisible());
        screen.GAti->setCurrentIndex(2); // Inativos
        screen.GOrd->setCurrentIndex(0); // Matrícula
        screen.BBuscaClick();

        QString folder;
        const LaidOutReport report = printFrom(screen, &folder);
        QCOMPARE(report.title, u"Leitores"_s);
        QCOMPARE(column(report, 4),
            QStringList({u"Bruno Inativo"_s, u"Carla Inativa"_s, u"Zélia Inativa"_s}));
        // All eight columns are present. The empty entry stands where the mobile number would go,
        // and addReaders never sets one.
        QCOMPARE(report.dataRows.first(),
            QStringList({u"9"_s, u"N"_s, u"F"_s, u"RA9"_s, u"Bruno Inativo"_s, u"1133334444"_s,
                QString(), u"l9@escola.br"_s}));
        // The last page's footer carries the row count, 3 here.
        QCOMPARE(report.pages.last().texts(BandKind::Footer), QStringList {u"3"_s});
        QCOMPARE(report.pages.first().texts(BandKind::ColumnHeader),
            QStringList({u"Código"_s, u"At"_s, u"Sx"_s, u"R.A."_s, u"Nome"_s, u"Telefone"_s,
                u"Celular"_s, u"E-Mail"_s}));
        QCOMPARE(folder, u"/tmp/livrana-home/"_s);
        // The list stays ordered by name, and the button is enabled again.
        QCOMPARE(screen.GOrd->currentText(), u"Nome"_s);
        QCOMPARE(screen.model()->record(0).value(u"NOME"_s).toString(), u"Bruno Inativo"_s);
        QVERIFY(screen.BImpr->isEnabled());
        QVERIFY(messages.entries().isEmpty());
    }

    // Names are zero-padded to three digits, so name order matches code order: 7 becomes "Leitor
    // 007" and the last row is "Leitor 250".
    void listingHoldsEveryRowNotOnlyTheLoadedPage()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        QList<std::tuple<int, QString, QString>> readers;
        for (int i = 1; i <= 250; ++i)
            readers.append({i, u"Leitor %1"_s.arg(i, 3, 10, QChar(u'0')), u"S"_s});
        addReaders(database.db(), readers);
        registers::TFCadLeitores screen(database.db());
        screen.show();
        // The screen's model holds fewer than 250 rows, yet the report must contain all 250.
        QVERIFY(screen.model()->rowCount() < 250);
        const LaidOutReport report = printFrom(screen);
        QCOMPARE(report.dataRows.size(), 250);
        QCOMPARE(report.dataRows.last().at(4), u"Leitor 250"_s);
        QCOMPARE(report.pages.last().texts(BandKind::Footer), QStringList {u"250"_s});
        QVERIFY(report.pages.size() >= 4);
        // Each page repeats the column header.
        for (const auto &page : report.pages)
            QCOMPARE(page.texts(BandKind::ColumnHeader).first(), u"Código"_s);
    }

    void emptyListShowsNoPreview()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReaders(database.db(), {{3, u"Ana Ativa"_s, u"S"_s}});
        registers::TFCadLeitores screen(database.db());
        screen.show();
        // A name filter that matches no one leaves the model empty.
        screen.GDes->setText(u"ninguém com este nome"_s);
        screen.BBuscaClick();
        QCOMPARE(screen.model()->rowCount(), 0);
        // Only 5 tries, so the driver stops waiting soon. An empty report means no preview was
        // opened.
        QVERIFY(printFrom(screen, nullptr, 5).isEmpty());
        QTest::qWait(1000); // the preview driver has given up, even on a slow machine
        QVERIFY(screen.BImpr->isEnabled());
        QVERIFY(messages.entries().isEmpty());
        // The listing of no rows shows nothing either.
        reports::printCatalogueListing({}, database.db(), QString(), &screen);
    }

    // A long listing's preview draws the pages in sight only, lets the
    // drawings of pages scrolled away go, and once closed nothing of the
    // report is left: neither the drawings nor the rows and page starts.
    void previewDrawsPagesInSightAndHoldsNothingOnceClosed()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        // 1000 catalogue rows are built in memory and passed straight to printListing, bypassing
        // any screen.
        QList<reports::Row> rows;
        for (int i = 1; i <= 1000; ++i)
            rows << reports::Row {{u"COD_LIVRO"_s, i}, {u"NOME"_s, u"Título %1"_s.arg(i)},
                {u"AUTOR"_s, u"Autor %1"_s.arg(i % 37)}, {u"QTD_EXEMPLARES"_s, 2}};
        struct Seen
        {
            // Only a weak reference, so the test itself keeps no owner. Expiry after closing shows
            // that no owner is left anywhere.
            std::weak_ptr<const void> content;
            qsizetype pages = 0;
            QList<int> atOpening, atTheEnd, closed;
        };
        auto seen = std::make_shared<Seen>();
        test::whenModalShows<ReportPreview>([seen](ReportPreview *preview) {
            seen->content = preview->report().content();
            seen->pages = preview->report().pages.size();
            const reports::PageView *view = preview->preview();
            // QTRY_VERIFY spins the event loop until the view has drawn at least one page.
            QTRY_VERIFY(!view->drawnPages().isEmpty());
            seen->atOpening = view->drawnPages();
            // Jumps to the last page, index 15 of 16.
            preview->goToPage(int(seen->pages) - 1);
            QTRY_VERIFY(view->drawnPages().contains(int(seen->pages) - 1));
            seen->atTheEnd = view->drawnPages();
            preview->accept();
            // Read after accept, when the view must have let all its drawings go.
            seen->closed = view->drawnPages();
        });
        reports::printListing(
            reports::catalogueListingTemplate(), rows, database.db(), QString(), nullptr);
        QCOMPARE(seen->pages, 16);
        QVERIFY(seen->atOpening.contains(0));
        // At most two pages are drawn at once. After scrolling to the end, page 0's drawing must
        // be gone.
        QVERIFY(seen->atOpening.size() <= 2);
        QVERIFY(!seen->atTheEnd.contains(0));
        QVERIFY(seen->atTheEnd.size() <= 2);
        QVERIFY(seen->closed.isEmpty());
        QVERIFY(seen->content.expired());
        QVERIFY(messages.entries().isEmpty());
    }

    void employeesListing()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        // Osvaldo has code 12 and Pedro code 3, so code order puts Pedro first. The report puts
        // Osvaldo first, in name order.
        addEmployee(database.db(), 12, u"Osvaldo D'Ávila"_s);
        addEmployee(database.db(), 3, u"Pedro Alves"_s);
        // The screen is given a fixed date.
        registers::TFCadFuncionarios screen(database.db(), QDate(2024, 5, 2));
        screen.show();
        screen.GOrd->setCurrentIndex(0);
        screen.BBuscaClick();
        const LaidOutReport report = printFrom(screen);
        QCOMPARE(report.title, u"Funcionários"_s);
        QCOMPARE(report.dataRows.toList(),
            QList<QStringList>({{u"12"_s, u"S"_s, u"Osvaldo D'Ávila"_s, u"1144445555"_s,
                                    u"11999998888"_s, u"f@escola.br"_s},
                {u"3"_s, u"S"_s, u"Pedro Alves"_s, u"1144445555"_s, u"11999998888"_s,
                    u"f@escola.br"_s}}));
        QCOMPARE(report.pages.last().texts(BandKind::Footer), QStringList {u"2"_s});
        // After printing, the order combo is back on Nome.
        QCOMPARE(screen.GOrd->currentText(), u"Nome"_s);
    }
};

QTEST_MAIN(TestListings)
#include "tst_listings.moc"
