/*
 * Fills and checks one FUNCIONARIOS record through a caller-owned RecordWriter, and saves it.
 * prepareNew sets up a new record and then applies the employee defaults. check applies the name
 * and number rules and the circulation rule in that order, returning the first failure.
 */
#include "EmployeeRegistration.h"

#include "Employees.h"
#include "Readers.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

db::RecordWriter EmployeeRegistration::newRecord(const QSqlDatabase &db)
{
    return db::RecordWriter(
        db, u"FUNCIONARIOS"_s, u"MATRICULA"_s, db::RecordWriter::KeySource::Proposed);
}

EmployeeRegistration::EmployeeRegistration(db::RecordWriter &record)
    : m_record(record)
{ }

void EmployeeRegistration::prepareNew(const QDate &workingDate)
{
    m_record.prepareNew();
    // Applied after prepareNew so that these values replace whatever prepareNew left in the
    // record.
    for (const auto &[column, value] : newEmployeeDefaults(workingDate))
        m_record.setValue(column, value);
}

std::optional<Problem> EmployeeRegistration::check() const
{
    if (!nameInformed(m_record.value(u"NOME"_s).toString()))
        return Problem::error(kNameMissing, u"NOME"_s);
    const QVariant number = m_record.value(u"MATRICULA"_s);
    if (!codeInformed(number))
        return Problem::error(kEmployeeNumberMissing, u"MATRICULA"_s);
    const QVariant loaded = m_record.loadedKey();
    // Only a stored employee whose number was edited is checked, using the loaded number because
    // that is what loans and reservations carry. For example, if 12 is edited to 15, the lookup is
    // for 12.
    if (!m_record.isNew() && number.toLongLong() != loaded.toLongLong()
        && employeeHasCirculation(m_record.database(), loaded))
        return Problem::error(kEmployeeNumberKept, u"MATRICULA"_s);
    return std::nullopt;
}

db::SaveResult EmployeeRegistration::save()
{
    return m_record.save();
}

} // namespace livrana::registers
