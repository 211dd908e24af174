/*
 * Tests the receipts for loans, returns, renewals and reservations. prepareRows fills a fresh test
 * database with one book and its author, class, publisher and language, plus a reader, an
 * employee, two loans and a reservation. prepareReceipt then lays out a one-page report for a
 * receipt kind and number, dated 20/03/2019. Helpers collect the placed items of the data band and
 * find them by exact text, or by the value column beside a label, measuring tops from the band's
 * start. Data-driven cases compare texts, fonts, positions, signature rules, bar codes and the
 * closing rule, write each receipt as a PDF, and require an empty report for unknown numbers.
 */
#include "TestDatabase.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "reports/Barcode.h"
#include "reports/Receipts.h"
#include "reports/ReportPainter.h"

#include <QDir>
#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace livrana;
using namespace livrana::reports;

// Registers ReceiptKind with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(livrana::reports::ReceiptKind)

namespace {

constexpr int kReaderLoan = 101; // reader 15, returned on time: ATRASO ''
constexpr int kEmployeeLoan = 102; // employee 3, open and overdue, renewed twice
// Number of the single reservation row, which is reader 15's reservation of book 40.
constexpr int kReservation = 7;
// The data band starts under the 10 mm margin and the 12 mm page header.
constexpr double kBandTop = 22;
// Left edge of the data band. Values beside labels start 21 further right, at 31.
constexpr double kBandLeft = 10;

QString outputFolder()
{
    // Falls back to a folder under the system temp path when the variable is empty or unset.
    // mkpath creates the folder if it is missing, so writePdf has somewhere to write.
    QString folder = qEnvironmentVariable("LIVRANA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath() + u"/livrana-test-output"_s;
    QDir().mkpath(folder);
    return folder;
}

void prepareRows(const QSqlDatabase &db)
{
    // All rows go in under one committed transaction. Codes 71 to 74 link book 40 to its author,
    // class, publisher and language, and the book has 3 copies and a loan period of 15 days.
    db::Transaction transaction(db);
    db::run(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (:C, :N)"_s,
        {{u"C"_s, 71}, {u"N"_s, u"Machado de Assis"_s}});
    db::run(db, u"insert into CLASSLITERARIA (COD_CLASSLIT, NOM_CLASS) values (:C, :N)"_s,
        {{u"C"_s, 72}, {u"N"_s, u"Romance"_s}});
    db::run(db, u"insert into EDITORAS (COD_EDITORA, NOM_EDITORA) values (:C, :N)"_s,
        {{u"C"_s, 73}, {u"N"_s, u"Ática"_s}});
    db::run(db, u"insert into IDIOMAS (COD_IDIOMA, IDIOMA) values (:C, :N)"_s,
        {{u"C"_s, 74}, {u"N"_s, u"Português"_s}});
    db::run(db,
        u"insert into BIBL_LIVROS (COD_LIVRO, TIPO, ATIVO, NOME, SUBTITULO, DIASDEVOL, "
        u"COD_AUTOR, COD_CLASSLIT, COD_EDITORA, COD_IDIOMA, QTD_EXEMPLARES) "
        u"values (:C, 'L', 'S', :N, :S, :D, 71, 72, 73, 74, 3)"_s,
        {{u"C"_s, 40}, {u"N"_s, u"Dom Casmurro"_s}, {u"S"_s, u"Edição comentada"_s}, {u"D"_s, 15}});
    db::run(db,
        u"insert into ALUNO (COD_ALUNO, NOME, ATIVO, FONE_RESIDENCIAL, CELULAR, E_MAIL) "
        u"values (:C, :N, 'S', :F, :M, :E)"_s,
        {{u"C"_s, 15}, {u"N"_s, u"Maria Souza"_s}, {u"F"_s, u"1133334444"_s},
            {u"M"_s, u"11988887777"_s}, {u"E"_s, u"maria@escola.br"_s}});
    db::run(db,
        u"insert into FUNCIONARIOS (MATRICULA, NOME, ATIVO, TELEFONE, CELULAR, E_MAIL) "
        u"values (:C, :N, 'S', :F, :M, :E)"_s,
        {{u"C"_s, 3}, {u"N"_s, u"João Lima"_s}, {u"F"_s, u"1144445555"_s},
            {u"M"_s, u"11999998888"_s}, {u"E"_s, u"joao@escola.br"_s}});
    // Both loans share this statement. :DATA binds both DATA and DT_RETIRADA, so the withdrawal
    // date always equals the loan date.
    const QString loan
        = u"insert into BIBL_LOCACOES (SEQUENCIA, DATA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, "
          u"COD_LIVRO, COD_EXEMPLAR, DT_RETIRADA, DT_DEVOLUCAO, DT_RETORNO, DEVOLVIDO, OBSERVACAO, "
          u"QTD_RENOV) values (:SEQ, :DATA, :TIPO, :ALUNO, :FUNC, 40, :EX, :DATA, :DEV, :RET, "
          u":DEVOLVIDO, "
          u":OBS, :RENOV)"_s;
    // Loan 101 is a reader loan (employee code 0) of copy 3: taken 28/02, due 15/03, returned
    // 14/03, with no observation.
    db::run(db, loan,
        {{u"SEQ"_s, kReaderLoan}, {u"DATA"_s, QDate(2019, 2, 28)}, {u"TIPO"_s, u"L"_s},
            {u"ALUNO"_s, 15}, {u"FUNC"_s, 0}, {u"EX"_s, 3}, {u"DEV"_s, QDate(2019, 3, 15)},
            {u"RET"_s, QDate(2019, 3, 14)}, {u"DEVOLVIDO"_s, u"S"_s}, {u"OBS"_s, db::nullText()},
            {u"RENOV"_s, 0}});
    // Loan 102 is an employee loan (reader code 0) of copy 1: taken 14/02, due 15/03, with a null
    // return date, DEVOLVIDO 'N' and two renewals recorded in the observation.
    db::run(db, loan,
        {{u"SEQ"_s, kEmployeeLoan}, {u"DATA"_s, QDate(2019, 2, 14)}, {u"TIPO"_s, u"F"_s},
            {u"ALUNO"_s, 0}, {u"FUNC"_s, 3}, {u"EX"_s, 1}, {u"DEV"_s, QDate(2019, 3, 15)},
            {u"RET"_s, db::nullDate()}, {u"DEVOLVIDO"_s, u"N"_s},
            {u"OBS"_s, u"Renovado em 28/02/2019; Renovado em 01/03/2019"_s}, {u"RENOV"_s, 2}});
    // The reservation ties reader 15 to book 40 with status 'A'.
    db::run(db,
        u"insert into RESERVA (COD_RESERVA, DATA, TIPO_AF, COD_FUNCIONARIO, COD_ALUNO, "
        u"COD_LIVRO, SITUACAO) values (:C, :D, 'L', 0, 15, 40, 'A')"_s,
        {{u"C"_s, kReservation}, {u"D"_s, QDate(2019, 2, 20)}});
    transaction.commit();
}

QList<PlacedItem> dataItems(const LaidOutReport &report, Element::Kind kind)
{
    QList<PlacedItem> out;
    // Flattens the items of every page, keeping only data-band items of the requested kind.
    for (const Page &page : report.pages)
        for (const PlacedItem &item : page.items)
            if (item.band == BandKind::Data && item.kind == kind)
                out << item;
    return out;
}

// The data text item printing exactly `text`; a default item when none does.
PlacedItem textItem(const LaidOutReport &report, const QString &text)
{
    // Multi-line items are compared with their lines joined by a newline, and the first match
    // wins. The default item has no lines, which is how valueBeside detects a missing label.
    for (const PlacedItem &item : dataItems(report, Element::Kind::Text))
        if (item.lines.join(u'\n') == text)
            return item;
    return PlacedItem();
}

// Top of an item relative to the data band.
double bandTop(const PlacedItem &item)
{
    // With kBandTop 22, an item whose absolute top is 45 gives 23, the top expected for "Livro:".
    return item.rect.top() - kBandTop;
}

// The text right of a label on the same line of the book block.
QString valueBeside(const LaidOutReport &report, const QString &label)
{
    const PlacedItem caption = textItem(report, label);
    // Each failure returns its own marker string, so a failing QCOMPARE shows whether the label or
    // the value was missing.
    if (caption.lines.isEmpty())
        return u"<no label>"_s;
    // The value is the data text whose top matches the label's within 1e-6 and whose left edge
    // sits at kBandLeft + 21.
    for (const PlacedItem &item : dataItems(report, Element::Kind::Text))
        if (qAbs(item.rect.top() - caption.rect.top()) < 1e-6
            && qAbs(item.rect.left() - (kBandLeft + 21)) < 1e-6)
            return item.lines.join(u'\n');
    return u"<no value>"_s;
}

} // namespace

class TestReceipts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void borrowerAndDueDate_data();
    void borrowerAndDueDate();
    void loanReceiptForm();
    void differences_data();
    void differences();
    void unknownNumberHasNoPages_data();
    void unknownNumberHasNoPages();
};

