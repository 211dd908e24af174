/*
 * Keeps one row of a table in memory and writes it back. describe reads the column types,
 * character widths and computed columns once, and prepareNew, load and save all call it first.
 * setValue converts every value to its column's type. save inserts a new row and takes back the
 * key it returns. For a loaded row it writes only the changed columns, under a condition that
 * every writable column still holds its loaded value, and reports ChangedElsewhere or
 * DeletedElsewhere when no row matches. Dependents run inside the same transaction, and the stored
 * row is then read again.
 */
#include "RecordWriter.h"

#include "DbError.h"
#include "Sql.h"
#include "Transaction.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {

void requireIdentifier(const QString &name)
{
    // Table and column names are spliced into the statement text, so only a letter followed by up
    // to 62 letters, digits, _ or $ passes. For example, "LIVRO" passes and "LIVRO;" throws.
    static const QRegularExpression identifier(u"^[A-Za-z][A-Za-z0-9_$]{0,62}$"_s);
    if (!identifier.match(name).hasMatch())
        throw DbError(u"Nome inválido na instrução: %1"_s.arg(name));
}

bool isInteger(QMetaType::Type type)
{
    // Only these types are parsed as whole numbers by converted; Double and other types take their
    // own path.
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
        || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

// What the driver writes as null: nothing, a null, a null text, no bytes, no
// valid date.
bool isNullValue(const QVariant &value)
{
    // An empty byte array counts as null here, but an empty non-null string does not, so "" is
    // written as empty text.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    default:
        return false;
    }
}

QVariant typedNull(QMetaType::Type type)
{
    // A null that still carries the column's type, so the driver binds a typed null.
    return QVariant(QMetaType(type));
}

// Equal for the purpose of deciding what changed.
bool sameValue(QMetaType::Type type, const QVariant &a, const QVariant &b)
{
    // For string columns null and "" count as equal, so clearing a field stored as null is no
    // change. Null against "x" differs, and non-empty values compare with ==.
    const auto isEmpty = [type](const QVariant &v) {
        return isNullValue(v) || (type == QMetaType::QString && v.toString().isEmpty());
    };
    const bool aEmpty = isEmpty(a);
    const bool bEmpty = isEmpty(b);
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return a == b;
}

} // namespace

// Names are upper-cased so that indexOf on the record and the RDB$RELATION_NAME comparison match
// names given in any case.
RecordWriter::RecordWriter(
    QSqlDatabase db, const QString &table, const QString &keyColumn, KeySource keySource)
    : m_db(std::move(db))
    , m_table(table.toUpper())
    , m_keyColumn(keyColumn.toUpper())
    , m_keySource(keySource)
{ }

void RecordWriter::describe()
{
    if (m_described)
        return;
    // Both names are checked before they reach any statement text.
    requireIdentifier(m_table);
    requireIdentifier(m_keyColumn);
    Transaction transaction(m_db);
    // The condition matches no rows; only the column record of the result is wanted.
    QSqlQuery columns = run(m_db, u"select * from %1 where 1 = 0"_s.arg(m_table));
    QSqlRecord record = columns.record();
    columns.finish();
    if (record.indexOf(m_keyColumn) < 0)
        throw DbError(u"A tabela %1 não tem a coluna %2."_s.arg(m_table, m_keyColumn));
    QHash<QString, int> widths;
    QStringList computed;
    // For each column, reads its character length, which is null for non-character types and so
    // gets no width, and whether it is computed.
    QSqlQuery meta = run(m_db,
        u"select trim(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH, "
        u"iif(f.RDB$COMPUTED_BLR is null, 0, 1) "
        u"from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
        u"on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        u"where rf.RDB$RELATION_NAME = :TABELA"_s,
        {{u"TABELA"_s, m_table}});
    while (meta.next()) {
        const QString name = meta.value(0).toString();
        if (!meta.value(1).isNull())
            widths.insert(name, meta.value(1).toInt());
        if (meta.value(2).toInt() == 1)
            computed << name;
    }
    meta.finish();
    transaction.commit();

    // Every field becomes a typed null, so the record serves as a template with the table's column
    // order and types.
    for (int i = 0; i < record.count(); ++i)
        record.setValue(i, typedNull(QMetaType::Type(record.field(i).metaType().id())));
    // State is set only after every step succeeded, so a throw leaves m_described false and the
    // next call describes again.
    m_record = record;
    m_loaded = record;
    m_widths = widths;
    m_computed = computed;
    m_described = true;
}

QMetaType::Type RecordWriter::columnType(const QString &column) const
{
    const int index = m_record.indexOf(column.toUpper());
    // A column the table lacks is treated as text.
    return index < 0 ? QMetaType::QString : QMetaType::Type(m_record.field(index).metaType().id());
}

