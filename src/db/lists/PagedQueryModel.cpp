/*
 * A Qt table model that reads a list's rows a page of kPageSize at a time. In statement mode
 * (empty m_keyField) it appends a row-range clause to the statement. In key mode it sends a page
 * of keys to P_CHAVES and puts the rows back in the keys' order. setQuery and setKeys store the
 * source and call refresh, which reads the first page and resets the model. The view then drives
 * fetchMore through canFetchMore, which reads on from m_position until m_exhausted is set.
 */
#include "PagedQueryModel.h"

#include "db/Dates.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace livrana::lists {

PagedQueryModel::PagedQueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void PagedQueryModel::setColumns(const QList<GridColumn> &columns)
{
    // A reset is needed because the column count changes.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void PagedQueryModel::setQuery(const QSqlDatabase &db, const QString &sql, const db::Binds &binds)
{
    m_db = db;
    m_sql = sql;
    m_binds = binds;
    // An empty key field puts readPage in statement mode.
    m_keyField.clear();
    m_keys.clear();
    refresh();
}

void PagedQueryModel::setKeys(
    const QSqlDatabase &db, const QString &table, const QString &keyField, std::vector<qint64> keys)
{
    m_db = db;
    // A left join keeps the keys as the outer stream, so each row is read by
    // its key also from a view (an inner join lets the optimizer hash the
    // whole view instead); keys whose row is gone come back empty and are
    // skipped.
    m_sql = u"select T.* from P_CHAVES(:LISTA) K left join %1 T on T.%2 = K.CHAVE_LISTA"_s.arg(
        table, keyField);
    m_binds.clear();
    m_keyField = keyField;
    m_keys = std::move(keys);
    refresh();
}

void PagedQueryModel::refresh()
{
    QList<QSqlRecord> rows;
    std::optional<db::DbError> failure;
    qsizetype next = 0;
    // The page is read before beginResetModel, so a failure still leaves a balanced reset with no
    // rows. The error is rethrown only after endResetModel.
    if (!m_sql.isEmpty()) {
        try {
            rows = readPage(0, &next);
        } catch (const db::DbError &e) {
            failure = e;
        }
    }
    beginResetModel();
    m_rows = rows;
    m_position = next;
    // In statement mode a short page means the end, for example 37 rows of 100. In key mode the
    // position reaching the key count is the end: with 250 keys, pages end at 100, 200 and 250.
    m_exhausted = failure.has_value()
        || (m_keyField.isEmpty() ? rows.size() < kPageSize : next >= qsizetype(m_keys.size()));
    endResetModel();
    if (failure)
        throw *failure;
}

QList<QSqlRecord> PagedQueryModel::readPage(qsizetype first, qsizetype *next) const
{
    if (!m_keyField.isEmpty()) {
        // The page's keys are clamped to the list's end, so first 200 with 250 keys reads places
        // 200 to 249.
        const qsizetype last = std::min<qsizetype>(qsizetype(m_keys.size()), first + kPageSize);
        *next = last;
        if (first >= last)
            return {};
        QStringList list;
        // Maps each key to its slot in the page, so rows land in list order whatever order the
        // query returns them. A key listed twice keeps only its later slot, and the earlier slot
        // stays empty.
        QHash<qint64, qsizetype> place;
        for (qsizetype i = first; i < last; ++i) {
            list << QString::number(m_keys[std::size_t(i)]);
            place.insert(m_keys[std::size_t(i)], i - first);
        }
        db::Transaction transaction(m_db);
        QSqlQuery query = db::run(m_db, m_sql, {{u"LISTA"_s, list.join(u',')}});
        std::vector<QSqlRecord> slots(std::size_t(last - first));
        while (query.next()) {
            const QSqlRecord record = query.record();
            // Keys with no row come back from the left join with a null key field.
            if (record.isNull(m_keyField))
                continue;
            const auto at = place.constFind(record.value(m_keyField).toLongLong());
            if (at != place.cend())
                slots[std::size_t(*at)] = record;
        }
        query.finish();
        transaction.commit();
        QList<QSqlRecord> rows;
        rows.reserve(kPageSize);
        // Slots never filled, for keys whose row is gone, are dropped, so a page can hold fewer
        // rows than keys.
        for (const QSqlRecord &record : slots) {
            if (!record.isEmpty())
                rows.append(record);
        }
        return rows;
    }
    *next = first + kPageSize;
    db::Binds binds = m_binds;
    // The range is 1-based and inclusive: first 200 reads rows 201 to 300.
    binds.push_back({u"LIVRANA_DE"_s, first + 1});
    binds.push_back({u"LIVRANA_ATE"_s, first + kPageSize});
    db::Transaction transaction(m_db);
    // The clause is appended to the statement's end, so m_sql must end where a rows clause can
    // follow.
    QSqlQuery query = db::run(m_db, m_sql + u" rows :LIVRANA_DE to :LIVRANA_ATE"_s, binds);
    QList<QSqlRecord> rows;
    rows.reserve(kPageSize);
    while (query.next())
        rows.append(query.record());
    query.finish();
    transaction.commit();
    return rows;
}

bool PagedQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_exhausted;
}

void PagedQueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_exhausted)
        return;
    QList<QSqlRecord> rows;
    qsizetype next = 0;
    try {
        rows = readPage(m_position, &next);
    } catch (const db::DbError &e) {
        // A failed page stops further reads but keeps the rows shown; it is reported by signal
        // because the view calls this.
        m_exhausted = true;
        Q_EMIT readFailed(e.message());
        return;
    }
    m_position = next;
    m_exhausted = m_keyField.isEmpty() ? rows.size() < kPageSize : next >= qsizetype(m_keys.size());
    // An empty page inserts nothing, since an insert range ending before it starts is invalid.
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

int PagedQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString PagedQueryModel::formatted(int row, int column) const
{
    const GridColumn &grid = m_columns.at(column);
    return formatCell(m_rows.at(row).value(grid.field), grid.format);
}

QVariant PagedQueryModel::data(const QModelIndex &index, int role) const
{
    // Indexes outside the rows or columns read give no data.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return formatted(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // With no colour rule, or none for this cell, the view's default colours apply.
        if (m_colours) {
            if (const auto colours = m_colours(m_rows.at(index.row()), index.column()))
                return role == Qt::ForegroundRole ? colours->text : colours->background;
        }
        return {};
    default:
        return {};
    }
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    return {};
}

} // namespace livrana::lists
