#pragma once

#include "Institution.h"
#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QSqlDatabase>
#include <QSqlRecord>

#include <optional>

namespace livrana::registers {

// The registration of the institution as its screen does it: the row opened
// (the stored one, the sample cleared where the installation asks for it, or
// a blank one), the confirmation's checks, and the save. The rules return
// their verdicts; DbError carries the server's message.
class InstitutionRegistration
{
public:
    // The record of the institution: EMPRESAS, COD_EMPRESA.
    static db::RecordWriter newRecord(const QSqlDatabase &db);
    // The row as stored in a record, and the other way round (texts always
    // as text, no picture as null).
    static Institution fromRecord(const QSqlRecord &record);
    static void toRecord(const Institution &row, db::RecordWriter &record);

    explicit InstitutionRegistration(const QSqlDatabase &db);

    // The row to show: the stored row 1, cleared for the registration when
    // registrationClearsSample() says so (nothing of it is stored before the
    // save), or blankInstitution() when there is none. Throws DbError.
    Institution open(bool markerPresent);
    // The first failing check of the confirmation.
    std::optional<Problem> check(const Institution &edited) const;
    // Writes the row; refused, writing nothing, when it was changed or
    // deleted elsewhere since open(). Throws DbError.
    db::SaveResult save(const Institution &edited);

private:
    db::RecordWriter m_record;
};

} // namespace livrana::registers
