/*
 * Describes the employees list: its query, its grid columns, row colours and deletion rule. It
 * also gives the defaults of a new employee and the circulation lookup that keeps an employee's
 * number fixed. The loan lookup text is shared. The deletion rule uses it alone, while
 * employeeHasCirculation also looks at employee reservations.
 */
#include "Employees.h"

#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {
// Used both by employeesDeletion and by employeeHasCirculation. "first 1" stops at the first
// matching loan.
const auto kLoansOfEmployee = u"Select first 1 * from BIBL_LOCACOES where COD_FUNCIONARIO=:KEY"_s;
}

lists::ListQueryDescription employeesQuery()
{
    lists::ListQueryDescription query;
    query.table = u"FUNCIONARIOS"_s;
    query.key = u"MATRICULA"_s;
    // Rows whose MATRICULA is zero or negative never appear in the list.
    query.condition = u"MATRICULA>0"_s;
    query.counted = true;
    query.inMemory = true;
    query.searchColumns = {u"Nome"_s, u"MATRICULA"_s};
    query.filters = {lists::activeFilter()};
    query.textColumns = {u"NOME"_s};
    // The name order breaks ties between equal names by MATRICULA.
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Matrícula"_s, {u"MATRICULA"_s}}, {u"Nome"_s, {u"NOME"_s, u"MATRICULA"_s}}}, 1};
    return query;
}

QList<lists::GridColumn> employeesColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {u"Matrícula"_s, u"MATRICULA"_s, u"00000"_s, right, 7},
        {u"Nome do Funcionário"_s, u"NOME"_s, QString(), left, 34},
        {u"Ativo"_s, u"ATIVO"_s, QString(), Qt::AlignCenter, 4},
        {u"Endereço"_s, u"ENDERECO"_s, QString(), left, 30},
        {u"Bairro"_s, u"BAIRRO"_s, QString(), left, 14},
        {u"Cidade"_s, u"CIDADE"_s, QString(), left, 14},
        {u"UF"_s, u"UF"_s, QString(), left, 3},
        {u"CEP"_s, u"CEP"_s, QString(), left, 9},
        {u"Telefone"_s, u"TELEFONE"_s, QString(), left, 15},
        {u"Celular"_s, u"CELULAR"_s, QString(), left, 15},
        {u"Dt.Nascimento"_s, u"DTNASCIM"_s, u"date"_s, left, 10},
        {u"Dt.Emissão"_s, u"DTADMISSAO"_s, u"date"_s, left, 10},
        {u"RG"_s, u"RG"_s, QString(), left, 11},
        {u"CPF"_s, u"CPF"_s, QString(), left, 11},
        {u"Est.Civil"_s, u"ESTADO_CIVIL"_s, QString(), left, 12},
        {u"E_Mail"_s, u"E_MAIL"_s, QString(), left, 30},
    };
}

lists::ColourRule employeesColours()
{
    // Colours the first three columns, matching the "Ativo" column placed third in
    // employeesColumns.
    return lists::activeRowColours(3);
}

lists::DeleteRule employeesDeletion()
{
    // Only loans are looked up here, through the same statement employeeHasCirculation uses.
    // Reservations do not block a deletion.
    return {kLoansOfEmployee, u"Este Funcionário tem locações feitas por ele..."_s,
        u"Exclui este Funcionário?"_s, u"Delete from FUNCIONARIOS where MATRICULA=:KEY"_s};
}

QList<std::pair<QString, QVariant>> newEmployeeDefaults(const QDate &workingDate)
{
    // The same working date is used for birth and admission, so both fields start filled.
    return {{u"ATIVO"_s, u"S"_s}, {u"DTNASCIM"_s, workingDate}, {u"DTADMISSAO"_s, workingDate}};
}

bool employeeHasCirculation(const QSqlDatabase &db, const QVariant &matricula)
{
    const db::Binds key = {{u"KEY"_s, matricula}};
    // Both lookups run in one transaction, so they read the same state.
    db::Transaction transaction(db);
    // Short-circuit evaluation: the reservation query only runs when no loan was found.
    const bool found = db::exists(db, kLoansOfEmployee, key)
        || db::exists(
            db, u"select first 1 1 from RESERVA where TIPO_AF='F' and COD_FUNCIONARIO=:KEY"_s, key);
    transaction.commit();
    return found;
}

} // namespace livrana::registers
