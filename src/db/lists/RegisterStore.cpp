/*
 * Holds one register table in memory for OrderedSearch. Each row keeps its key, its searched
 * columns folded into one text, compact sort cells for the columns orders use, and interned ids
 * for the filtered columns. RegisterShape::of reduces a list description to what the store needs.
 * readAll loads the whole table, while readKeys reloads given keys and marks replaced rows dead
 * rather than removing them, so places stay valid for caches. before() and keepContaining serve
 * sorting and text search.
 */
#include "RegisterStore.h"

#include "TextMatch.h"
#include "db/Sql.h"

#include <QDate>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {
// For example, 650 keys are read with three statements of 300, 300 and 50.
constexpr std::size_t kKeysPerStatement = 300; // fits the key list's procedure
} // namespace

RegisterShape RegisterShape::of(const ListQueryDescription &description)
{
    RegisterShape shape;
    shape.table = description.table;
    shape.key = description.key;
    shape.condition = description.condition;
    shape.searchColumns = description.searchColumns;
    for (const ListFilter &filter : description.filters) {
        // Column names are upper-cased and deduplicated by name and comparison, so repeated
        // filters share one interned slot.
        const FilterColumn column {filter.column.toUpper(), filter.comparison};
        if (std::find(shape.filterColumns.begin(), shape.filterColumns.end(), column)
            == shape.filterColumns.end())
            shape.filterColumns.push_back(column);
    }
    for (const OrderEntry &order : description.order.entries) {
        QStringList columns;
        for (const QString &column : order.columns)
            columns << column.toUpper();
        shape.orders.push_back(columns);
    }
    return shape;
}

QString RegisterShape::signature() const
{
    // Fields are joined by '|', and filter columns end in '~' for patterns and '=' otherwise.
    QStringList parts {table, key, condition, searchColumns.join(u',')};
    for (const FilterColumn &filter : filterColumns)
        parts << filter.column + (filter.comparison == Comparison::Pattern ? u"~"_s : u"="_s);
    for (const QStringList &order : orders)
        parts << order.join(u',');
    return parts.join(u'|');
}

// Each filter column gets an interned slot and each order column a cell slot; a column used by
// several orders shares one cell slot. Columns are told apart by name and folding, so a pattern
// filter and an order on one column select it twice.
RegisterStore::RegisterStore(RegisterShape shape)
    : m_shape(std::move(shape))
{
    for (const RegisterShape::FilterColumn &filter : m_shape.filterColumns) {
        Column &column = m_columns[std::size_t(
            columnIndex(filter.column, filter.comparison == Comparison::Pattern))];
        column.filterSlot = int(m_interned.size());
        m_interned.emplace_back();
    }
    for (const QStringList &order : m_shape.orders) {
        std::vector<int> slots;
        for (const QString &name : order) {
            Column &column = m_columns[std::size_t(columnIndex(name, false))];
            if (column.cellSlot < 0)
                column.cellSlot = int(m_cellWidth++);
            slots.push_back(column.cellSlot);
        }
        m_orderCells.push_back(slots);
    }
}

int RegisterStore::columnIndex(const QString &name, bool folded)
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0
            && m_columns[i].folded == folded)
            return int(i);
    }
    m_columns.push_back({name, folded});
    return int(m_columns.size() - 1);
}

// Returns the column's interned slot, or -1 when the store keeps no such filter.
int RegisterStore::filterColumn(const QString &column, Comparison comparison) const
{
    const bool folded = comparison == Comparison::Pattern;
    for (const Column &c : m_columns) {
        if (c.filterSlot >= 0 && c.folded == folded
            && c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.filterSlot;
    }
    return -1;
}

// Selected columns are the key at 0, the joined search text at 1, then m_columns from 2; addRow
// reads by these positions.
QString RegisterStore::selectRows(bool byKeys) const
{
    // Columns are named through the table's alias: the key list's procedure
    // adds a column of its own.
    // The searched columns one after the other, a separator between each
    // two, so that a search matches within one column.
    QStringList parts;
    for (const QString &column : m_shape.searchColumns)
        parts << u"coalesce(cast(T.%1 as varchar(255)), '')"_s.arg(column);
    QString sql = u"select T."_s + m_shape.key + u", "_s
        + (parts.isEmpty() ? u"''"_s
                           : parts.join(u"||ascii_char(%1)||"_s.arg(int(kColumnSeparator))));
    for (const Column &column : m_columns)
        sql += u", T."_s + column.name;
    if (byKeys)
        sql += u" from P_CHAVES(:LISTA) K join %1 T on T.%2 = K.CHAVE_LISTA"_s.arg(
            m_shape.table, m_shape.key);
    else
        sql += u" from "_s + m_shape.table + u" T"_s;
    if (!m_shape.condition.isEmpty())
        sql += u" where "_s + m_shape.condition;
    return sql;
}

void RegisterStore::clear()
{
    m_arena.clear();
    m_texts.clear();
    m_byteCounts.fill(0);
    m_rows.clear();
    for (Interned &interned : m_interned)
        interned = Interned();
    m_cells.clear();
    m_byKey.clear();
}

void RegisterStore::readAll(const QSqlDatabase &db)
{
    // Earlier places are discarded, so OrderedSearch caches must be reset after a full read.
    clear();
    QSqlQuery query = db::run(db, selectRows(false));
    while (query.next())
        addRow(query);
    query.finish();
    m_texts.shrink_to_fit();
    m_arena.shrink_to_fit();
    m_cells.shrink_to_fit();
    m_rows.shrink_to_fit();
}

// For each batch, rows already held for the keys are marked dead before the read. Their
// replacements are appended as new places, which are returned for OrderedSearch::placeRows.
std::vector<int> RegisterStore::readKeys(const QSqlDatabase &db, const std::vector<qint64> &keys)
{
    std::vector<int> added;
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const std::size_t last = std::min(keys.size(), first + kKeysPerStatement);
        QStringList list;
        for (std::size_t i = first; i < last; ++i) {
            list << QString::number(keys[i]);
            if (const auto it = m_byKey.find(keys[i]); it != m_byKey.end()) {
                m_rows[std::size_t(*it)].alive = false;
                m_byKey.erase(it);
            }
        }
        QSqlQuery query = db::run(db, selectRows(true), {{u"LISTA"_s, list.join(u',')}});
        while (query.next()) {
            // The new place is the row count before addRow appends.
            added.push_back(int(m_rows.size()));
            addRow(query);
        }
        query.finish();
    }
    return added;
}

