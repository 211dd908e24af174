/*
 * Builds the templates of the list reports and reads the rows they print. listTemplate lays out
 * the page header, column header, data and footer bands from a list of ListColumn, and the three
 * register listings are just their columns handed to it. fieldsOf tells which columns a template
 * needs, so that readRows and listRows can keep only those. Each read runs inside its own
 * transaction and commits only after the query is finished.
 */
#include "Listings.h"

#include "db/Transaction.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace livrana::reports {

namespace {
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
} // namespace

// Positions are in mm on a band 12 mm high. The 128 mm title box is centred by starting at (width
// − 128) / 2, which is 31 mm on a 190 mm width, and the date box ends at the right edge.
Band standardPageHeader(const QString &title, double printableWidth)
{
    Band band;
    band.height = 12;
    band.elements = {
        Element::gradient(QRectF(0, 0, printableWidth, 12)),
        Element::picture(QRectF(1, 0.6, 30, 11), u"IMGLOGO"_s),
        Element::text(QRectF((printableWidth - 128) / 2, 2, 128, 7), TextSource::literal(title),
            FontSpec {Face::Sans, 16, true}, kCentre),
        Element::text(QRectF(printableWidth - 21, 3.5, 21, 5), TextSource::printDate(),
            FontSpec {Face::Sans, 10, true}, kRight),
    };
    return band;
}

ReportTemplate listTemplate(const QString &title, QPageLayout::Orientation orientation,
    const QList<ListColumn> &columns, double countLeft, double countWidth)
{
    ReportTemplate report;
    report.title = title;
    report.orientation = orientation;
    const double width = report.printableWidth();
    report.pageHeader = standardPageHeader(title, width);

    report.columnHeader.height = 6;
    // The gradient goes in first, so the titles added after it lie over it.
    report.columnHeader.elements << Element::gradient(QRectF(0, 0, width, 6));
    report.data.height = 4;
    report.data.elements << Element::rule(0, 0, width);
    // Each column gives two elements with the same left and width, its title in the header band
    // and its field in the data band, so every title sits above its values.
    for (const ListColumn &c : columns) {
        report.columnHeader.elements << Element::text(QRectF(c.left, 0, c.width, 6),
            TextSource::literal(c.title), FontSpec {Face::Sans, 8, c.boldTitle}, c.alignment);
        report.data.elements << Element::text(QRectF(c.left, 0, c.width, 4),
            TextSource::field(c.field), FontSpec {Face::SansNarrow, 7, false}, c.alignment,
            c.grows);
    }
    report.footer.height = 6;
    // The row count is placed apart from the columns; the listings put it under their widest text
    // column, as Nome at 32.9 mm, 63 mm wide, for readers.
    report.footer.elements = {
        Element::gradient(QRectF(0, 0, width, 6)),
        Element::text(QRectF(countLeft, 0, countWidth, 6), TextSource::rowCount(),
            FontSpec {Face::SansNarrow, 7, true}, kLeft),
    };
    return report;
}

ReportTemplate readersListingTemplate()
{
    return listTemplate(u"Leitores"_s, QPageLayout::Portrait,
        {
            {u"Código"_s, u"COD_ALUNO"_s, 0, 11, kCentre},
            {u"At"_s, u"ATIVO"_s, 10.4, 4, kCentre},
            {u"Sx"_s, u"SEXO"_s, 15, 4, kCentre},
            {u"R.A."_s, u"RA"_s, 19.5, 13, kCentre},
            {u"Nome"_s, u"NOME"_s, 32.9, 63, kLeft, true},
            {u"Telefone"_s, u"FONE_RESIDENCIAL"_s, 96.3, 15, kRight},
            {u"Celular"_s, u"CELULAR"_s, 111.5, 15, kRight},
            {u"E-Mail"_s, u"E_MAIL"_s, 127, 63, kLeft, true},
        },
        32.9, 63);
}

