#pragma once

#include "screens/CodeTable.h"

#include <QSqlDatabase>

namespace livrana::registers {

// The code tables that titles refer to by code.
const screens::CodeTableDescription &authorsTable();
const screens::CodeTableDescription &publishersTable();
const screens::CodeTableDescription &literaryClassesTable();

// Takes into EDITORAS every publisher text the titles carry that is not yet
// stored under exactly that name (case included), blanks at both ends
// removed; the titles themselves are left as they are. One transaction.
// Returns how many publishers were added. Throws DbError.
int importPublishers(const QSqlDatabase &db);

} // namespace livrana::registers
