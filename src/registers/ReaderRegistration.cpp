/*
 * Carries one reader's registration through a RecordWriter it refers to but does not own.
 * prepareNew fills a fresh record with the reader defaults, check applies the name and code rules
 * to the record's current values, and save hands the record back to the writer.
 */
#include "ReaderRegistration.h"

#include "Readers.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

db::RecordWriter ReaderRegistration::newRecord(const QSqlDatabase &db)
{
    return db::RecordWriter(db, u"ALUNO"_s, u"COD_ALUNO"_s, db::RecordWriter::KeySource::Proposed);
}

ReaderRegistration::ReaderRegistration(db::RecordWriter &record)
    : m_record(record)
{ }

void ReaderRegistration::prepareNew(const QDate &today)
{
    m_record.prepareNew();
    for (const auto &[column, value] : newReaderDefaults(today))
        m_record.setValue(column, value);
}

std::optional<Problem> ReaderRegistration::check() const
{
    // The name is checked first, so a record lacking both a name and a code reports only the
    // missing name.
    if (!nameInformed(m_record.value(u"NOME"_s).toString()))
        return Problem::error(kNameMissing, u"NOME"_s);
    if (!codeInformed(m_record.value(u"COD_ALUNO"_s)))
        return Problem::error(kReaderCodeMissing, u"COD_ALUNO"_s);
    return std::nullopt;
}

db::SaveResult ReaderRegistration::save()
{
    return m_record.save();
}

} // namespace livrana::registers