void TestReceipts::borrowerAndDueDate_data()
{
    QTest::addColumn<int>("loan");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QString>("contacts");
    QTest::addColumn<QString>("due");
    // The borrower line begins with "Leitor" for the employee loan too.
    QTest::newRow("reader, returned on time")
        << kReaderLoan << u"Leitor (15) - Maria Souza"_s
        << u"Fone: 1133334444  Celular: 11988887777   E_Mail: maria@escola.br"_s
        << u"Devolver até 15/03/2019,  em (15) dias. "_s;
    QTest::newRow("employee, open past the due date")
        << kEmployeeLoan << u"Leitor (3) - João Lima"_s
        << u"Fone: 1144445555  Celular: 11999998888   E_Mail: joao@escola.br"_s
        << u"Devolver até 15/03/2019, Atrasado em (15) dias. "_s;
}

void TestReceipts::borrowerAndDueDate()
{
    QFETCH(int, loan);
    QFETCH(QString, borrower);
    QFETCH(QString, contacts);
    QFETCH(QString, due);
    test::TestDatabase database;
    prepareRows(database.db());
    const LaidOutReport report
        = prepareReceipt(database.db(), ReceiptKind::Loan, loan, QDate(2019, 3, 20));
    QCOMPARE(report.pages.size(), 1);
    const QStringList texts = report.pages.first().texts(BandKind::Data);
    // On failure, QVERIFY2 prints every data text joined by '|' to help spot the mismatch.
    QVERIFY2(texts.contains(borrower), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(contacts), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(due), qPrintable(texts.join(u'|')));
    const PlacedItem strip = textItem(report, due);
    // The due-date strip sits 58 below the band top, in 14-point bold narrow sans.
    QCOMPARE(bandTop(strip), 58.0);
    QCOMPARE(strip.font.points, 14);
    QVERIFY(strip.font.bold);
    QCOMPARE(strip.font.face, Face::SansNarrow);
}

