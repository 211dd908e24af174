#include "SearchIndex.h"

#include "db/DbError.h"
#include "db/Transaction.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {
// A log without the transaction column can miss a change of a transaction
// left open across a reading: then a list opened on an index an hour old, or
// an index a day old, reads its register again.
constexpr qint64 kInexactReloadOnOpeningMs = 60 * 60 * 1000;
constexpr qint64 kInexactReloadAfterMs = 24 * 60 * 60 * 1000;
} // namespace

SearchIndex::SearchIndex(const ListQueryDescription &description)
    : m_store(RegisterShape::of(description))
    , m_search(m_store)
    , m_follower(description.table)
    , m_initialOrder(description.order.initial)
{ }

std::shared_ptr<SearchIndex> SearchIndex::shared(
    const QSqlDatabase &db, const ListQueryDescription &description)
{
    static QHash<QString, std::shared_ptr<SearchIndex>> indexes;
    const QString signature = QStringList {db.connectionName(), db.databaseName(), db.hostName(),
        RegisterShape::of(description).signature()}
                                  .join(u'|');
    std::shared_ptr<SearchIndex> &index = indexes[signature];
    if (!index) {
        index = std::make_shared<SearchIndex>(description);
    } else if (index->m_loaded) {
        // A database put back from a copy starts its log over: what this
        // index read from it no longer counts.
        if (index->m_follower.wentBack(db)
            || (!index->m_follower.exact()
                && index->m_sinceLoad.elapsed() > kInexactReloadOnOpeningMs))
            index->m_loaded = false;
    }
    return index;
}

void SearchIndex::load(const QSqlDatabase &db)
{
    // Until the rows are all in, the index counts as not read: a failure
    // half-way makes the next search read everything again.
    m_loaded = false;
    m_search.reset();
    {
        // The log's position and the rows come from one snapshot.
        db::Transaction transaction(db);
        m_follower.start(db);
        m_store.readAll(db);
        transaction.commit();
    }
    m_loaded = true;
    m_sinceLoad.start();
    m_search.prepare(m_initialOrder);
}

void SearchIndex::update(const QSqlDatabase &db)
{
    if (!m_loaded || (!m_follower.exact() && m_sinceLoad.elapsed() > kInexactReloadAfterMs)) {
        load(db);
        return;
    }
    std::vector<qint64> keys;
    try {
        keys = m_follower.follow(db);
        if (keys.empty())
            return;
        // Many changes at once (an import, the catalogue repair): reading all
        // again is quicker than by key.
        if (qsizetype(keys.size()) > std::max<qsizetype>(2000, m_store.rowCount() / 5)) {
            load(db);
            return;
        }
        std::vector<int> added;
        {
            db::Transaction transaction(db);
            added = m_store.readKeys(db, keys);
            transaction.commit();
        }
        m_search.placeRows(added);
        // Rows replaced leave their text behind; past a point it is cheaper
        // to start again than to carry it.
        if (m_store.wasteful())
            load(db);
    } catch (const db::DbError &) {
        // The log may have moved on past keys not read: only reading
        // everything again can bring them back.
        m_loaded = false;
        throw;
    }
}

std::vector<qint64> SearchIndex::search(
    const ListQueryDescription &description, const ListChoices &choices)
{
    return m_search.search(description, choices);
}

} // namespace livrana::lists
