/*
 * Exercises the report engine end to end. layOut turns a template, data rows, a parameter row and
 * a print date into a LaidOutReport whose pages hold placed items tagged with their band and data
 * row, plus dataRows that keep every value unclipped for the CSV. The tests check pagination and
 * repeated headers, wrapped and cut cells, shared content between copies, the fields a template
 * reads, the barcode geometry, and the PDF, CSV and JPEG writers. Sizes are in millimetres on an
 * A4 page with a 10 mm margin.
 */
#include "reports/Barcode.h"
#include "reports/Listings.h"
#include "reports/ReportPainter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace livrana;
using namespace livrana::reports;

namespace {

// Exports go to LIVRANA_TEST_OUTPUT when set, else to a folder under the system temp path, so the
// written files can be opened after the run; mkpath's result is not checked.
QString outputFolder()
{
    QString folder = qEnvironmentVariable("LIVRANA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath() + u"/livrana-test-output"_s;
    QDir().mkpath(folder);
    return folder;
}

// One catalogue row per call with every other column fixed; exportsOpen's expected CSV lines
// follow this column order, so a change here changes them too.
Row title(int code, const QString &name, const QString &subtitle = QString())
{
    return {{u"COD_LIVRO"_s, code}, {u"ATIVO"_s, u"S"_s}, {u"TIPO"_s, u"L"_s}, {u"NOME"_s, name},
        {u"SUBTITULO"_s, subtitle}, {u"AUTOR"_s, u"Machado de Assis"_s},
        {u"GENERO"_s, u"Romance"_s}, {u"EDITORA"_s, u"Ática"_s}, {u"QPAGINAS"_s, 208},
        {u"QTD_EXEMPLARES"_s, 2}};
}

QList<Row> titles(int count)
{
    QList<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows << title(i, u"Título %1"_s.arg(i, 3, 10, QChar(u'0')));
    return rows;
}

// The data items of row `row`, by page.
QList<PlacedItem> itemsOfRow(const LaidOutReport &report, int row)
{
    QList<PlacedItem> out;
    for (const Page &page : report.pages)
        for (const PlacedItem &item : page.items)
            if (item.band == BandKind::Data && item.row == row)
                out << item;
    return out;
}

// Finds the first text item of data row `row` (zero based) whose left edge is at the 10 mm margin
// plus the column offset `left`; 18.9 is the title column and 66.1 the subtitle column. Returns
// nullopt when the row has no text there.
std::optional<PlacedItem> textOfRow(const LaidOutReport &report, int row, double left)
{
    for (const Page &page : report.pages)
        for (const PlacedItem &item : page.items)
            if (item.band == BandKind::Data && item.row == row && item.kind == Element::Kind::Text
                && qAbs(item.rect.left() - (10 + left)) < 0.01)
                return item;
    return std::nullopt;
}

// A 60 by 22 white image with a blue line on y = 11 from x = 10 to 49, encoded as PNG bytes, so
// the logo test can tell background pixels from drawn ones.
QByteArray logoPng()
{
    QImage image(60, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 10; x < 50; ++x)
        image.setPixel(x, 11, qRgb(0, 0, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives up after 30 s; a timeout, a start failure or a nonzero exit all yield an empty string, so
// the callers' contains checks fail instead of hanging.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name,
// which reads them with QFETCH.
class TestReportEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void footerCountsRowsAndHeaderRepeats_data();
    void footerCountsRowsAndHeaderRepeats();
    void longTitleWrapsAndPushesNextRowWhileSubtitleIsCut();
    void pagesPlacedOnDemandFollowThePagination();
    void copiesShareTheContentUntilTheLastGoes();
    void fieldsReadForAListing();
    void emptyListHasNoPages();
    void pageHeaderLogoAndDate();
    void barcodeDigits_data();
    void barcodeDigits();
    void exportsOpen();
};

void TestReportEngine::footerCountsRowsAndHeaderRepeats_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("one") << 1 << 1;
    // 37 rows and the footer still fit on the first page.
    QTest::newRow("37") << 37 << 1;
    // 297 - 20 mm of paper, 12 + 6 of headers: 64 rows of 4 mm on a page.
    QTest::newRow("64 fill a page, the footer goes to the next") << 64 << 2;
    // 150 rows take 64, 64 and 22 rows, with the footer on the third page.
    QTest::newRow("150") << 150 << 3;
}

void TestReportEngine::footerCountsRowsAndHeaderRepeats()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    // An empty Row() means no parameters, so no logo; the fixed date makes the header read
    // "01/03/2019".
    const LaidOutReport report
        = layOut(catalogueListingTemplate(), titles(rows), Row(), QDate(2019, 3, 1));
    QCOMPARE(report.pages.size(), pages);
    for (const Page &page : report.pages) {
        const QStringList headers = page.texts(BandKind::ColumnHeader);
        QCOMPARE(headers.first(), u"Cód."_s);
        // Checked on every page, so the ten column headers are shown to repeat after each break.
        QCOMPARE(headers.size(), 10);
        QVERIFY(headers.contains(u"Classificação"_s));
        QCOMPARE(page.texts(BandKind::PageHeader),
            QStringList({u"Acervo de Livros "_s, u"01/03/2019"_s}));
        for (const PlacedItem &item : page.items)
            QVERIFY2(item.rect.bottom() <= 287.0 + 1e-6, "inside the bottom margin");
    }
    // Only the last page carries the footer, and its single text is the row count.
    QCOMPARE(report.pages.last().texts(BandKind::Footer), QStringList {QString::number(rows)});
    // The count sits under "Título", in bold Arial Narrow 7.
    for (const PlacedItem &item : report.pages.last().items)
        if (item.band == BandKind::Footer && item.kind == Element::Kind::Text) {
            QCOMPARE(item.rect.left(), 10 + 18.9);
            QVERIFY(item.font.bold);
            QCOMPARE(item.font.face, Face::SansNarrow);
        }
    QCOMPARE(report.dataRows.size(), rows);
    // Column 3 of a data row is NOME, after COD_LIVRO, ATIVO and TIPO.
    QCOMPARE(report.dataRows.last().at(3), u"Título %1"_s.arg(rows, 3, 10, QChar(u'0')));
}

void TestReportEngine::longTitleWrapsAndPushesNextRowWhileSubtitleIsCut()
{
    const QString longName = u"Memórias póstumas de Brás Cubas, edição comentada e anotada com "
                             u"notas de rodapé e um prefácio muito longo do organizador"_s;
    const QString longSubtitle = u"Um subtítulo que não cabe de modo algum na largura da coluna"_s;
    const QList<Row> rows
        = {title(1, u"Curto"_s), title(2, longName, longSubtitle), title(3, u"Depois"_s)};
    const LaidOutReport report = layOut(catalogueListingTemplate(), rows, Row(), QDate(2019, 3, 1));

    // Row 1 is the second row, the one with the long name and subtitle.
    const std::optional<PlacedItem> name = textOfRow(report, 1, 18.9);
    QVERIFY(name);
    QVERIFY(name->lines.size() >= 2);
    // Joining the lines with spaces gives the name back, so wrapping breaks only at spaces and
    // drops them.
    QCOMPARE(name->lines.join(u' '), longName);
    // A wrapped cell grows past the 4 mm a row normally takes.
    QVERIFY(name->rect.height() > 4);

    const std::optional<PlacedItem> subtitle = textOfRow(report, 1, 66.1);
    QVERIFY(subtitle);
    QCOMPARE(subtitle->lines.size(), 1);
    // The subtitle is cut, not wrapped: one nonempty line that is a prefix of the value.
    QVERIFY(subtitle->lines.first().size() < longSubtitle.size());
    QVERIFY(longSubtitle.startsWith(subtitle->lines.first()));
    QVERIFY(!subtitle->lines.first().isEmpty());
    // The CSV keeps the whole value.
    QCOMPARE(report.dataRows.at(1).at(4), longSubtitle);

    // The rows follow each other: 4 mm, then the grown band, then the next.
    const double top1 = textOfRow(report, 0, 18.9)->rect.top();
    const double top2 = name->rect.top();
    const double top3 = textOfRow(report, 2, 18.9)->rect.top();
    // The first row is a plain 4 mm row, so the second starts exactly 4 mm lower.
    QCOMPARE(top2 - top1, 4.0);
    // The third row starts where the grown band ends, so the gap equals the wrapped name's height.
    QCOMPARE(top3 - top2, name->rect.height());
    // The rule on top of the third row is at its top.
    bool ruleFound = false;
    for (const PlacedItem &item : itemsOfRow(report, 2))
        if (item.kind == Element::Kind::Rule)
            ruleFound = qAbs(item.rect.top() - top3) < 1e-6;
    QVERIFY(ruleFound);
}

// Pages are placed again when asked for, from where the layout said each one
// starts: with rows of different heights across many pages, every row must
// print once, in order, band under band, inside the margins, and the grown
// rows must push a row to the next page exactly where they no longer fit.
void TestReportEngine::pagesPlacedOnDemandFollowThePagination()
{
    const QString longName = u"Memórias póstumas de Brás Cubas, edição comentada e anotada com "
                             u"notas de rodapé e um prefácio muito longo do organizador"_s;
    QList<Row> rows = titles(300);
    // Rows 0, 7, 14 and so on get the long name, so band heights vary across pages.
    for (int i = 0; i < rows.size(); i += 7)
        rows[i][u"NOME"_s] = longName;
    const LaidOutReport report = layOut(catalogueListingTemplate(), rows, Row(), QDate(2019, 3, 1));
    QVERIFY(report.pages.size() > 5);

    // The next row expected; each row must show up once and in order.
    int next = 0;
    QList<double> heights(rows.size()); // of each row's band
    QList<QPair<int, double>> breaks; // a page's first row, and the previous page's last bottom
    // Bottom of the last band placed, carried from one page to the next.
    double bottom = 0;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        const Page page = report.pages.at(p);
        // The top and the bottom of each data row's band on this page.
        QMap<int, QPair<double, double>> bands;
        // A row's band is the union of its items' rectangles.
        for (const PlacedItem &item : page.items) {
            QVERIFY2(item.rect.bottom() <= 287.0 + 1e-6, "inside the bottom margin");
            if (item.band != BandKind::Data)
                continue;
            auto it = bands.find(item.row);
            if (it == bands.end())
                it = bands.insert(item.row, {item.rect.top(), item.rect.bottom()});
            it->first = std::min(it->first, item.rect.top());
            it->second = std::max(it->second, item.rect.bottom());
        }
        // Only the last page may hold no data row, as when it carries the footer alone.
        QVERIFY(!bands.isEmpty() || p == report.pages.size() - 1);
        if (!bands.isEmpty() && p > 0)
            breaks.append({bands.firstKey(), bottom});
        // 10 mm margin, 12 mm page header and 6 mm column header: the first band starts at 28 mm.
        bottom = 10 + 12 + 6; // under the page and column headers
        for (auto it = bands.cbegin(); it != bands.cend(); ++it) {
            QCOMPARE(it.key(), next++);
            QVERIFY(qAbs(it->first - bottom) < 1e-6);
            // At least 4 mm, because a row's items may all be shorter than its band.
            heights[it.key()] = std::max(4.0, it->second - it->first);
            bottom = it->first + heights.at(it.key());
        }
    }
    QCOMPARE(next, rows.size());
    // Each page's first row would not have fitted under the previous page's
    // last one, grown or not.
    QVERIFY(breaks.size() >= 5);
    for (const auto &[row, above] : std::as_const(breaks))
        QVERIFY2(above + heights.at(row) > 287.0 - 1e-6, qPrintable(QString::number(row)));
    // Asked for again, a page is the same; outside the report, nothing.
    QCOMPARE(report.pages.at(2).texts(), report.pages.at(2).texts());
    // An index one past the end yields a page with no items rather than failing.
    QVERIFY(report.pages.at(report.pages.size()).items.isEmpty());
    QCOMPARE(report.dataRows.at(7).at(3), longName);
}

void TestReportEngine::copiesShareTheContentUntilTheLastGoes()
{
    // Watches the shared content without keeping it alive.
    std::weak_ptr<const void> content;
    {
        LaidOutReport copy;
        {
            const LaidOutReport report
                = layOut(catalogueListingTemplate(), titles(100), Row(), QDate(2019, 3, 1));
            content = report.content();
            QVERIFY(!content.expired());
            // Assigning shares the content with the original rather than duplicating it, as the
            // checks that follow show.
            copy = report;
        }
        QVERIFY(!content.expired());
        // 100 rows make 64 on the first page and 36 on the second.
        QCOMPARE(copy.pages.size(), 2);
        QCOMPARE(copy.dataRows.last().at(3), u"Título 100"_s);
    }
    // The copy was the last owner, so leaving its scope releases the content.
    QVERIFY(content.expired());
}

void TestReportEngine::fieldsReadForAListing()
{
    // IMGLOGO, which the page header reads from the parameter row, comes first, then the data
    // columns in template order.
    QCOMPARE(fieldsOf(catalogueListingTemplate()),
        QStringList({u"IMGLOGO"_s, u"COD_LIVRO"_s, u"ATIVO"_s, u"TIPO"_s, u"NOME"_s, u"SUBTITULO"_s,
            u"AUTOR"_s, u"GENERO"_s, u"EDITORA"_s, u"QPAGINAS"_s, u"QTD_EXEMPLARES"_s}));
    // A composed text may read any field: every column is kept.
    ReportTemplate composed = catalogueListingTemplate();
    composed.data.elements << Element::text(QRectF(0, 0, 10, 4),
        TextSource::expression([](const Row &row) { return fieldText(row, u"ISBN"_s); }),
        FontSpec {});
    // An empty list is how fieldsOf says that no column can be dropped, not that none is read.
    QVERIFY(fieldsOf(composed).isEmpty());
}

void TestReportEngine::emptyListHasNoPages()
{
    const LaidOutReport report = layOut(readersListingTemplate(), {}, Row(), QDate(2019, 3, 1));
    // No rows give no page at all, not a page holding a zero count.
    QVERIFY(report.isEmpty());
    QCOMPARE(report.rowCount, 0);
}

void TestReportEngine::pageHeaderLogoAndDate()
{
    const auto pictures = [](const LaidOutReport &report) {
        QList<PlacedItem> out;
        for (const PlacedItem &item : report.pages.first().items)
            if (item.kind == Element::Kind::Picture)
                out << item;
        return out;
    };
    const LaidOutReport without = layOut(employeesListingTemplate(),
        {{{u"MATRICULA"_s, 3}, {u"NOME"_s, u"Ana"_s}}}, Row(), QDate(2020, 12, 31));
    // Without IMGLOGO the picture item is still placed, with a null image.
    QVERIFY(pictures(without).first().image.isNull());
    QCOMPARE(without.pages.first().texts(BandKind::PageHeader),
        QStringList({u"Funcionários"_s, u"31/12/2020"_s}));

    const LaidOutReport with
        = layOut(employeesListingTemplate(), {{{u"MATRICULA"_s, 3}, {u"NOME"_s, u"Ana"_s}}},
            {{u"IMGLOGO"_s, logoPng()}}, QDate(2020, 12, 31));
    const PlacedItem logo = pictures(with).first();
    QVERIFY(!logo.image.isNull());
    QCOMPARE(logo.rect, QRectF(11, 10.6, 30, 11));
    // Pixel (0, 0) is background and pixel (20, 11) lies on logoPng's blue line.
    QCOMPARE(qAlpha(logo.image.pixel(0, 0)), 0); // white is transparent
    QCOMPARE(qAlpha(logo.image.pixel(20, 11)), 255); // the drawing is not
}

void TestReportEngine::barcodeDigits_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("digits");
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero: "123"
    // becomes "0123".
    QTest::newRow("odd count gets a leading zero") << u"123"_s << u"0123"_s;
    QTest::newRow("even count as it is") << u"1234"_s << u"1234"_s;
    QTest::newRow("one digit") << u"7"_s << u"07"_s;
    // No digits give no bars; the test returns before the geometry checks.
    QTest::newRow("no digit") << QString() << QString();
}