void TestReceipts::loanReceiptForm()
{
    test::TestDatabase database;
    prepareRows(database.db());
    const LaidOutReport report
        = prepareReceipt(database.db(), ReceiptKind::Loan, kReaderLoan, QDate(2019, 3, 20));
    QCOMPARE(report.pages.size(), 1);
    QCOMPARE(report.pages.first().texts(BandKind::PageHeader),
        QStringList({u"Recido de Empréstimo"_s, u"20/03/2019"_s}));

    // The receipt number is framed. Its centre x of 105 is the middle of the band, which runs from
    // 10 to 200.
    const PlacedItem number = textItem(report, u"101"_s);
    QVERIFY(number.frame);
    QCOMPARE(number.font.points, 14);
    QCOMPARE(number.rect.center().x(), 105.0);
    // The loan date is right-aligned to the band's right edge at 200.
    QCOMPARE(textItem(report, u"Data do Empréstimo: 28/02/2019"_s).rect.right(), 200.0);

    QCOMPARE(valueBeside(report, u"Livro:"_s), u"Dom Casmurro"_s);
    QVERIFY(textItem(report, u"Dom Casmurro"_s).font.bold);
    QCOMPARE(valueBeside(report, u"Autor:"_s), u"Machado de Assis"_s);
    QCOMPARE(valueBeside(report, u"Classific."_s), u"Romance"_s);
    QCOMPARE(valueBeside(report, u"Editora:"_s), u"Ática"_s);
    QCOMPARE(valueBeside(report, u"Idioma:"_s), u"Português"_s);
    QCOMPARE(valueBeside(report, u"Retirada:"_s), u"28/02/2019"_s);
    QCOMPARE(bandTop(textItem(report, u"Livro:"_s)), 23.0);
    QCOMPARE(bandTop(textItem(report, u"Retirada:"_s)), 53.0);
    // "40-3" is book 40 and copy 3 of loan 101. Its box sits at left 12 and top 50, 17 by 5.
    const PlacedItem codeBox = textItem(report, u"40-3"_s);
    QVERIFY(codeBox.frame);
    QVERIFY(codeBox.font.bold);
    QCOMPARE(codeBox.rect, QRectF(kBandLeft + 2, kBandTop + 28, 17, 5));
    QCOMPARE(textItem(report, u"Edição comentada"_s).rect.left(), kBandLeft + 21);

    // The borrower signs above their name.
    const PlacedItem signature = textItem(report, u"Maria Souza"_s);
    // The signer's name sits 76 below the band top, 112 wide, in plain sans.
    QCOMPARE(bandTop(signature), 76.0);
    QCOMPARE(signature.rect.width(), 112.0);
    QCOMPARE(signature.font.face, Face::Sans);
    QVERIFY(!signature.font.bold);

    const QList<PlacedItem> barcodes = dataItems(report, Element::Kind::Barcode);
    QCOMPARE(barcodes.size(), 1);
    // The digits are the loan number with a leading zero: 101 gives "0101". The other rows give
    // "0102" and, for reservation 7, "07", an even digit count each time, as interleaved 2 of 5
    // requires.
    QCOMPARE(barcodes.first().barcodeDigits, u"0101"_s);
    QCOMPARE(barcodes.first().rect, QRectF(kBandLeft + 36.5, kBandTop + 82, 117, 13));
    // The bars must match what interleaved2of5Bars draws for the same digits and rectangle.
    QCOMPARE(barcodes.first().bars, interleaved2of5Bars(u"0101"_s, barcodes.first().rect));

    // Written to the output folder so the receipt can be inspected by eye. writePdf must report
    // success.
    QVERIFY(writePdf(report, outputFolder() + u"/recibo_emprestimo.pdf"_s));
}

