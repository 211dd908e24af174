#include "ChangeLogFollower.h"

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {

constexpr int kGapRangesPerStatement = 20;
constexpr std::size_t kCommittedPerStatement = 20;
// Without the transaction column: at a reading, log IDs this far below the
// highest one are checked for transactions still open.
constexpr qint64 kLoadLookBack = 1000;

} // namespace

ChangeLogFollower::ChangeLogFollower(QString table)
    : m_table(std::move(table))
{ }

ChangeLogFollower::Snapshot ChangeLogFollower::snapshot(const QSqlDatabase &db)
{
    // MON$OLDEST_ACTIVE of a transaction is fixed when it starts, with its
    // snapshot: every transaction below it had finished by then.
    QSqlQuery query = db::run(db,
        u"select CURRENT_TRANSACTION, MON$OLDEST_ACTIVE from MON$TRANSACTIONS"
        u" where MON$TRANSACTION_ID = CURRENT_TRANSACTION"_s);
    Snapshot at;
    if (query.next()) {
        at.reader = query.value(0).toLongLong();
        at.horizon = query.value(1).toLongLong();
    }
    query.finish();
    return at;
}

std::vector<qint64> ChangeLogFollower::transactionsIn(const QSqlDatabase &db, const Window &window)
{
    QSqlQuery query = db::run(db,
        u"select distinct TRANSACAO from REG_ALTERACOES where TRANSACAO >= :DE"
        u" and TRANSACAO < :ATE and ID <= :ULTIMO"_s,
        {{u"DE"_s, window.from}, {u"ATE"_s, window.until}, {u"ULTIMO"_s, window.lastId}});
    std::vector<qint64> transactions;
    while (query.next())
        transactions.push_back(query.value(0).toLongLong());
    query.finish();
    return transactions;
}

void ChangeLogFollower::start(const QSqlDatabase &db)
{
    m_exact = db::exists(db,
        u"select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
        u"'REG_ALTERACOES' and RDB$FIELD_NAME = 'TRANSACAO'"_s);
    const Snapshot at = snapshot(db);
    // The highest ID this snapshot sees, not the sequence's: an ID below it
    // was taken by a transaction older than this one, while one above it may
    // belong to a transaction that started after it.
    const qint64 highest = db::scalar(db, u"select max(ID) from REG_ALTERACOES"_s).toLongLong();
    m_gaps.clear();
    m_window.reset();
    if (m_exact) {
        m_highest = highest;
        if (at.horizon < at.reader) {
            Window window {at.horizon, at.reader, highest, {}};
            for (const qint64 transaction : transactionsIn(db, window))
                window.read.insert(transaction);
            m_window = std::move(window);
        }
        return;
    }
    std::vector<qint64> seen;
    QSqlQuery log = db::run(db, u"select ID from REG_ALTERACOES where ID > :DESDE and ID <= :ATE"_s,
        {{u"DESDE"_s, highest - kLoadLookBack}, {u"ATE"_s, highest}});
    while (log.next())
        seen.push_back(log.value(0).toLongLong());
    log.finish();
    m_highest = std::max<qint64>(0, highest - kLoadLookBack);
    noteGapsUpTo(highest, std::move(seen), at.reader);
}

void ChangeLogFollower::noteGapsUpTo(qint64 newHighest, std::vector<qint64> seen, qint64 reader)
{
    if (newHighest <= m_highest)
        return;
    std::sort(seen.begin(), seen.end());
    auto next = std::lower_bound(seen.begin(), seen.end(), m_highest + 1);
    for (qint64 id = m_highest + 1; id <= newHighest; ++id) {
        while (next != seen.end() && *next < id)
            ++next;
        if (next != seen.end() && *next == id)
            continue;
        m_gaps.emplace(id, reader);
    }
    m_highest = newHighest;
}

std::vector<std::pair<qint64, qint64>> ChangeLogFollower::gapRanges() const
{
    std::vector<std::pair<qint64, qint64>> ranges;
    for (const auto &[id, noticed] : m_gaps) {
        if (!ranges.empty() && ranges.back().second + 1 == id)
            ranges.back().second = id;
        else
            ranges.push_back({id, id});
    }
    if (ranges.size() <= std::size_t(kGapRangesPerStatement))
        return ranges;
    // Too many for one statement: join the ranges across the shortest
    // stretches between them (rows of a joined stretch already read are
    // skipped when they come again).
    const std::size_t joins = ranges.size() - std::size_t(kGapRangesPerStatement);
    std::vector<qint64> distances;
    for (std::size_t i = 0; i + 1 < ranges.size(); ++i)
        distances.push_back(ranges[i + 1].first - ranges[i].second);
    std::vector<qint64> sorted = distances;
    std::nth_element(sorted.begin(), sorted.begin() + qsizetype(joins) - 1, sorted.end());
    const qint64 threshold = sorted[joins - 1];
    std::size_t below = 0;
    for (const qint64 d : distances)
        below += d < threshold ? 1 : 0;
    std::size_t atThreshold = joins - below; // ties joined from the left
    std::vector<std::pair<qint64, qint64>> joined {ranges.front()};
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const qint64 d = distances[i - 1];
        const bool join = d < threshold || (d == threshold && atThreshold > 0);
        if (d == threshold && join)
            --atThreshold;
        if (join)
            joined.back().second = ranges[i].second;
        else
            joined.push_back(ranges[i]);
    }
    return joined;
}

