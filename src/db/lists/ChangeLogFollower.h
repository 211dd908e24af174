#pragma once

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

namespace livrana::lists {

// Follows the database's change log (REG_ALTERACOES) for one register: which
// keys were inserted, updated or deleted anywhere since the register was read.
//
// Log IDs come from a sequence, so they are given in the order the changes
// were made, not the order their transactions commit: a change can show up
// below IDs already read. Two things make the following exact:
// - An ID below the highest one read and not seen yet (a gap) was taken by a
//   transaction that had started before the reading that noticed the gap.
//   The gap is looked for until a later reading starts after every such
//   transaction has finished (the oldest transaction still active at that
//   reading's start, its horizon, has reached the one that noticed the gap):
//   then its row, if committed, was in that reading; if not, it was rolled
//   back.
// - When the register is read, transactions still open then may have taken
//   IDs below the highest one. Each log row records its transaction, so the
//   transactions between the horizon and the reading itself are watched: the
//   rows of one are read when it shows as committed, until a reading's
//   horizon passes the register's reading.
// A log without the transaction column (a database not yet upgraded) is
// followed with the gaps alone: at the reading, the last thousand IDs are
// checked.
class ChangeLogFollower
{
public:
    explicit ChangeLogFollower(QString table);

    // Where the log stands for the caller's transaction, which reads the
    // register from the same snapshot. Throws DbError.
    void start(const QSqlDatabase &db);
    // The keys of the register changed since the start or the last call,
    // sorted, each once; read in a transaction of its own. Throws DbError,
    // with what it looks for left as it was.
    std::vector<qint64> follow(const QSqlDatabase &db);
    // Whether the log is behind what was read from it: a copy of the database
    // put back. Throws DbError.
    bool wentBack(const QSqlDatabase &db) const;

    // Whether the log records each change's transaction.
    bool exact() const { return m_exact; }
    // Log IDs still looked for.
    qsizetype pending() const;
    // Whether transactions open when the register was read are still
    // looked for.
    bool awaitsOpenTransactions() const { return m_window.has_value(); }

private:
    // Rows the transactions [from, until) may still add at IDs up to lastId:
    // those open when the register was read. A transaction's rows show all
    // at once, when it commits: a transaction whose rows were read has no
    // more to come.
    struct Window
    {
        qint64 from = 0;
        qint64 until = 0;
        qint64 lastId = 0;
        std::unordered_set<qint64> read; // transactions whose rows were read
    };
    struct Snapshot
    {
        qint64 reader = 0; // this transaction's number
        qint64 horizon = 0; // the oldest transaction active when it started
    };

    static Snapshot snapshot(const QSqlDatabase &db);
    // The transactions of the window with rows in the log now.
    static std::vector<qint64> transactionsIn(const QSqlDatabase &db, const Window &window);
    void noteGapsUpTo(qint64 newHighest, std::vector<qint64> seen, qint64 reader);
    // The gaps as at most a few ranges of IDs (near ones joined).
    std::vector<std::pair<qint64, qint64>> gapRanges() const;

    QString m_table;
    bool m_exact = false;
    qint64 m_highest = 0;
    std::map<qint64, qint64> m_gaps; // log ID -> the reading that noticed it
    std::optional<Window> m_window;
};

} // namespace livrana::lists