void TestReportEngine::barcodeDigits()
{
    QFETCH(QString, number);
    QFETCH(QString, digits);
    QCOMPARE(interleavedDigits(number), digits);
    const QRectF target(10, 20, 117, 13);
    const QList<QRectF> bars = interleaved2of5Bars(digits, target);
    if (digits.isEmpty()) {
        QVERIFY(bars.isEmpty());
        return;
    }
    // Start and stop have two bars each, every pair of digits five.
    QCOMPARE(bars.size(), 4 + 5 * digits.size() / 2);
    QRectF united;
    for (const QRectF &bar : bars)
        united = united.united(bar);
    // The bars must span the target's full width and height.
    QVERIFY(qAbs(united.left() - target.left()) < 0.01);
    QVERIFY(qAbs(united.right() - target.right()) < 0.01);
    QVERIFY(qAbs(united.height() - target.height()) < 0.01);
}

void TestReportEngine::exportsOpen()
{
    QList<Row> rows = titles(80);
    // A semicolon and double quotes in one value exercise CSV quoting and PDF text extraction.
    rows[0][u"NOME"_s] = u"Dom Casmurro; edição \"especial\""_s;
    const LaidOutReport report
        = layOut(catalogueListingTemplate(), rows, {{u"IMGLOGO"_s, logoPng()}}, QDate(2019, 3, 1));
    // 80 rows give 64 on the first page and 16 on the second.
    QCOMPARE(report.pages.size(), 2);
    const QString folder = outputFolder();

    const QString pdf = folder + u"/acervo_de_livros.pdf"_s;
    QVERIFY(writePdf(report, pdf));
    // The PDF is written before the check, so it is produced even when the text checks are
    // skipped.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(text.contains(u"Acervo de Livros"_s));
    QVERIFY(text.contains(u"Classificação"_s));
    QVERIFY(text.contains(u"Título 080"_s));
    QVERIFY(text.contains(u"Dom Casmurro; edição \"especial\""_s));
    // pdftotext ends each page with a form feed: two pages, two form feeds.
    QCOMPARE(text.count(u'\f'), 2);
    const QString fonts = run(u"pdffonts"_s, {pdf});
    QVERIFY(fonts.contains(u"LiberationSansNarrow"_s));
    // The first two lines of pdffonts output are the table heading; every remaining line is a
    // font.
    for (const QString &line : fonts.split(u'\n').mid(2))
        if (!line.trimmed().isEmpty())
            QVERIFY2(line.contains(u" yes "_s), qPrintable(line)); // embedded

    const QString csv = folder + u"/acervo_de_livros.csv"_s;
    QVERIFY(writeCsv(report, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which is stripped before splitting.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Lines end in CRLF, with no heading line: one line per row.
    QCOMPARE(lines.size(), 80);
    QCOMPARE(lines.first(),
        u"1;S;L;\"Dom Casmurro; edição \"\"especial\"\"\";;Machado de Assis;Romance;Ática;208;2"_s);
    QCOMPARE(lines.last(), u"80;S;L;Título 080;;Machado de Assis;Romance;Ática;208;2"_s);

    // One JPEG per page, with the page number appended to the given base name.
    const QStringList jpegs = writeJpeg(report, folder + u"/acervo_de_livros.jpg"_s, 100);
    QCOMPARE(jpegs,
        QStringList(
            {folder + u"/acervo_de_livros_1.jpg"_s, folder + u"/acervo_de_livros_2.jpg"_s}));
    for (const QString &name : jpegs) {
        QImageReader reader(name);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        // 827 by 1169 pixels matches A4 at 100 pixels per inch.
        QCOMPARE(image.size(), QSize(827, 1169));
        // Some ink on the page: the rule and text are dark.
        int dark = 0;
        // Every other pixel in each direction is sampled.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark > 500);
    }
}

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