int RecordWriter::width(const QString &column) const
{
    // 0 means no known width, and cut then returns the text whole. With width 10, "abcdefghijkl"
    // becomes "abcdefghij".
    return m_widths.value(column.toUpper(), 0);
}

QString RecordWriter::cut(const QString &column, const QString &text) const
{
    const int columnWidth = width(column);
    return columnWidth > 0 ? text.left(columnWidth) : text;
}

bool RecordWriter::writable(const QString &column) const
{
    // Compared as given, against the trimmed names from the system table.
    return !m_computed.contains(column);
}

QVariant RecordWriter::converted(const QString &column, const QVariant &value) const
{
    const QMetaType::Type type = columnType(column);
    // For an Int column, " 42 " gives 42, " " gives a typed null, and "4x" stays a string.
    if (isNullValue(value))
        return typedNull(type);
    if (isInteger(type)) {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return typedNull(type);
        bool ok = false;
        const qlonglong number = value.typeId() == QMetaType::QString
            ? value.toString().trimmed().toLongLong(&ok)
            : value.toLongLong(&ok);
        if (!ok)
            return value; // left for the server to refuse
        QVariant result(number);
        // The number ends up in the exact column type, for example Short.
        result.convert(QMetaType(type));
        return result;
    }
    switch (type) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(date) : typedNull(type);
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value;
    }
}

void RecordWriter::prepareNew()
{
    describe();
    // Writable text columns start as "" and so are inserted as empty text; all other columns start
    // as typed nulls.
    for (int i = 0; i < m_record.count(); ++i) {
        const QString name = m_record.fieldName(i);
        const QMetaType::Type type = columnType(name);
        m_record.setValue(
            i, type == QMetaType::QString && writable(name) ? QVariant(u""_s) : typedNull(type));
    }
    // The key is set to 0 in the key column's type unless a key is proposed below.
    m_record.setValue(m_keyColumn, converted(m_keyColumn, 0));
    m_loaded = m_record;
    m_loadedKey = QVariant();
    m_new = true;
    // The proposal comes from nextKey in its own short transaction; save reports whatever key the
    // insert returns.
    if (m_keySource == KeySource::Proposed) {
        Transaction transaction(m_db);
        const qint64 key = nextKey(m_db, m_keyColumn, m_table);
        transaction.commit();
        m_record.setValue(m_keyColumn, converted(m_keyColumn, key));
    }
}

QSqlRecord RecordWriter::storedRow(const QVariant &key) const
{
    // Runs in the caller's transaction.
    QSqlQuery query = run(m_db, u"select * from %1 where %2 = :CHAVE"_s.arg(m_table, m_keyColumn),
        {{u"CHAVE"_s, key}});
    QSqlRecord row;
    // The result has m_record's shape, with stored values copied by name. It is empty when the key
    // is not found.
    if (query.next()) {
        row = m_record;
        const QSqlRecord stored = query.record();
        for (int i = 0; i < row.count(); ++i)
            row.setValue(i, stored.value(row.fieldName(i)));
    }
    query.finish();
    return row;
}

bool RecordWriter::load(const QVariant &key)
{
    describe();
    Transaction transaction(m_db);
    // The key is converted to the key column's type. When no row is found, false is returned and
    // the current record stays as it was.
    const QSqlRecord row = storedRow(converted(m_keyColumn, key));
    transaction.commit();
    if (row.isEmpty())
        return false;
    m_record = row;
    m_loaded = row;
    m_loadedKey = row.value(m_keyColumn);
    m_new = false;
    return true;
}

QVariant RecordWriter::value(const QString &column) const
{
    const int index = m_record.indexOf(column.toUpper());
    return index < 0 ? QVariant() : m_record.value(index);
}

void RecordWriter::setValue(const QString &column, const QVariant &value)
{
    const QString name = column.toUpper();
    const int index = m_record.indexOf(name);
    // Unknown columns are ignored without error.
    if (index >= 0)
        m_record.setValue(index, converted(name, value));
}

bool RecordWriter::differs(const QString &column, const QVariant &value) const
{
    // Compares the converted candidate with the current value, so for a text column "" against
    // null counts as no difference.
    return !sameValue(columnType(column), converted(column.toUpper(), value), this->value(column));
}

QStringList RecordWriter::changedColumns() const
{
    QStringList changed;
    // A new record is inserted whole, so it reports nothing as changed.
    if (m_new)
        return changed;
    for (int i = 0; i < m_record.count(); ++i) {
        const QString name = m_record.fieldName(i);
        if (writable(name) && !sameValue(columnType(name), m_record.value(i), m_loaded.value(name)))
            changed << name;
    }
    return changed;
}

