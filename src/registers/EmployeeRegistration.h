#pragma once

#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

#include <optional>

namespace livrana::registers {

// The registration of one employee: a new employee with its defaults, the
// checks of the confirmation, and the save. The rules return their verdicts;
// DbError carries the server's message.
class EmployeeRegistration
{
public:
    // The record of an employee: FUNCIONARIOS, MATRICULA proposed as the
    // highest + 1.
    static db::RecordWriter newRecord(const QSqlDatabase &db);

    explicit EmployeeRegistration(db::RecordWriter &record);

    db::RecordWriter &record() { return m_record; }

    // A new employee with newEmployeeDefaults(workingDate). Throws DbError.
    void prepareNew(const QDate &workingDate);
    // The name (field NOME), the number (field MATRICULA), and a stored
    // employee's number changed while loans or reservations carry the one it
    // was loaded with (field MATRICULA). Throws DbError.
    std::optional<Problem> check() const;
    // Refused, writing nothing, when the employee was changed or deleted
    // elsewhere since it was loaded. Throws DbError.
    db::SaveResult save();

private:
    db::RecordWriter &m_record;
};

} // namespace livrana::registers
