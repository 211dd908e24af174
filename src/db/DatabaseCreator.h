#pragma once

#include "Connection.h"

#include <QString>

namespace livrana::db {

// The file name of the database inside its folder.
inline constexpr auto kDatabaseFileName = "Livrana.gdb";

// A script kept among the program's resources (":/livrana/..."); empty when
// there is none.
QString resourceScript(const QString &path);

// The schema the program requires, as kept in the repository.
QString schemaScript();

// What the list screens over large registers need in the database: the change
// log of those registers and the procedure that reads rows by a list of keys.
QString listSupportScript();
bool hasListSupport(const QSqlDatabase &db);
// Adds them to a database created before they existed; does nothing when
// they are there. False with the server's message when they cannot be added.
bool ensureListSupport(const QSqlDatabase &db, QString *error = nullptr);

// The last schema step of the programs that did not record the steps: a
// database made by them has no version table.
inline constexpr int kLastUnversionedStep = 2;

// Creates an empty database file (UTF8) and installs the schema in it, with
// every step this program knows (or, for tests that need an older database,
// the steps up to `version`, made as the program of that version made it).
// Returns false with a message for the operator when anything fails; a file
// that was created half-way is removed again.
bool createDatabase(const ConnectionTarget &target, QString *error, int version = -1);

// The admin command: FOLDER/Livrana.gdb through the embedded engine. Refuses a
// folder that does not exist or cannot be written, and an existing file.
bool createDatabaseInFolder(const QString &folder, QString *error, QString *createdPath = nullptr);

} // namespace livrana::db
