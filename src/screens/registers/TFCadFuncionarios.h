#pragma once

#include "access/SessionContext.h"
#include "screens/ListScreen.h"

#include <QDate>
#include <QSqlDatabase>

class QComboBox;
class QWidget;

namespace livrana::registers {

// The employees' list and lookup screens: search, filter, grid, colours and
// delete check.
screens::ListScreenDescription employeesListDescription(const QString &objectName);

// "Consulta de Funcionários": the employees' list. "&Novo" opens the edit
// screen for a new employee, a double click opens the current one. New
// employees are born and admitted on the working date given.
class TFCadFuncionarios : public screens::ListScreen
{
    Q_OBJECT

public:
    TFCadFuncionarios(QSqlDatabase db, QDate workingDate, QWidget *parent = nullptr);

    QComboBox *GAti = nullptr;

private:
    void openEditor(bool novo);

    QDate m_workingDate;
};

// Opens the employees' list from the main window (new employees are dated
// with the working date).
void openEmployees(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::registers
