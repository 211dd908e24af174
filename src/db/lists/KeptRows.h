#pragma once

#include "ChangeLogFollower.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace livrana::lists {

// A few text columns of the rows of a register, kept in memory by key for
// the lists that show them beside their own rows (the title of a lent or
// reserved book, the name of a reservation's holder): a search or an order
// by them then reads nothing per listed row. A row is read the first time it
// is needed and read again after the change log says it changed anywhere.
class KeptRows
{
public:
    struct Cell
    {
        bool null = true;
        std::string text; // UTF-8, as stored
        std::string folded; // as the searches compare (foldForSearch)
        std::string sortKey; // as the lists sort (sortKey)
    };
    using Row = std::vector<Cell>; // one cell per column

    KeptRows(QString table, QString key, QStringList columns);

    // The rows kept of this database's register with these columns, shared
    // by its lists. Throws DbError.
    static std::shared_ptr<KeptRows> shared(const QSqlDatabase &db, const QString &table,
        const QString &key, const QStringList &columns);

    // Forgets the rows changed since the last call and reads those of `keys`
    // not kept. Throws DbError; what is kept stays right.
    void prepare(const QSqlDatabase &db, std::vector<qint64> keys);
    // The row, or null when there is no such row.
    const Row *find(qint64 key) const;

    qsizetype keptCount() const { return qsizetype(m_rows.size()); }

private:
    void startFollowing(const QSqlDatabase &db);

    QString m_table;
    QString m_key;
    QStringList m_columns;
    ChangeLogFollower m_follower;
    bool m_following = false;
    // A key without a row is kept too (as nothing): a row added with it
    // shows in the log.
    std::unordered_map<qint64, std::optional<Row>> m_rows;
};

} // namespace livrana::lists