void TestReceipts::differences_data()
{
    // Each row lists what one kind prints and omits, plus the tops of the signature, bar code and
    // closing rule, all measured from the band top.
    QTest::addColumn<ReceiptKind>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shown"); // texts the receipt prints
    QTest::addColumn<QStringList>("absent"); // texts it does not print
    QTest::addColumn<QString>("signer");
    QTest::addColumn<double>("signatureTop");
    QTest::addColumn<QString>("barcode"); // empty: no bar code
    QTest::addColumn<double>("barcodeTop");
    QTest::addColumn<double>("closingRule");
    QTest::addColumn<QString>("file");

    QTest::newRow("loan") << ReceiptKind::Loan << kEmployeeLoan << u"Recido de Empréstimo"_s
                          << QStringList {u"Data do Empréstimo: 14/02/2019"_s, u"Retirada:"_s,
                                 u"40-1"_s}
                          << QStringList {u"Responsável"_s, u"Observação:"_s, u"2° Renovação"_s}
                          << u"João Lima"_s << 76.0 << u"0102"_s << 82.0 << 95.0
                          << u"recibo_emprestimo_funcionario"_s;
    // The return receipt is signed under "Responsável" and has no bar code, so its barcodeTop of 0
    // is never checked.
    QTest::newRow("return")
        << ReceiptKind::Return << kReaderLoan << u"Recido de Devolução"_s
        << QStringList {u"28/02/2019"_s, u"40-3"_s,
               u"Data prevista da devolução em 15/03/2019, com retorno em 14/03/2019,  (15) dias ."_s}
        << QStringList {u"Retirada:"_s, u"Data do Empréstimo: 28/02/2019"_s, u"Maria Souza"_s}
        << u"Responsável"_s << 71.5 << QString() << 0.0 << 77.0 << u"recibo_devolucao"_s;
    QTest::newRow("second renewal")
        << ReceiptKind::Renewal << kEmployeeLoan << u"Recido de Renovação de Empréstimo"_s
        << QStringList {u"2° Renovação"_s, u"Data do Empréstimo: 14/02/2019"_s, u"Retirada:"_s,
               u"Observação:"_s, u"Renovado em 28/02/2019; Renovado em 01/03/2019"_s,
               u"Data prevista da devolução em 15/03/2019, Atrasado em (15) dias. "_s}
        << QStringList {u"Responsável"_s} << u"João Lima"_s << 78.4 << u"0102"_s << 84.6 << 97.7
        << u"recibo_renovacao"_s;
    // "40-" among the absent texts rules out any copy-number box, not only "40-0".
    QTest::newRow("reservation") << ReceiptKind::Reservation << kReservation
                                 << u"Reserva de Livro"_s
                                 << QStringList {u"Data da Reserva: 20/02/2019"_s,
                                        u"Leitor (15) - Maria Souza"_s, u"Edição comentada"_s,
                                        u"Português"_s}
                                 << QStringList {u"Retirada:"_s, u"40-0"_s, u"40-"_s,
                                        u"Responsável"_s}
                                 << u"Maria Souza"_s << 70.7 << u"07"_s << 76.9 << 90.0
                                 << u"recibo_reserva"_s;
}