SaveResult RecordWriter::refusal(const QVariant &key) const
{
    // Called after a guarded statement matched nothing. If the key is still stored, the row was
    // changed elsewhere; otherwise it was deleted.
    const bool stored = exists(m_db,
        u"select 1 from %1 where %2 = :CHAVE"_s.arg(m_table, m_keyColumn), {{u"CHAVE"_s, key}});
    if (stored)
        return {
            SaveResult::Outcome::ChangedElsewhere, key, Problem::error(kRecordChangedElsewhere)};
    return {SaveResult::Outcome::DeletedElsewhere, key, Problem::error(kRecordDeletedElsewhere)};
}

SaveResult RecordWriter::save(const Dependents &dependents)
{
    describe();
    Transaction transaction(m_db);
    QVariant key;
    if (m_new) {
        QStringList columns;
        QStringList placeholders;
        Binds binds;
        for (int i = 0; i < m_record.count(); ++i) {
            const QString name = m_record.fieldName(i);
            // Skipped columns take the database's default or stay null.
            if (!writable(name) || isNullValue(m_record.value(i)))
                continue; // left to the database: null, or its default
            columns << name;
            placeholders << u":V%1"_s.arg(i);
            binds.push_back({u"V%1"_s.arg(i), m_record.value(i)});
        }
        QSqlQuery insert = run(m_db,
            u"insert into %1 (%2) values (%3) returning %4"_s.arg(
                m_table, columns.join(u", "_s), placeholders.join(u", "_s), m_keyColumn),
            binds);
        // The returned key is what dependents and the reread use.
        if (!insert.next())
            throw DbError(u"A inclusão não devolveu o código gerado."_s);
        key = insert.value(0);
        insert.finish();
    } else {
        // Every column the row owns must still hold its loaded value.
        QStringList conditions = {u"%1 = :CHAVE"_s.arg(m_keyColumn)};
        Binds binds = {{u"CHAVE"_s, m_loadedKey}};
        for (int i = 0; i < m_loaded.count(); ++i) {
            const QString name = m_loaded.fieldName(i);
            if (name == m_keyColumn || !writable(name))
                continue;
            // "is not distinct from" lets a loaded null match a stored null, which "=" would not.
            conditions << u"%1 is not distinct from :W%2"_s.arg(name).arg(i);
            binds.push_back({u"W%1"_s.arg(i), m_loaded.value(i)});
        }
        const QString where = conditions.join(u" and "_s);
        const QStringList changed = changedColumns();
        QVariant written;
        try {
            if (changed.isEmpty()) {
                // Nothing to write, but the row must still be there as loaded
                // while the rows that go with it are written.
                QSqlQuery lock = run(m_db,
                    u"select %1 from %2 where %3 with lock"_s.arg(m_keyColumn, m_table, where),
                    binds);
                // An empty result leaves written null, which leads to the refusal below.
                if (lock.next())
                    written = lock.value(0);
                lock.finish();
            } else {
                QStringList assignments;
                for (const QString &name : changed) {
                    const int i = m_record.indexOf(name);
                    assignments << u"%1 = :S%2"_s.arg(name).arg(i);
                    binds.push_back({u"S%1"_s.arg(i), m_record.value(i)});
                }
                // RETURNING gives null when no row matched.
                QSqlQuery update = run(m_db,
                    u"update %1 set %2 where %3 returning %4"_s.arg(
                        m_table, assignments.join(u", "_s), where, m_keyColumn),
                    binds);
                if (update.next())
                    written = update.value(0);
                update.finish();
            }
        } catch (const DbError &e) {
            // Another workstation committed a change of the row after this
            // save's transaction began: changed meanwhile as well.
            if (e.kind() != DbError::Kind::Conflict)
                throw;
        }
        // No row matched the loaded values, so the method returns before dependents run and before
        // commit.
        if (isNullValue(written))
            return refusal(m_loadedKey);
        key = written;
    }
    // Dependents get the key inside the same transaction, so if they throw, nothing is committed.
    if (dependents)
        dependents(key);
    // The stored row is read again to pick up values the server set, such as defaults and computed
    // columns. If it is not found, the in-memory record is kept.
    const QSqlRecord stored = storedRow(key);
    transaction.commit();

    if (!stored.isEmpty())
        m_record = stored;
    m_loaded = m_record;
    m_loadedKey = m_record.value(m_keyColumn);
    m_new = false;
    return {SaveResult::Outcome::Saved, m_loadedKey, std::nullopt};
}

} // namespace livrana::db
