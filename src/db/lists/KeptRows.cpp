#include "KeptRows.h"

#include "TextMatch.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {
// Keys per statement: within the engine's limit of 1,500 values in a list.
constexpr std::size_t kKeysPerRead = 1000;
} // namespace

KeptRows::KeptRows(QString table, QString key, QStringList columns)
    : m_table(std::move(table))
    , m_key(std::move(key))
    , m_columns(std::move(columns))
    , m_follower(m_table)
{ }

std::shared_ptr<KeptRows> KeptRows::shared(
    const QSqlDatabase &db, const QString &table, const QString &key, const QStringList &columns)
{
    static QHash<QString, std::shared_ptr<KeptRows>> kept;
    const QString name = QStringList {db.connectionName(), db.databaseName(), db.hostName(), table,
        key, columns.join(u',')}
                             .join(u'|');
    std::shared_ptr<KeptRows> &rows = kept[name];
    // A database put back from a copy starts its log over: nothing read
    // from it before counts.
    if (!rows || (rows->m_following && rows->m_follower.wentBack(db)))
        rows = std::make_shared<KeptRows>(table, key, columns);
    return rows;
}

void KeptRows::startFollowing(const QSqlDatabase &db)
{
    m_rows.clear();
    db::Transaction transaction(db);
    m_follower.start(db);
    transaction.commit();
    m_following = true;
}

void KeptRows::prepare(const QSqlDatabase &db, std::vector<qint64> keys)
{
    if (!m_following) {
        startFollowing(db);
    } else {
        try {
            for (const qint64 changed : m_follower.follow(db))
                m_rows.erase(changed);
        } catch (...) {
            // The log may have moved on past rows not forgotten.
            m_following = false;
            m_rows.clear();
            throw;
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::erase_if(keys, [this](qint64 key) { return m_rows.contains(key); });
    if (keys.empty())
        return;

    // Rows read after the log's last reading: a change committed meanwhile
    // is read here and forgotten once more at the next call, which costs a
    // reading but never keeps an old value.
    std::unordered_map<qint64, std::optional<Row>> read;
    const QString select
        = u"select %1, %2 from %3 where %1 in (%4)"_s.arg(m_key, m_columns.join(u", "_s), m_table);
    db::Transaction transaction(db);
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerRead) {
        const std::size_t last = std::min(keys.size(), first + kKeysPerRead);
        QStringList listed;
        for (std::size_t i = first; i < last; ++i) {
            listed << QString::number(keys[i]);
            read.emplace(keys[i], std::nullopt);
        }
        QSqlQuery query = db::run(db, select.arg(listed.join(u',')));
        while (query.next()) {
            Row row(std::size_t(m_columns.size()));
            for (qsizetype column = 0; column < m_columns.size(); ++column) {
                const QVariant value = query.value(int(column) + 1);
                Cell &cell = row[std::size_t(column)];
                cell.null = value.isNull();
                const QString text = value.toString();
                cell.text = text.toStdString();
                cell.folded = foldForSearch(text);
                cell.sortKey = sortKey(text);
            }
            read[query.value(0).toLongLong()] = std::move(row);
        }
    }
    transaction.commit();
    m_rows.merge(read);
}

const KeptRows::Row *KeptRows::find(qint64 key) const
{
    const auto found = m_rows.find(key);
    if (found == m_rows.end() || !found->second)
        return nullptr;
    return &*found->second;
}

} // namespace livrana::lists