void RegisterStore::addRow(const QSqlQuery &query)
{
    const qint64 key = query.value(0).toLongLong();
    // A key already held has its earlier row marked dead, so one key has only one live place.
    if (const auto existing = m_byKey.constFind(key); existing != m_byKey.cend())
        m_rows[std::size_t(*existing)].alive = false;

    Row row;
    row.key = key;
    row.textOffset = quint32(m_texts.size());
    appendFolded(m_texts, query.value(1).toString());
    row.textLength = quint32(m_texts.size() - row.textOffset);
    // Texts are searched one after the other: the separator keeps a match
    // from running from one row into the next.
    m_texts.push_back('\0');
    // Byte counts include the separator and give keepContaining each byte's frequency.
    for (std::size_t i = row.textOffset; i < m_texts.size(); ++i)
        ++m_byteCounts[static_cast<unsigned char>(m_texts[i])];
    const std::size_t firstCell = m_cells.size();
    // Each row has m_cellWidth cells; cells of null values are left as resized.
    m_cells.resize(firstCell + m_cellWidth);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        const QVariant value = query.value(int(i) + 2);
        const int type = value.metaType().id();
        // Only these integer types count as numbers; other types fall through to their text.
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong
            || type == QMetaType::Short || type == QMetaType::UInt;
        std::string text;
        if (!value.isNull()) {
            if (number)
                text = std::to_string(value.toLongLong());
            else if (column.folded)
                appendFolded(text, value.toString());
            else if (type == QMetaType::QDate)
                text = value.toDate().toString(Qt::ISODate).toStdString();
            else
                text = value.toString().toStdString();
        }
        // Texts sort by their key: Portuguese order, case and accents aside.
        const bool sortedText = !number && type != QMetaType::QDate && !column.folded;
        if (column.cellSlot >= 0 && !value.isNull()) {
            Cell &cell = m_cells[firstCell + std::size_t(column.cellSlot)];
            const qint64 n = number ? value.toLongLong() : 0;
            // Kind 2 keeps a 32-bit value inline, kind 3 keeps a 64-bit value's bytes in the
            // arena, and kind 1 keeps text there, capped at 65535 bytes.
            if (number && n >= std::numeric_limits<qint32>::min()
                && n <= std::numeric_limits<qint32>::max()) {
                cell.kind = 2;
                cell.value = quint32(qint32(n));
            } else if (number) {
                cell.kind = 3;
                cell.value = quint32(m_arena.size());
                m_arena.append(reinterpret_cast<const char *>(&n), sizeof n);
            } else {
                cell.kind = 1;
                cell.value = quint32(m_arena.size());
                // Plain texts store their sort key, dates their ISO text so bytes sort by date,
                // and folded columns their folded text.
                const std::string key = sortedText ? sortKey(value.toString()) : text;
                const std::size_t length = std::min<std::size_t>(key.size(), 0xFFFF);
                m_arena.append(key, 0, length);
                cell.length = quint16(length);
            }
        }
        if (column.filterSlot >= 0) {
            Interned &interned = m_interned[std::size_t(column.filterSlot)];
            // Null takes id 0; try_emplace gives a new value the next id and an existing one keeps
            // its id.
            quint32 id = 0;
            if (!value.isNull()) {
                const auto [at, added]
                    = interned.lookup.try_emplace(text, quint32(interned.values.size()));
                if (added)
                    interned.values.push_back(text);
                id = at->second;
            }
            // One id is pushed per row, so ids are indexed by place.
            interned.ids.push_back(id);
        }
    }
    m_byKey.insert(key, int(m_rows.size()));
    m_rows.push_back(row);
}

