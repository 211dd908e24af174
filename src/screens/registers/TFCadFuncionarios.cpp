/*
 * The employees' list screen. employeesListDescription gathers the query, columns, key MATRICULA,
 * colours and delete check for the list and lookup screens. TFCadFuncionarios opens that
 * description in list mode, adds the GAti filter, and wires an editor and a printer that prints by
 * "Nome". Each edit opens a TFCadFuncionarios1 with the working date.
 */
#include "TFCadFuncionarios.h"

#include "TFCadFuncionarios1.h"
#include "registers/Employees.h"

#include "reports/Listings.h"
#include "screens/reports/ListingPrint.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

screens::ListScreenDescription employeesListDescription(const QString &objectName)
{
    screens::ListScreenDescription description;
    description.objectName = objectName;
    description.caption = kEmployeesListCaption;
    description.size = QSize(1000, 560);
    description.query = employeesQuery();
    description.columns = employeesColumns();
    description.keyField = u"MATRICULA"_s;
    description.colours = employeesColours();
    description.deletion = employeesDeletion();
    return description;
}

TFCadFuncionarios::TFCadFuncionarios(QSqlDatabase db, QDate workingDate, QWidget *parent)
    : ListScreen(std::move(db), employeesListDescription(u"FCadFuncionarios"_s), Mode::List, parent)
    , GAti(filter(u"GAti"_s))
    , m_workingDate(workingDate)
{
    // The editor callback receives whether the request is for a new employee.
    setEditor([this](bool novo) { openEditor(novo); });
    setPrinter([this] {
        reports::printListScreen(*this, reports::employeesListingTemplate(), u"Nome"_s);
    });
}

// Opens on the current row's key. When open returns false, because that employee is no longer
// stored, nothing is shown.
void TFCadFuncionarios::openEditor(bool novo)
{
    TFCadFuncionarios1 edit(database(), m_workingDate, this);
    if (edit.open(novo, currentKey()))
        edit.exec();
}

void openEmployees(const access::SessionContext &context, QWidget *parent)
{
    TFCadFuncionarios screen(context.database(), context.DtaTrab, parent);
    screen.exec();
}

} // namespace livrana::registers