void TestReceipts::differences()
{
    QFETCH(ReceiptKind, kind);
    QFETCH(int, number);
    QFETCH(QString, title);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QFETCH(QString, signer);
    QFETCH(double, signatureTop);
    QFETCH(QString, barcode);
    QFETCH(double, barcodeTop);
    QFETCH(double, closingRule);
    QFETCH(QString, file);

    test::TestDatabase database;
    prepareRows(database.db());
    const LaidOutReport report = prepareReceipt(database.db(), kind, number, QDate(2019, 3, 20));
    QCOMPARE(report.pages.size(), 1);
    QCOMPARE(report.title, title);
    QCOMPARE(report.pages.first().texts(BandKind::PageHeader).first(), title);
    const QStringList texts = report.pages.first().texts(BandKind::Data);
    for (const QString &text : shown)
        QVERIFY2(texts.contains(text), qPrintable(text + u" in "_s + texts.join(u'|')));
    for (const QString &text : absent)
        QVERIFY2(!texts.contains(text), qPrintable(text));
    // Whatever the kind, the receipt or reservation number prints framed.
    QVERIFY(textItem(report, QString::number(number)).frame);

    // The signature line with the signer's text right under it.
    const PlacedItem signature = textItem(report, signer);
    QCOMPARE(bandTop(signature), signatureTop);
    // Looks for a rule at the signer's top, 112 wide and on the same left edge, which is the line
    // the borrower signs on.
    bool lineAbove = false;
    for (const PlacedItem &rule : dataItems(report, Element::Kind::Rule))
        lineAbove = lineAbove
            || (qAbs(bandTop(rule) - signatureTop) < 1e-6 && qAbs(rule.rect.width() - 112) < 1e-6
                && qAbs(rule.rect.left() - signature.rect.left()) < 1e-6);
    QVERIFY(lineAbove);

    const QList<PlacedItem> barcodes = dataItems(report, Element::Kind::Barcode);
    if (barcode.isEmpty()) {
        QVERIFY(barcodes.isEmpty());
    } else {
        QCOMPARE(barcodes.size(), 1);
        QCOMPARE(barcodes.first().barcodeDigits, barcode);
        QCOMPARE(bandTop(barcodes.first()), barcodeTop);
        QVERIFY(!barcodes.first().bars.isEmpty());
    }

    // A full-width rule on top and the closing rule, and nothing below it.
    QList<double> fullRules;
    // Tracks the lowest bottom edge of any data item on the page.
    double lowest = 0;
    for (const PlacedItem &item : report.pages.first().items) {
        if (item.band != BandKind::Data)
            continue;
        // Exactly 190 wide, from 10 to 200, marks a full-width rule.
        if (item.kind == Element::Kind::Rule && item.rect.width() == 190)
            fullRules << bandTop(item);
        lowest = std::max(lowest, bandTop(item) + item.rect.height());
    }
    QCOMPARE(fullRules.size(), 2);
    QCOMPARE(fullRules.first(), 0.0);
    QCOMPARE(fullRules.last(), closingRule);
    // No item may reach below the closing rule. This also requires that rule itself to have zero
    // height.
    QCOMPARE(lowest, closingRule);

    QVERIFY(writePdf(report, outputFolder() + u"/"_s + file + u".pdf"_s));
}

void TestReceipts::unknownNumberHasNoPages_data()
{
    QTest::addColumn<ReceiptKind>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("loan") << ReceiptKind::Loan << 999;
    QTest::newRow("return") << ReceiptKind::Return << 0;
    QTest::newRow("renewal") << ReceiptKind::Renewal << 999;
    // A loan number is not a reservation number.
    QTest::newRow("reservation") << ReceiptKind::Reservation << kReaderLoan;
}

void TestReceipts::unknownNumberHasNoPages()
{
    QFETCH(ReceiptKind, kind);
    QFETCH(int, number);
    test::TestDatabase database;
    prepareRows(database.db());
    // Both receiptRows and prepareReceipt are checked, the latter called without a date.
    QVERIFY(receiptRows(database.db(), kind, number).isEmpty());
    const LaidOutReport report = prepareReceipt(database.db(), kind, number);
    QVERIFY(report.isEmpty());
}

QTEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
