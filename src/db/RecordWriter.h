#pragma once

#include "db/Problem.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace livrana::db {

inline const QString kRecordChangedElsewhere
    = QStringLiteral("Este registro foi alterado em outra estação; ele será recarregado.");
inline const QString kRecordDeletedElsewhere
    = QStringLiteral("Este registro foi excluído em outra estação; nada foi gravado.");

// What a save did. A refused save wrote nothing and carries the problem to
// show.
struct SaveResult
{
    enum class Outcome {
        Saved,
        ChangedElsewhere, // the row differs from what was loaded: reload it
        DeletedElsewhere // the row is no longer stored
    };

    Outcome outcome = Outcome::Saved;
    QVariant key; // the key as stored, when saved
    std::optional<Problem> problem;

    bool saved() const { return outcome == Outcome::Saved; }
};

// One row of a table as a screen, an import or an internet registration edits
// it: a blank row with its defaults or a row loaded by key, then written back.
//
// A new row is inserted with the columns that have a value, and its key is read
// back with RETURNING. A loaded row is updated in the columns whose value differs
// from the loaded one, and only while every column still holds the value it was
// loaded with: a row another workstation changed or deleted since it was loaded
// is refused, nothing is written, and the result says which it was. A loaded row
// saved without any change is locked and compared all the same, so that rows
// written alongside it (see save()) never outlive it. A change another
// workstation commits while the save's own transaction runs (the server's
// update conflict) is refused as changed.
//
// Values are kept in the column's type: numbers as numbers, dates as dates; an
// empty text given for a number or a date column is null. For deciding what
// changed, a null text and an empty one are the same (a field cannot tell them
// apart); the comparison with the stored row is exact.
class RecordWriter
{
public:
    enum class KeySource {
        Proposed, // the highest stored key + 1 is proposed (readers, employees)
        Database // 0: the database assigns it from its sequence
    };

    // The names must be plain identifiers. Nothing is read before describe().
    RecordWriter(
        QSqlDatabase db, const QString &table, const QString &keyColumn, KeySource keySource);

    // Reads the table's columns, which of them are computed, and the widths of
    // its texts; later calls do nothing. prepareNew(), load() and save() call it.
    // Throws DbError.
    void describe();

    QSqlDatabase database() const { return m_db; }
    const QString &table() const { return m_table; }
    const QString &keyColumn() const { return m_keyColumn; }

    // The columns and their current values (empty before describe()).
    const QSqlRecord &record() const { return m_record; }
    QMetaType::Type columnType(const QString &column) const;
    // The width in characters of a text column; 0 for other columns.
    int width(const QString &column) const;
    // A text cut to its column's width (texts taken from outside).
    QString cut(const QString &column, const QString &text) const;

    // A blank row: texts empty, other columns null, the key proposed or 0.
    // Throws DbError (the row is blank, with key 0, when only the proposal
    // failed).
    void prepareNew();
    // Loads the row with this key, remembering its values; false (and nothing
    // changed) when it is not stored. Throws DbError.
    bool load(const QVariant &key);

    bool isNew() const { return m_new; }
    // The key the row was loaded or last saved with; null for a new row.
    QVariant loadedKey() const { return m_loadedKey; }
    QVariant value(const QString &column) const;
    // Sets a column (unknown columns are ignored), converted to its type.
    void setValue(const QString &column, const QVariant &value);
    // Whether `value`, in the column's type, differs from the column's value
    // (a null text and an empty one do not).
    bool differs(const QString &column, const QVariant &value) const;
    // The columns of a loaded row whose value differs from the loaded one.
    QStringList changedColumns() const;

    // Writes the row in one transaction (joining the caller's when one is
    // open). `dependents` runs inside it once the row is written, with the key
    // as stored; a DbError thrown there undoes the whole save. After a save the
    // row is read back (triggers and computed columns included) and becomes the
    // loaded row. Throws DbError with the server's message.
    using Dependents = std::function<void(const QVariant &key)>;
    SaveResult save(const Dependents &dependents = {});

private:
    QVariant converted(const QString &column, const QVariant &value) const;
    bool writable(const QString &column) const;
    QSqlRecord storedRow(const QVariant &key) const;
    SaveResult refusal(const QVariant &key) const;

    QSqlDatabase m_db;
    QString m_table;
    QString m_keyColumn;
    KeySource m_keySource;
    bool m_described = false;
    QSqlRecord m_record; // current values
    QSqlRecord m_loaded; // the values as loaded or last saved
    QHash<QString, int> m_widths;
    QStringList m_computed;
    QVariant m_loadedKey;
    bool m_new = true;
};

} // namespace livrana::db
