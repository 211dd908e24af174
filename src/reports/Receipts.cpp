/*
 * Builds the four receipts, for a loan, a return, a renewal and a reservation, from one shared
 * layout, then reads and lays out one receipt for printing. Each receipt fills a Form with what
 * sets it apart, and build turns the Form into a template whose data band holds the whole receipt.
 * prepareReceipt reads the receipt's rows and the institution row before one commit, then lays the
 * template out with them.
 */
#include "Receipts.h"

#include "Listings.h"

#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::reports {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

constexpr double kWidth = 190; // printable width of A4 portrait
constexpr double kLineMm = 5; // pitch of the book block
constexpr double kBookTopMm = 23; // first line of the book block
constexpr double kLabelLeft = 2;
constexpr double kLabelWidth = 17;
constexpr double kValueLeft = 21;
constexpr double kValueWidth = 167;
constexpr double kSignatureWidth = 112;
constexpr double kBarcodeWidth = 117;
constexpr double kBarcodeHeight = 13;

const FontSpec kLabelFont {Face::SansNarrow, 10, true};
const FontSpec kValueFont {Face::SansNarrow, 10, false};

// What sets one receipt apart from the others.
struct Form
{
    QString title;
    QString numberField; // framed number and bar code
    std::function<QString(const Row &)> topRight; // text at the right of the top strip
    bool renewalCount = false; // "n° Renovação" at the top left
    bool codeBox = true; // COD_LIVRO-COD_EXEMPLAR beside SUBTITULO
    bool withdrawal = true; // "Retirada:" line
    bool remark = false; // "Observação:" line
    double stripTop = 0;
    std::function<QString(const Row &)> stripText; // empty function: empty strip
    double signatureTop = 0;
    bool clerkSigns = false; // "Responsável" instead of NOME
    double barcodeTop = -1; // negative: no bar code
    // Also the height of the data band, so the closing rule lies on its bottom edge.
    double closingRule = 0;
};

qint64 number(const Row &row, const QString &field)
{
    return row.value(field).toLongLong();
}

QString f(const Row &row, const QString &field)
{
    return fieldText(row, field);
}

// `spill`: room the right-aligned caption may take left of its column when
// it is wider than the column ("Observação:" in bold), so that it is not cut.
void addLine(Band &band, double top, const QString &label, const QString &field, bool bold = false,
    double spill = 0)
{
    // The label box is right-aligned and ends at 19 mm; with a spill of 2 it runs from 0 to 19 mm
    // instead of 2 to 19.
    band.elements << Element::text(QRectF(kLabelLeft - spill, top, kLabelWidth + spill, kLineMm),
        TextSource::literal(label), kLabelFont, kRight);
    band.elements << Element::text(QRectF(kValueLeft, top, kValueWidth, kLineMm),
        TextSource::field(field), FontSpec {Face::SansNarrow, 10, bold}, kLeft, true);
}

