#pragma once

#include "ListQuery.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

class QSqlQuery;

namespace livrana::lists {

// The upper case the searches compare: every character mapped on its own
// (simple case mapping, as the database's UPPER does), as UTF-8.
std::string foldForSearch(const QString &text);

// SQL LIKE without an escape character over two texts in UTF-8: "%" stands for
// any run of characters, "_" for exactly one character, the rest compares as
// it is.
bool likeMatch(std::string_view text, std::string_view pattern);

// The rows of a large register kept in memory for the list screens: the key,
// the search text (the concatenated search columns, upper-cased) and the
// columns the filters and orders use. A keystroke filters these rows in memory
// and the grid reads from the database only the rows it shows, by key.
//
// The index follows the database through its change log: each update reads the
// log rows written since the previous one and reads those keys again. Log IDs
// come from a sequence, so a transaction that took an ID may commit after a
// later one was read; an ID skipped that way is looked for again on every
// update until it shows (or an hour has passed: a transaction rolled back
// leaves its ID unused for good).
class SearchIndex
{
public:
    explicit SearchIndex(ListQueryDescription description);

    // The index of this register and database that the lists share: kept
    // between openings (read again when an hour old) and brought up to date
    // by each search. The description's filter values (names read when the
    // list opens) are taken over. Throws DbError.
    static std::shared_ptr<SearchIndex> shared(const QSqlDatabase &db,
                                               const ListQueryDescription &description);

    // Reads the whole register. Throws DbError.
    void load(const QSqlDatabase &db);
    // Reads again the rows changed since the last load or update; loads when
    // nothing was read yet or the last load is a day old. Throws DbError.
    void update(const QSqlDatabase &db);

    // The keys of the rows that the typed text (anywhere in the search text,
    // "%" and "_" as in LIKE) and the chosen filters let through, in the
    // chosen order: what the list's statements would return.
    std::vector<qint64> search(const QString &text, const QList<int> &filterChoices,
                               int orderChoice);

    bool isLoaded() const { return m_loaded; }
    qsizetype rowCount() const { return m_byKey.size(); }
    // IDs of the change log still looked for (tests).
    qsizetype pendingChanges() const { return qsizetype(m_gaps.size()); }

private:
    // A value of an order column: null, a number or text (a slice of the
    // arena; numbers beyond 32 bits are kept there too, as 8 bytes).
    struct Cell
    {
        quint32 value = 0; // the number, or the text's offset in the arena
        quint16 length = 0;
        quint8 kind = 0; // 0 null, 1 text, 2 number, 3 large number
    };
    struct Row
    {
        qint64 key = 0;
        quint32 textOffset = 0;
        quint32 textLength = 0;
        bool alive = true;
    };
    struct Column
    {
        QString name;
        bool folded = false; // upper-cased copy for a pattern filter
        int slot = -1;       // its place among the order columns' cells, or -1
    };

    QString selectRows(bool byKeys) const;
    void clear();
    void addRow(const QSqlQuery &query);
    void readKeys(const QSqlDatabase &db, const std::vector<qint64> &keys);
    void readChanges(const QSqlDatabase &db);
    void noteGapsUpTo(qint64 newHighest, const std::vector<qint64> &seen);
    struct Ordered
    {
        std::vector<int> rows;    // live rows in the order
        std::vector<qint64> keys; // their keys, alongside
    };
    const Ordered &ordered(int orderChoice);
    bool before(std::size_t which, int a, int b) const;
    // Takes rows deleted or replaced out of the orders built and places the
    // rows read again.
    void placeRows(const std::vector<int> &added);
    std::string_view cellText(const Cell &cell) const;
    int compareCells(const Cell &a, const Cell &b) const;
    qint64 largeNumber(const Cell &cell) const;
    int columnIndex(const QString &name, bool folded);

    ListQueryDescription m_description;
    MemorySearch m_memory;
    std::vector<Column> m_columns;
    std::vector<int> m_filterColumns;              // per filter
    // Per filter, the values of its column told apart once (id 0 is null), and
    // each row's value id: a filter tests each distinct value once.
    struct Interned
    {
        std::vector<quint32> ids; // per row
        std::vector<std::string> values{std::string()};
        std::unordered_map<std::string, quint32> lookup;
    };
    std::vector<Interned> m_interned;
    std::vector<std::vector<int>> m_orderColumns;  // per order entry: cell slots

    std::string m_texts; // search texts, one after the other
    std::array<quint64, 256> m_byteCounts{}; // of the texts, to pick a rare byte
    std::string m_arena; // text cells
    std::vector<Row> m_rows;
    std::vector<Cell> m_cells; // m_cellWidth per row, one per order column
    std::size_t m_cellWidth = 0;
    QHash<qint64, int> m_byKey;
    std::vector<Ordered> m_orders; // per order, built on demand
    std::vector<bool> m_orderValid;

    bool m_loaded = false;
    qint64 m_highestChange = 0;
    std::map<qint64, qint64> m_gaps; // skipped log IDs -> when noticed (ms of m_clock)
    QElapsedTimer m_clock;
    qint64 m_loadedAt = 0;
};

} // namespace livrana::lists
