#pragma once

#include "ListQuery.h"

#include <QHash>
#include <QSqlDatabase>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QSqlQuery;

namespace livrana::lists {

class ContainsPattern;

// What a register's index keeps of each row for the lists of a description:
// the key, the search text, the columns the filters test and the columns the
// orders sort by. Lists whose descriptions keep the same are served by one
// index, whatever entries their filters offer.
struct RegisterShape
{
    struct FilterColumn
    {
        QString column;
        Comparison comparison;
        bool operator==(const FilterColumn &) const = default;
    };

    QString table;
    QString key;
    QString condition;
    QStringList searchColumns;
    std::vector<FilterColumn> filterColumns; // each column and comparison once
    std::vector<QStringList> orders; // the columns of each order entry

    static RegisterShape of(const ListQueryDescription &description);
    // Equal for equal shapes.
    QString signature() const;
};

// The rows of a register in memory, in columns: the search texts upper-cased
// one after the other, the filter columns' values told apart once, and the
// order columns' cells. A row read again is added anew and its old place
// marked dead.
class RegisterStore
{
public:
    explicit RegisterStore(RegisterShape shape);

    const RegisterShape &shape() const { return m_shape; }

    // Reads every row, in the caller's transaction. Throws DbError.
    void readAll(const QSqlDatabase &db);
    // Reads again the rows of `keys`, in the caller's transaction: a key read
    // back replaces its row, a key not read back was deleted. Returns the
    // places of the rows added. Throws DbError.
    std::vector<int> readKeys(const QSqlDatabase &db, const std::vector<qint64> &keys);
    // Whether the dead rows weigh more than reading everything again.
    bool wasteful() const { return m_rows.size() > std::size_t(2 * m_byKey.size()) + 1000; }

    // Places of rows, dead or alive: 0 .. places() - 1.
    std::size_t places() const { return m_rows.size(); }
    qsizetype rowCount() const { return m_byKey.size(); }
    bool alive(int place) const { return m_rows[std::size_t(place)].alive; }
    qint64 key(int place) const { return m_rows[std::size_t(place)].key; }

    // The filter column kept for `column` compared so, or -1.
    int filterColumn(const QString &column, Comparison comparison) const;
    // Its distinct values (index 0 stands for null; pattern columns
    // upper-cased) and each place's value index.
    const std::vector<std::string> &distinctValues(int filterColumn) const
    {
        return m_interned[std::size_t(filterColumn)].values;
    }
    quint32 valueAt(int filterColumn, int place) const
    {
        return m_interned[std::size_t(filterColumn)].ids[std::size_t(place)];
    }

    // Whether row `a` comes before row `b` in order entry `order` (ties by key).
    bool before(std::size_t order, int a, int b) const;

    // Clears `passed` for the places whose search text does not hold the
    // pattern (places already cleared are not looked at when that is
    // cheaper).
    void keepContaining(const ContainsPattern &pattern, std::vector<quint8> &passed) const;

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
        bool folded = false; // upper-cased, for a pattern filter
        int cellSlot = -1; // its place among the order columns' cells, or -1
        int filterSlot = -1; // its place among the filter columns, or -1
    };
    struct Interned
    {
        std::vector<quint32> ids; // per place
        std::vector<std::string> values {std::string()};
        std::unordered_map<std::string, quint32> lookup;
    };

    int columnIndex(const QString &name, bool folded);
    QString selectRows(bool byKeys) const;
    void clear();
    void addRow(const QSqlQuery &query);
    std::string_view cellText(const Cell &cell) const;
    qint64 largeNumber(const Cell &cell) const;
    int compareCells(const Cell &a, const Cell &b) const;

    RegisterShape m_shape;
    std::vector<Column> m_columns;
    std::vector<std::vector<int>> m_orderCells; // per order entry: cell slots
    std::vector<Interned> m_interned; // per filter column

    std::string m_texts; // search texts, each followed by a NUL
    std::array<quint64, 256> m_byteCounts {}; // of the texts, to pick a rare byte
    std::string m_arena; // text cells
    std::vector<Row> m_rows;
    std::vector<Cell> m_cells; // m_cellWidth per place
    std::size_t m_cellWidth = 0;
    QHash<qint64, int> m_byKey;
};

} // namespace livrana::lists
