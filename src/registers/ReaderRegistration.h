#pragma once

#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

#include <optional>

namespace livrana::registers {

// The registration of one reader: a new reader with its defaults, the checks
// of the confirmation, and the save. The rules return their verdicts; DbError
// carries the server's message.
class ReaderRegistration
{
public:
    // The record of a reader: ALUNO, COD_ALUNO proposed as the highest + 1.
    static db::RecordWriter newRecord(const QSqlDatabase &db);

    explicit ReaderRegistration(db::RecordWriter &record);

    db::RecordWriter &record() { return m_record; }

    // A new reader with newReaderDefaults(today). Throws DbError.
    void prepareNew(const QDate &today);
    // The name (field NOME), then the code (field COD_ALUNO).
    std::optional<Problem> check() const;
    // Refused, writing nothing, when the reader was changed or deleted
    // elsewhere since it was loaded. Throws DbError.
    db::SaveResult save();

private:
    db::RecordWriter &m_record;
};

} // namespace livrana::registers