std::vector<qint64> ChangeLogFollower::follow(const QSqlDatabase &db)
{
    struct LogRow
    {
        qint64 id;
        qint64 transaction;
        bool ofTable;
        qint64 key;
    };
    std::vector<LogRow> rows;
    // The horizon is needed only to give up what is looked for; without any,
    // the reading's number comes with the rows.
    const bool settling = !m_gaps.empty() || m_window.has_value();
    Snapshot at;
    std::vector<qint64> committed; // transactions of the window committed meanwhile
    {
        db::Transaction transaction(db);
        if (settling)
            at = snapshot(db);
        if (m_window) {
            for (const qint64 number : transactionsIn(db, *m_window)) {
                if (!m_window->read.contains(number))
                    committed.push_back(number);
            }
        }
        QString sql = u"select ID, TABELA, CHAVE, CURRENT_TRANSACTION"_s
            + (m_exact ? u", TRANSACAO"_s : QString())
            + u" from REG_ALTERACOES where ID > :DEPOIS"_s;
        db::Binds binds {{u"DEPOIS"_s, m_highest}};
        const auto ranges = gapRanges();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            sql += u" or ID between :DE%1 and :ATE%1"_s.arg(i);
            binds.push_back({u"DE%1"_s.arg(i), ranges[i].first});
            binds.push_back({u"ATE%1"_s.arg(i), ranges[i].second});
        }
        if (!committed.empty()) {
            // Many at once: the whole window, the rows read before skipped.
            QStringList which;
            if (committed.size() > kCommittedPerStatement) {
                which << u"TRANSACAO >= :JANELA_DE and TRANSACAO < :JANELA_ATE"_s;
                binds.push_back({u"JANELA_DE"_s, m_window->from});
                binds.push_back({u"JANELA_ATE"_s, m_window->until});
            } else {
                for (std::size_t i = 0; i < committed.size(); ++i) {
                    which << u"TRANSACAO = :T%1"_s.arg(i);
                    binds.push_back({u"T%1"_s.arg(i), committed[i]});
                }
            }
            sql += u" or (ID <= :JANELA_ID and ("_s + which.join(u" or "_s) + u"))"_s;
            binds.push_back({u"JANELA_ID"_s, m_window->lastId});
        }
        QSqlQuery query = db::run(db, sql, binds);
        while (query.next()) {
            rows.push_back({query.value(0).toLongLong(), m_exact ? query.value(4).toLongLong() : 0,
                query.value(1).toString().compare(m_table, Qt::CaseInsensitive) == 0,
                query.value(2).toLongLong()});
            at.reader = query.value(3).toLongLong();
        }
        query.finish();
        transaction.commit();
    }

    const std::unordered_set<qint64> fromWindow(committed.begin(), committed.end());
    std::vector<qint64> keys;
    std::vector<qint64> newIds;
    qint64 highest = m_highest;
    for (const LogRow &row : rows) {
        bool fresh = false;
        if (row.id > m_highest) {
            newIds.push_back(row.id);
            highest = std::max(highest, row.id);
            fresh = true;
        } else if (m_gaps.erase(row.id) > 0) {
            fresh = true;
        } else if (m_window && row.id <= m_window->lastId) {
            fresh = fromWindow.contains(row.transaction);
        }
        // Anything else was read before, inside a joined stretch of gaps.
        if (fresh && row.ofTable)
            keys.push_back(row.key);
    }
    if (settling) {
        // What a reading older than the horizon was waiting for has finished,
        // and this reading saw whatever of it was committed.
        for (auto it = m_gaps.begin(); it != m_gaps.end();) {
            if (it->second <= at.horizon)
                it = m_gaps.erase(it);
            else
                ++it;
        }
        if (m_window) {
            m_window->read.insert(committed.begin(), committed.end());
            m_window->from = std::max(m_window->from, at.horizon);
            if (m_window->from >= m_window->until)
                m_window.reset();
        }
    }
    noteGapsUpTo(highest, std::move(newIds), at.reader);

    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool ChangeLogFollower::wentBack(const QSqlDatabase &db) const
{
    db::Transaction transaction(db);
    const qint64 last
        = db::scalar(db, u"select gen_id(GEN_REG_ALTERACOES, 0) from RDB$DATABASE"_s).toLongLong();
    transaction.commit();
    return last < m_highest;
}

qsizetype ChangeLogFollower::pending() const
{
    return qsizetype(m_gaps.size());
}

} // namespace livrana::lists