ReportTemplate build(const Form &form)
{
    ReportTemplate report;
    report.title = form.title;
    report.orientation = QPageLayout::Portrait;
    report.pageHeader = standardPageHeader(form.title, kWidth);

    Band &band = report.data;
    // The band is exactly as tall as the receipt, ending at the closing rule.
    band.height = form.closingRule;
    // Backgrounds first, so that every text is painted over them.
    band.elements << Element::gradient(QRectF(0, 0, kWidth, 8))
                  << Element::gradient(QRectF(0, 8, kWidth, 13))
                  << Element::gradient(QRectF(0, form.stripTop, kWidth, 8));
    band.elements << Element::rule(0, 0, kWidth);

    // Top strip: the framed number, the date at the right, the renewal count.
    band.elements << Element::text(QRectF((kWidth - 37) / 2, 0.75, 37, 6.5),
        TextSource::field(form.numberField), FontSpec {Face::Sans, 14, true}, kCentre, false, true);
    band.elements << Element::text(QRectF(kWidth - 80, 1.5, 80, 5),
        TextSource::expression(form.topRight), FontSpec {Face::Sans, 10, true}, kRight);
    if (form.renewalCount)
        band.elements << Element::text(QRectF(kLabelLeft, 1.5, 60, 5),
            TextSource::expression(
                [](const Row &row) { return f(row, u"QTD_RENOV"_s) + u"° Renovação"_s; }),
            FontSpec {Face::Sans, 10, true}, kLeft);

    // Borrower block.
    band.elements << Element::text(QRectF(0, 9.5, kWidth, 5.5),
        TextSource::expression([](const Row &row) {
            // Both codes are added, so whichever of COD_FUNCIONARIO and COD_ALUNO is filled is the
            // number shown when the other reads as 0.
            const qint64 code = number(row, u"COD_FUNCIONARIO"_s) + number(row, u"COD_ALUNO"_s);
            return u"Leitor ("_s + QString::number(code) + u") - "_s + f(row, u"NOME"_s);
        }),
        FontSpec {Face::Sans, 12, true}, kCentre);
    band.elements << Element::text(QRectF(0, 15, kWidth, 5),
        TextSource::expression([](const Row &row) {
            return u"Fone: "_s + f(row, u"TELEFONE"_s) + u"  Celular: "_s + f(row, u"CELULAR"_s)
                + u"   E_Mail: "_s + f(row, u"E_MAIL"_s);
        }),
        FontSpec {Face::SansNarrow, 10, true}, kCentre);

    // Book block.
    double y = kBookTopMm;
    // Only the title line passes bold; the other book lines print in regular weight.
    addLine(band, y, u"Livro:"_s, u"TITULO"_s, true);
    y += kLineMm;
    // Without the code box, the label column stays blank on the subtitle line.
    if (form.codeBox)
        band.elements << Element::text(QRectF(kLabelLeft, y, kLabelWidth, kLineMm),
            TextSource::expression([](const Row &row) {
                return f(row, u"COD_LIVRO"_s) + u"-"_s + f(row, u"COD_EXEMPLAR"_s);
            }),
            kLabelFont, kCentre, false, true);
    band.elements << Element::text(QRectF(kValueLeft, y, kValueWidth, kLineMm),
        TextSource::field(u"SUBTITULO"_s), kValueFont, kLeft, true);
    y += kLineMm;
    addLine(band, y, u"Autor:"_s, u"NOM_AUTOR"_s);
    y += kLineMm;
    addLine(band, y, u"Classific."_s, u"NOM_CLASS"_s);
    y += kLineMm;
    addLine(band, y, u"Editora:"_s, u"NOM_EDITORA"_s);
    y += kLineMm;
    addLine(band, y, u"Idioma:"_s, u"IDIOMA"_s);
    y += kLineMm;
    if (form.withdrawal) {
        addLine(band, y, u"Retirada:"_s, u"DT_RETIRADA"_s);
        y += kLineMm;
    }
    // The remark line is the last one, so y is not advanced; its spill of kLabelLeft starts the
    // caption box at the band's left edge.
    if (form.remark)
        addLine(band, y, u"Observação:"_s, u"OBSERVACAO"_s, false, kLabelLeft);

    // Due date strip.
    if (form.stripText)
        band.elements << Element::text(QRectF(0, form.stripTop, kWidth, 8),
            TextSource::expression(form.stripText), FontSpec {Face::SansNarrow, 14, true}, kCentre);

    // Signature: the line, and under it who signs.
    const double signatureLeft = (kWidth - kSignatureWidth) / 2;
    // The 112 mm line is centred by starting at 39 mm; the signer's text box shares its top.
    band.elements << Element::rule(signatureLeft, form.signatureTop, kSignatureWidth);
    band.elements << Element::text(QRectF(signatureLeft, form.signatureTop, kSignatureWidth, 5),
        form.clerkSigns ? TextSource::literal(u"Responsável"_s) : TextSource::field(u"NOME"_s),
        FontSpec {Face::Sans, 10, false}, kCentre);

    // The return receipt keeps barcodeTop at −1 and prints no bar code; its number still prints
    // framed in the top strip.
    if (form.barcodeTop >= 0)
        band.elements << Element::barcode(
            QRectF((kWidth - kBarcodeWidth) / 2, form.barcodeTop, kBarcodeWidth, kBarcodeHeight),
            form.numberField);

    band.elements << Element::rule(0, form.closingRule, kWidth);
    return report;
}

// Shared by the loan and renewal receipts as their top-right text.
QString loanDate(const Row &row)
{
    return u"Data do Empréstimo: "_s + f(row, u"DATA"_s);
}

} // namespace