ReportTemplate employeesListingTemplate()
{
    return listTemplate(u"Funcionários"_s, QPageLayout::Portrait,
        {
            {u"Matr."_s, u"MATRICULA"_s, 0.3, 9, kCentre},
            {u"At"_s, u"ATIVO"_s, 10.4, 4, kCentre},
            {u"Nome"_s, u"NOME"_s, 15.2, 66, kLeft, true},
            {u"Telefone"_s, u"TELEFONE"_s, 82, 19, kLeft},
            {u"Celular"_s, u"CELULAR"_s, 102, 19, kLeft},
            {u"E-Mail"_s, u"E_MAIL"_s, 121.7, 68, kLeft, true},
        },
        15.2, 66);
}

ReportTemplate catalogueListingTemplate()
{
    return listTemplate(u"Acervo de Livros "_s, QPageLayout::Portrait,
        {
            {u"Cód."_s, u"COD_LIVRO"_s, 0.3, 8, kRight},
            {u"At"_s, u"ATIVO"_s, 9, 4, kCentre},
            {u"Tp"_s, u"TIPO"_s, 12.9, 5, kCentre},
            {u"Título"_s, u"NOME"_s, 18.9, 47, kLeft, true},
            {u"SubTítulo"_s, u"SUBTITULO"_s, 66.1, 33, kLeft},
            {u"Autor"_s, u"AUTOR"_s, 99.5, 25, kLeft, true},
            {u"Classificação"_s, u"GENERO"_s, 124.7, 33, kLeft, true},
            {u"Editora"_s, u"EDITORA"_s, 158.1, 17, kLeft, true},
            {u"Pág."_s, u"QPAGINAS"_s, 175.6, 7, kRight},
            {u"Ex."_s, u"QTD_EXEMPLARES"_s, 183.4, 6, kRight, true},
        },
        18.9, 47);
}

QStringList fieldsOf(const ReportTemplate &report)
{
    QStringList fields;
    for (const Band *band :
        {&report.pageHeader, &report.columnHeader, &report.data, &report.footer})
        for (const Element &e : band->elements) {
            // A composed text may read fields no element names, so the answer is empty, which
            // readRows takes as "keep every column".
            if (e.kind == Element::Kind::Text && e.source.kind == TextSource::Kind::Expression)
                return {};
            // Upper-cased to match the upper-cased names that readRows stores in each row.
            if (e.kind == Element::Kind::Text && e.source.kind == TextSource::Kind::Field)
                fields << e.source.text.toUpper();
            else if (e.kind == Element::Kind::Picture || e.kind == Element::Kind::Barcode)
                fields << e.field.toUpper();
        }
    // A field printed twice, such as a number both as text and as a bar code, is listed once.
    fields.removeDuplicates();
    return fields;
}

QList<Row> readRows(
    const QSqlDatabase &db, const QString &sql, const db::Binds &binds, const QStringList &keep)
{
    QList<Row> rows;
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, sql, binds);
    // The column names once for all rows: every row shares them.
    QStringList names;
    QList<int> columns;
    while (query.next()) {
        const QSqlRecord record = query.record();
        // Names and the kept column indexes are worked out from the first row only.
        if (names.isEmpty())
            for (int i = 0; i < record.count(); ++i) {
                names << record.fieldName(i).toUpper();
                if (keep.isEmpty() || keep.contains(names.last()))
                    columns << i;
            }
        Row row;
        for (int i : std::as_const(columns)) {
            // A listing prints a missing field as it prints a null one.
            const QVariant value = record.value(i);
            // Without keep, every column is stored, nulls included.
            if (keep.isEmpty() || !value.isNull())
                row.insert(names.at(i), value);
        }
        rows.append(std::move(row));
    }
    query.finish();
    transaction.commit();
    return rows;
}

QList<Row> listRows(const QSqlDatabase &db, const lists::ListQueryDescription &list,
    const lists::ListChoices &choices, const QStringList &keep)
{
    const lists::ListStatements statements = lists::buildListStatements(list, choices);
    // Builds the statement the list itself runs for these choices, so the report reads every row
    // the list lets through, in the list's order.
    return readRows(db, statements.list, statements.binds, keep);
}

Row institutionRow(const QSqlDatabase &db)
{
    const QList<Row> rows
        = readRows(db, u"Select * from EMPRESAS Where COD_EMPRESA=:COD"_s, {{u"COD"_s, 1}});
    // Only the first row is used.
    return rows.isEmpty() ? Row() : rows.first();
}

} // namespace livrana::reports
