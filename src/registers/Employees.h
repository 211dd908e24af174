#pragma once

#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <utility>

namespace livrana::registers {

// The employees (table FUNCIONARIOS, key MATRICULA): what their list and
// lookup search, show and delete, and what their edit screen proposes and
// checks (the name and number checks are those of Readers.h).

inline const QString kEmployeesListCaption = QStringLiteral("Consulta de Funcionários");
inline const QString kEmployeeEditCaption = QStringLiteral("Cadastro de Funcionários");

// Search text, "Ativo" filter, "Matrícula" / "Nome" order.
lists::ListQueryDescription employeesQuery();
QList<lists::GridColumn> employeesColumns();
// The first three columns show whether the employee is active.
lists::ColourRule employeesColours();
// An employee with any loan is never deleted.
lists::DeleteRule employeesDeletion();

// A new employee: active, born and admitted on the working date.
QList<std::pair<QString, QVariant>> newEmployeeDefaults(const QDate &workingDate);

inline const QString kEmployeeNumberMissing
    = QStringLiteral("Código da Matricula não informado !!!");

// Loans and reservations keep the number of the employee they were made for,
// so the number of an employee who has any cannot change.
inline const QString kEmployeeNumberKept
    = QStringLiteral("Este Funcionário tem locações ou reservas feitas por ele...\nA Matrícula não "
                     "pode ser alterada.");
// Whether a loan or a reservation refers to that number. Throws DbError.
bool employeeHasCirculation(const QSqlDatabase &db, const QVariant &matricula);

} // namespace livrana::registers