ReportTemplate loanReceiptTemplate()
{
    Form form;
    form.title = u"Recido de Empréstimo"_s;
    form.numberField = u"SEQUENCIA"_s;
    form.topRight = loanDate;
    form.stripTop = 58;
    form.stripText = [](const Row &row) {
        return u"Devolver até "_s + f(row, u"DT_DEVOLUCAO"_s) + u", "_s + f(row, u"ATRASO"_s)
            + u" em ("_s + f(row, u"DIASDEVOL"_s) + u") dias. "_s;
    };
    form.signatureTop = 76;
    form.barcodeTop = 82;
    form.closingRule = 95;
    return build(form);
}

ReportTemplate returnReceiptTemplate()
{
    Form form;
    form.title = u"Recido de Devolução"_s;
    form.numberField = u"SEQUENCIA"_s;
    form.topRight = [](const Row &row) { return f(row, u"DATA"_s); };
    form.withdrawal = false;
    form.stripTop = 53.5;
    form.stripText = [](const Row &row) {
        return u"Data prevista da devolução em "_s + f(row, u"DT_DEVOLUCAO"_s)
            + u", com retorno em "_s + f(row, u"DT_RETORNO"_s) + u", "_s + f(row, u"ATRASO"_s)
            + u" ("_s + f(row, u"DIASDEVOL"_s) + u") dias ."_s;
    };
    form.signatureTop = 71.5;
    form.clerkSigns = true;
    form.closingRule = 77;
    return build(form);
}

ReportTemplate renewalReceiptTemplate()
{
    Form form;
    form.title = u"Recido de Renovação de Empréstimo"_s;
    form.numberField = u"SEQUENCIA"_s;
    form.topRight = loanDate;
    form.renewalCount = true;
    form.remark = true;
    form.stripTop = 60.4;
    form.stripText = [](const Row &row) {
        return u"Data prevista da devolução em "_s + f(row, u"DT_DEVOLUCAO"_s) + u", "_s
            + f(row, u"ATRASO"_s) + u" em ("_s + f(row, u"DIASDEVOL"_s) + u") dias. "_s;
    };
    form.signatureTop = 78.4;
    form.barcodeTop = 84.6;
    form.closingRule = 97.7;
    return build(form);
}

ReportTemplate reservationReceiptTemplate()
{
    Form form;
    form.title = u"Reserva de Livro"_s;
    form.numberField = u"COD_RESERVA"_s;
    form.topRight = [](const Row &row) { return u"Data da Reserva: "_s + f(row, u"DATA"_s); };
    form.codeBox = false;
    form.withdrawal = false;
    form.stripTop = 52.7;
    form.signatureTop = 70.7;
    form.barcodeTop = 76.9;
    form.closingRule = 90;
    return build(form);
}

ReportTemplate receiptTemplate(ReceiptKind kind)
{
    switch (kind) {
    case ReceiptKind::Loan:
        return loanReceiptTemplate();
    case ReceiptKind::Return:
        return returnReceiptTemplate();
    case ReceiptKind::Renewal:
        return renewalReceiptTemplate();
    case ReceiptKind::Reservation:
        return reservationReceiptTemplate();
    }
    // Reached only for a value outside the listed enumerators.
    return loanReceiptTemplate();
}

QList<Row> receiptRows(const QSqlDatabase &db, ReceiptKind kind, int number)
{
    // Reservations read by reservation code; the other three kinds all read the same procedure by
    // loan sequence.
    if (kind == ReceiptKind::Reservation)
        return readRows(db, u"select * from P_IMPRRESERVAS(:CODIGO)"_s, {{u"CODIGO"_s, number}});
    return readRows(db, u"select * from P_IMPRRECIBOLOC(:SEQUENCIA)"_s, {{u"SEQUENCIA"_s, number}});
}

LaidOutReport prepareReceipt(
    const QSqlDatabase &db, ReceiptKind kind, int number, const QDate &printDate)
{
    db::Transaction transaction(db);
    const QList<Row> rows = receiptRows(db, kind, number);
    // With no receipt rows the institution is not read, and an empty row is passed on.
    const Row institution = rows.isEmpty() ? Row() : institutionRow(db);
    transaction.commit();
    // Laying out happens after the commit, once both reads are done.
    return layOut(receiptTemplate(kind), rows, institution, printDate);
}

} // namespace livrana::reports
