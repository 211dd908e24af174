#pragma once

#include "registers/CodeTable.h"

#include <QSqlDatabase>

namespace livrana::registers {

// The code tables that titles refer to by code.
const registers::CodeTableDescription &authorsTable();
const registers::CodeTableDescription &publishersTable();
const registers::CodeTableDescription &literaryClassesTable();
// The languages: no screen of their own, only names for the titles.
const registers::CodeTableDescription &languagesTable();

// Takes into EDITORAS every publisher text the titles carry that is not yet
// stored under exactly that name (case included), blanks at both ends
// removed; the titles themselves are left as they are. One transaction.
// Returns how many publishers were added. Throws DbError.
int importPublishers(const QSqlDatabase &db);

} // namespace livrana::registers
