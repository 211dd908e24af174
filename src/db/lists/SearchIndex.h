#pragma once

#include "ChangeLogFollower.h"
#include "ListQuery.h"
#include "OrderedSearch.h"
#include "RegisterStore.h"

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <memory>
#include <vector>

namespace livrana::lists {

// The rows of a large register kept in memory for the list screens: a
// keystroke filters them in memory and the grid reads from the database only
// the rows it shows, by key. The index follows the database through its
// change log: each update reads again the rows changed anywhere since the
// last one.
class SearchIndex
{
public:
    explicit SearchIndex(const ListQueryDescription &description);

    // The index of this register and database that the lists share (those
    // whose descriptions keep the same columns): kept between openings and
    // brought up to date by each search. Throws DbError.
    static std::shared_ptr<SearchIndex> shared(
        const QSqlDatabase &db, const ListQueryDescription &description);

    // Reads the whole register. Throws DbError.
    void load(const QSqlDatabase &db);
    // Reads again the rows changed since the last load or update; loads when
    // nothing was read yet. Throws DbError.
    void update(const QSqlDatabase &db);

    // The keys of the rows that the typed text (anywhere in the search text,
    // "%" and "_" as in LIKE) and the chosen filters let through, in the
    // chosen order: what the list's statements would return. Each list
    // passes its own description: the entries its filters offer are its own.
    std::vector<qint64> search(const ListQueryDescription &description, const ListChoices &choices);

    bool isLoaded() const { return m_loaded; }
    qsizetype rowCount() const { return m_store.rowCount(); }
    // What the change log follower still looks for (tests).
    qsizetype pendingChanges() const { return m_follower.pending(); }
    bool awaitsOpenTransactions() const { return m_follower.awaitsOpenTransactions(); }

private:
    RegisterStore m_store;
    OrderedSearch m_search;
    ChangeLogFollower m_follower;
    int m_initialOrder = 0;
    bool m_loaded = false;
    QElapsedTimer m_sinceLoad;
};

} // namespace livrana::lists
