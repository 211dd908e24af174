#pragma once

#include "Connection.h"

#include <QString>

namespace livrana::db {

// The file name of the database inside its folder.
inline constexpr auto kDatabaseFileName = "Livrana.gdb";

// The schema the program requires, as kept in the repository.
QString schemaScript();

// Creates an empty database file (UTF8) and installs the schema in it.
// Returns false with a message for the operator when anything fails; a file
// that was created half-way is removed again.
bool createDatabase(const ConnectionTarget &target, QString *error);

// The admin command: FOLDER/Livrana.gdb through the embedded engine. Refuses a
// folder that does not exist or cannot be written, and an existing file.
bool createDatabaseInFolder(const QString &folder, QString *error, QString *createdPath = nullptr);

} // namespace livrana::db
