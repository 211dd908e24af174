#pragma once

#include "ListColumns.h"
#include "db/Sql.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <functional>
#include <optional>

namespace livrana::lists {

// The rows of a list, read a page at a time as the grid scrolls. Each page is
// read in a transaction of its own, so no cursor outlives its transaction and
// other workstations' changes show on the next search or refresh.
class PagedQueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 100;

    explicit PagedQueryModel(QObject *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    void setColourRule(ColourRule rule) { m_colours = std::move(rule); }

    // Replaces the statement and reads its first page. Throws DbError.
    void setQuery(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {});
    // Rows of `table` read by key: the grid shows the rows of `keys` in that
    // order, a page at a time. A key whose row is gone is skipped.
    // Throws DbError.
    void setKeys(const QSqlDatabase &db, const QString &table, const QString &keyField,
        std::vector<qint64> keys);
    // Reads the same statement (or keys) again from the first page. Throws DbError.
    void refresh();

    QSqlRecord record(int row) const { return m_rows.value(row); }
    QString formatted(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // Reading a further page failed: the rows read so far stay, no more
    // are read until the next search or refresh.
    void readFailed(const QString &message);

private:
    // Reads from position `first` (rows of the statement or keys of the list);
    // `next` gets the position after the page.
    QList<QSqlRecord> readPage(qsizetype first, qsizetype *next) const;

    QSqlDatabase m_db;
    QString m_sql;
    db::Binds m_binds;
    QString m_keyField; // empty: rows of the statement
    std::vector<qint64> m_keys;
    qsizetype m_position = 0;
    QList<GridColumn> m_columns;
    QList<QSqlRecord> m_rows;
    ColourRule m_colours;
    bool m_exhausted = true;
};

} // namespace livrana::lists
