#pragma once

#include <QString>
#include <QStringList>

namespace livrana::db {

// Splits an isql-style script into statements: honours SET TERM, skips
// comments, keeps string literals whole and drops COMMIT statements (the
// caller commits after each statement).
QStringList splitSqlScript(const QString &script);

} // namespace livrana::db