std::string_view RegisterStore::cellText(const Cell &cell) const
{
    return std::string_view(m_arena).substr(cell.value, cell.length);
}

qint64 RegisterStore::largeNumber(const Cell &cell) const
{
    // Kind 2 holds the value's 32-bit pattern, read back as signed.
    if (cell.kind == 2)
        return qint32(cell.value);
    qint64 n = 0;
    std::memcpy(&n, m_arena.data() + cell.value, sizeof n);
    return n;
}

int RegisterStore::compareCells(const Cell &a, const Cell &b) const
{
    // As the database orders: nulls first, numbers by value, texts by their
    // sort keys (dates as ISO text).
    if (a.kind == 0 || b.kind == 0)
        return a.kind == b.kind ? 0 : a.kind == 0 ? -1 : 1;
    // Numbers sort before texts; two numbers compare by value, so 5 comes before 70, and texts
    // compare byte by byte.
    const bool aNumber = a.kind >= 2;
    const bool bNumber = b.kind >= 2;
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    if (aNumber) {
        const qint64 x = largeNumber(a);
        const qint64 y = largeNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const int c = cellText(a).compare(cellText(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The order's cells decide in turn, and full ties go to the smaller key: equal rows with keys 12
// and 30 put 12 first.
bool RegisterStore::before(std::size_t order, int a, int b) const
{
    const std::size_t width = m_cellWidth;
    for (const int slot : m_orderCells[order]) {
        const int c = compareCells(m_cells[std::size_t(a) * width + std::size_t(slot)],
            m_cells[std::size_t(b) * width + std::size_t(slot)]);
        if (c != 0)
            return c < 0;
    }
    return m_rows[std::size_t(a)].key < m_rows[std::size_t(b)].key;
}

void RegisterStore::keepContaining(
    const ContainsPattern &pattern, std::vector<quint8> &passed) const
{
    const std::string_view texts(m_texts);
    // Patterns that are not plain are matched row by row, only for rows that still pass.
    if (!pattern.isPlain()) {
        for (std::size_t place = 0; place < m_rows.size(); ++place) {
            const Row &row = m_rows[place];
            if (passed[place] && !pattern.matches(texts.substr(row.textOffset, row.textLength)))
                passed[place] = 0;
        }
        return;
    }
    // One run over all the texts: each match marks its row, and the run goes
    // on from the start of the next row. The run looks for the piece's rarest
    // byte and compares the piece around it.
    const std::string_view piece = pattern.text();
    // Picks the piece's rarest byte: if 'x' occurs 10 times in the texts and 'a' 9000, "xa"
    // anchors at 0.
    std::size_t anchor = 0;
    for (std::size_t j = 1; j < piece.size(); ++j) {
        if (m_byteCounts[static_cast<unsigned char>(piece[j])]
            < m_byteCounts[static_cast<unsigned char>(piece[anchor])])
            anchor = j;
    }
    // A byte common in the texts would stop the run too often: then the
    // library's substring search does better.
    const bool rare = m_byteCounts[static_cast<unsigned char>(piece[anchor])] < texts.size() / 64;
    std::vector<quint8> found(m_rows.size(), 0);
    std::size_t pos = 0;
    while (pos + piece.size() <= texts.size()) {
        std::size_t start = 0;
        if (rare) {
            const void *hit = std::memchr(
                texts.data() + pos + anchor, piece[anchor], texts.size() - pos - anchor);
            if (!hit)
                break;
            // The search began at pos + anchor, so start is never before pos.
            start = std::size_t(static_cast<const char *>(hit) - texts.data()) - anchor;
            if (start + piece.size() > texts.size())
                break;
            if (texts.compare(start, piece.size(), piece) != 0) {
                pos = start + 1;
                continue;
            }
        } else {
            const void *hit
                = memmem(texts.data() + pos, texts.size() - pos, piece.data(), piece.size());
            if (!hit)
                break;
            start = std::size_t(static_cast<const char *>(hit) - texts.data());
        }
        // Rows are appended with ascending text offsets, so the match's row is the last one
        // starting at or before it.
        const auto row = std::upper_bound(m_rows.begin(), m_rows.end(), start,
                             [](std::size_t offset, const Row &r) { return offset < r.textOffset; })
            - 1;
        found[std::size_t(row - m_rows.begin())] = 1;
        // The run skips the rest of the matched row and its separator, since one match per row is
        // enough.
        pos = std::size_t(row->textOffset) + row->textLength + 1;
    }
    // A place passes only if it passed before and its text held the piece.
    for (std::size_t place = 0; place < m_rows.size(); ++place)
        passed[place] &= found[place];
}

} // namespace livrana::lists
