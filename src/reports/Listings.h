#pragma once

#include "ReportLayout.h"

#include "db/Sql.h"
#include "db/lists/ListQuery.h"

#include <QSqlDatabase>

namespace livrana::reports {

// A column of a list report: title, value, position and width in mm from the
// left edge of the printable area.
struct ListColumn
{
    QString title;
    QString field;
    double left;
    double width;
    Qt::Alignment alignment;
    bool grows = false;
    bool boldTitle = true;
};

// The report header convention: 12 mm page header with the logo (IMGLOGO),
// the centred title and the date of printing, over the printable width.
Band standardPageHeader(const QString &title, double printableWidth);

// A list report: the standard page header, a 6 mm column header band, 4 mm
// data bands with a rule on top, and a 6 mm footer with the row count at
// `countLeft` (`countWidth` wide).
ReportTemplate listTemplate(const QString &title, QPageLayout::Orientation orientation,
    const QList<ListColumn> &columns, double countLeft, double countWidth);

// The listings of the registers and the catalogue.
ReportTemplate readersListingTemplate();
ReportTemplate employeesListingTemplate();
ReportTemplate catalogueListingTemplate();

// The fields a report prints (text fields, pictures, bar codes), upper case;
// empty when a composed text may read any field.
QStringList fieldsOf(const ReportTemplate &report);

// The rows of a statement, read whole in one transaction; with `keep`, only
// those columns of each row (a listing holds every row at once). Throws
// DbError.
QList<Row> readRows(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {},
    const QStringList &keep = {});
// Every row a list lets through with these choices, in its order (not only
// the rows its grid has read), with only the columns `keep` names when given.
// Throws DbError.
QList<Row> listRows(const QSqlDatabase &db, const lists::ListQueryDescription &list,
    const lists::ListChoices &choices, const QStringList &keep = {});
// The institution row the page headers print from (EMPRESAS, COD_EMPRESA 1);
// an empty row when it is missing. Throws DbError.
Row institutionRow(const QSqlDatabase &db);

} // namespace livrana::reports
