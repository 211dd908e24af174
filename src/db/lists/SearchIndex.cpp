#include "SearchIndex.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QDate>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {

constexpr std::size_t kKeysPerStatement = 300; // fits the procedure's list
constexpr int kGapRangesPerStatement = 20;
constexpr qint64 kGapLifetimeMs = 60 * 60 * 1000;
// A list opened when the index is older than this reads its register again,
// and a list left open reads it again after a day: whatever a transaction
// kept open past the gap lifetime changed shows then.
constexpr qint64 kReloadOnOpeningMs = 60 * 60 * 1000;
constexpr qint64 kReloadAfterMs = 24 * 60 * 60 * 1000;
// At a load, log IDs this far below the sequence are checked for transactions
// still open.
constexpr qint64 kLoadLookBack = 1000;

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void appendFolded(std::string &out, const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out.push_back(unit >= u'a' && unit <= u'z' ? char(unit - 32) : char(unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
            ++i;
        }
        appendUtf8(out, QChar::toUpper(c));
    }
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Matches `piece` (no "%") at `pos`; the end of the match or npos.
std::size_t matchAt(std::string_view text, std::size_t pos, std::string_view piece)
{
    for (const char p : piece) {
        if (pos >= text.size())
            return std::string_view::npos;
        if (p == '_') {
            ++pos;
            while (pos < text.size() && isContinuation(text[pos]))
                ++pos;
        } else if (text[pos] == p) {
            ++pos;
        } else {
            return std::string_view::npos;
        }
    }
    return pos;
}

// The first match of `piece` at or after `from`: {start, end}, or npos.
std::pair<std::size_t, std::size_t> find(std::string_view text, std::size_t from,
                                         std::string_view piece)
{
    constexpr auto none = std::string_view::npos;
    if (piece.find('_') == none) {
        if (from > text.size())
            return {none, none};
        const void *at = memmem(text.data() + from, text.size() - from, piece.data(), piece.size());
        if (!at)
            return {none, none};
        const std::size_t start = std::size_t(static_cast<const char *>(at) - text.data());
        return {start, start + piece.size()};
    }
    for (std::size_t pos = from; pos <= text.size(); ++pos) {
        if (pos < text.size() && isContinuation(text[pos]))
            continue;
        const std::size_t end = matchAt(text, pos, piece);
        if (end != none)
            return {pos, end};
    }
    return {none, none};
}

std::vector<std::string_view> splitPieces(std::string_view pattern)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = pattern.find('%', start);
        pieces.push_back(pattern.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return pieces;
}

// "%a%b%" over the text: every non-empty piece, in order.
bool containsInOrder(std::string_view text, const std::vector<std::string_view> &pieces)
{
    std::size_t pos = 0;
    for (const std::string_view piece : pieces) {
        if (piece.empty())
            continue;
        const auto [start, end] = find(text, pos, piece);
        if (start == std::string_view::npos)
            return false;
        pos = end;
    }
    return true;
}

std::string_view trimmedRight(std::string_view text)
{
    std::size_t size = text.size();
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.substr(0, size);
}

// The last ID the change log's sequence gave (committed or not).
qint64 lastLogId(const QSqlDatabase &db)
{
    return db::scalar(db, u"select gen_id(GEN_REG_ALTERACOES, 0) from RDB$DATABASE"_s).toLongLong();
}

} // namespace

std::string foldForSearch(const QString &text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    appendFolded(out, text);
    return out;
}

bool likeMatch(std::string_view text, std::string_view pattern)
{
    constexpr auto none = std::string_view::npos;
    const std::vector<std::string_view> pieces = splitPieces(pattern);
    if (pieces.size() == 1)
        return matchAt(text, 0, pieces.front()) == text.size();
    std::size_t pos = matchAt(text, 0, pieces.front());
    if (pos == none)
        return false;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces[i].empty())
            continue;
        const auto [start, end] = find(text, pos, pieces[i]);
        if (start == none)
            return false;
        pos = end;
    }
    const std::string_view last = pieces.back();
    if (last.empty())
        return true;
    for (std::size_t start = pos; start <= text.size(); ++start) {
        if (start < text.size() && isContinuation(text[start]))
            continue;
        if (matchAt(text, start, last) == text.size())
            return true;
    }
    return false;
}

SearchIndex::SearchIndex(ListQueryDescription description)
    : m_description(std::move(description))
    , m_memory(m_description.memory.value_or(MemorySearch{}))
{
    for (const MemoryFilter &filter : m_memory.filters)
        m_filterColumns.push_back(columnIndex(filter.column, filter.pattern));
    m_interned.resize(m_filterColumns.size());
    for (const QStringList &order : m_memory.orders) {
        std::vector<int> slots;
        for (const QString &name : order) {
            Column &column = m_columns[std::size_t(columnIndex(name, false))];
            if (column.slot < 0)
                column.slot = int(m_cellWidth++);
            slots.push_back(column.slot);
        }
        m_orderColumns.push_back(slots);
    }
    m_orders.resize(m_orderColumns.size());
    m_orderValid.assign(m_orderColumns.size(), false);
    m_clock.start();
}

std::shared_ptr<SearchIndex> SearchIndex::shared(const QSqlDatabase &db,
                                                const ListQueryDescription &description)
{
    static QHash<QString, std::shared_ptr<SearchIndex>> indexes;
    const MemorySearch memory = description.memory.value_or(MemorySearch{});
    QStringList signature{db.connectionName(), db.databaseName(), db.hostName(), memory.table,
                          memory.key, memory.condition, description.searchColumns.join(u',')};
    for (const MemoryFilter &filter : memory.filters)
        signature << filter.column + (filter.pattern ? u"~"_s : u"="_s);
    for (const QStringList &order : memory.orders)
        signature << order.join(u',');
    std::shared_ptr<SearchIndex> &index = indexes[signature.join(u'|')];
    if (!index) {
        index = std::make_shared<SearchIndex>(description);
    } else {
        // Same columns (the signature says so); the filters' entries are this
        // opening's.
        index->m_description = description;
        index->m_memory = memory;
        if (index->m_loaded && index->m_clock.elapsed() - index->m_loadedAt > kReloadOnOpeningMs) {
            index->m_loaded = false;
        } else if (index->m_loaded) {
            // A database put back from a copy starts its log over: what this
            // index read from it no longer counts.
            db::Transaction transaction(db);
            const qint64 highest = lastLogId(db);
            transaction.commit();
            if (highest < index->m_highestChange)
                index->m_loaded = false;
        }
    }
    return index;
}

int SearchIndex::columnIndex(const QString &name, bool folded)
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0 && m_columns[i].folded == folded)
            return int(i);
    }
    m_columns.push_back({name, folded});
    return int(m_columns.size() - 1);
}

QString SearchIndex::selectRows(bool byKeys) const
{
    // Columns are named through the table's alias: the key list's procedure
    // adds a column of its own.
    QStringList parts;
    for (const QString &column : m_description.searchColumns)
        parts << u"coalesce(cast(T.%1 as varchar(255)), '')"_s.arg(column);
    QString sql = u"select T."_s + m_memory.key + u", "_s
                  + (parts.isEmpty() ? u"''"_s : parts.join(u"||"_s));
    for (const Column &column : m_columns)
        sql += u", T."_s + column.name;
    if (byKeys)
        sql += u" from P_CHAVES(:LISTA) K join %1 T on T.%2 = K.CHAVE_LISTA"_s.arg(m_memory.table,
                                                                                m_memory.key);
    else
        sql += u" from "_s + m_memory.table + u" T"_s;
    if (!m_memory.condition.isEmpty())
        sql += u" where "_s + m_memory.condition;
    return sql;
}

void SearchIndex::clear()
{
    m_arena.clear();
    m_texts.clear();
    m_byteCounts.fill(0);
    m_rows.clear();
    for (Interned &interned : m_interned)
        interned = Interned();
    m_cells.clear();
    m_byKey.clear();
    m_orderValid.assign(m_orderColumns.size(), false);
}

void SearchIndex::addRow(const QSqlQuery &query)
{
    const qint64 key = query.value(0).toLongLong();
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
    for (std::size_t i = row.textOffset; i < m_texts.size(); ++i)
        ++m_byteCounts[static_cast<unsigned char>(m_texts[i])];
    const std::size_t firstCell = m_cells.size();
    m_cells.resize(firstCell + m_cellWidth);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns[i];
        const QVariant value = query.value(int(i) + 2);
        const int type = value.metaType().id();
        const bool number = type == QMetaType::Int || type == QMetaType::LongLong
                            || type == QMetaType::Short || type == QMetaType::UInt;
        std::string text;
        if (!value.isNull()) {
            if (number)
                text = std::to_string(value.toLongLong());
            else if (column.folded)
                appendFolded(text, value.toString());
            else
                text = (type == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                 : value.toString())
                           .toStdString();
        }
        if (column.slot >= 0 && !value.isNull()) {
            Cell &cell = m_cells[firstCell + std::size_t(column.slot)];
            const qint64 n = number ? value.toLongLong() : 0;
            if (number && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
                cell.kind = 2;
                cell.value = quint32(qint32(n));
            } else if (number) {
                cell.kind = 3;
                cell.value = quint32(m_arena.size());
                m_arena.append(reinterpret_cast<const char *>(&n), sizeof n);
            } else {
                cell.kind = 1;
                cell.value = quint32(m_arena.size());
                const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
                m_arena.append(text, 0, length);
                cell.length = quint16(length);
            }
        }
        for (std::size_t f = 0; f < m_filterColumns.size(); ++f) {
            if (m_filterColumns[f] != int(i))
                continue;
            Interned &interned = m_interned[f];
            quint32 id = 0;
            if (!value.isNull()) {
                const auto [at, added] = interned.lookup.try_emplace(text, quint32(interned.values.size()));
                if (added)
                    interned.values.push_back(text);
                id = at->second;
            }
            interned.ids.push_back(id);
        }
    }
    m_byKey.insert(key, int(m_rows.size()));
    m_rows.push_back(row);
}

void SearchIndex::load(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // The order matters: the sequence first, then the log, then the rows. A
    // change committed after the log was read is read again with the IDs
    // still looked for; one committed before it is in the rows too.
    const qint64 highest = lastLogId(db);
    std::vector<qint64> seen;
    {
        QSqlQuery log = db::run(db,
                                u"select ID from REG_ALTERACOES where ID > :DESDE and ID <= :ATE"_s,
                                {{u"DESDE"_s, highest - kLoadLookBack}, {u"ATE"_s, highest}});
        while (log.next())
            seen.push_back(log.value(0).toLongLong());
    }
    // Until the rows are all in, the index counts as not read: a failure
    // half-way makes the next search read everything again.
    m_loaded = false;
    clear();
    m_gaps.clear();
    m_highestChange = std::max<qint64>(0, highest - kLoadLookBack);
    noteGapsUpTo(highest, seen);

    QSqlQuery query = db::run(db, selectRows(false));
    while (query.next())
        addRow(query);
    query.finish();
    transaction.commit();
    m_texts.shrink_to_fit();
    m_arena.shrink_to_fit();
    m_cells.shrink_to_fit();
    m_rows.shrink_to_fit();
    m_loaded = true;
    m_loadedAt = m_clock.elapsed();
    if (m_description.order.initial >= 0 && m_description.order.initial < int(m_orders.size()))
        ordered(m_description.order.initial);
}

void SearchIndex::noteGapsUpTo(qint64 newHighest, const std::vector<qint64> &seen)
{
    if (newHighest <= m_highestChange)
        return;
    std::vector<qint64> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    const qint64 now = m_clock.elapsed();
    auto next = std::lower_bound(sorted.begin(), sorted.end(), m_highestChange + 1);
    for (qint64 id = m_highestChange + 1; id <= newHighest; ++id) {
        while (next != sorted.end() && *next < id)
            ++next;
        if (next != sorted.end() && *next == id)
            continue;
        m_gaps.emplace(id, now);
    }
    m_highestChange = newHighest;
}

void SearchIndex::update(const QSqlDatabase &db)
{
    if (!m_loaded || m_clock.elapsed() - m_loadedAt > kReloadAfterMs) {
        load(db);
        return;
    }
    readChanges(db);
}

void SearchIndex::readChanges(const QSqlDatabase &db)
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_gaps.begin(); it != m_gaps.end();) {
        if (now - it->second > kGapLifetimeMs)
            it = m_gaps.erase(it);
        else
            ++it;
    }

    // The skipped IDs as ranges; when there are too many, neighbouring ranges
    // are joined (rows of the joined stretch already read are skipped below).
    std::vector<std::pair<qint64, qint64>> ranges;
    for (const auto &[id, noticed] : m_gaps) {
        if (!ranges.empty() && ranges.back().second + 1 == id)
            ranges.back().second = id;
        else
            ranges.push_back({id, id});
    }
    if (ranges.size() > std::size_t(kGapRangesPerStatement)) {
        // Join the ranges across the shortest stretches between them.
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
        std::vector<std::pair<qint64, qint64>> joined{ranges.front()};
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
        ranges = std::move(joined);
    }

    QString sql = u"select ID, TABELA, CHAVE from REG_ALTERACOES where ID > :DEPOIS"_s;
    db::Binds binds{{u"DEPOIS"_s, m_highestChange}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        sql += u" or ID between :DE%1 and :ATE%1"_s.arg(i);
        binds.push_back({u"DE%1"_s.arg(i), ranges[i].first});
        binds.push_back({u"ATE%1"_s.arg(i), ranges[i].second});
    }

    std::vector<qint64> changedKeys;
    std::vector<qint64> newIds;
    qint64 highest = m_highestChange;
    {
        db::Transaction transaction(db);
        QSqlQuery query = db::run(db, sql, binds);
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            if (id <= m_highestChange) {
                if (m_gaps.erase(id) == 0)
                    continue; // read before, inside a joined stretch
            } else {
                newIds.push_back(id);
                highest = std::max(highest, id);
            }
            if (query.value(1).toString().compare(m_memory.table, Qt::CaseInsensitive) == 0)
                changedKeys.push_back(query.value(2).toLongLong());
        }
        query.finish();
        transaction.commit();
    }
    noteGapsUpTo(highest, newIds);

    std::sort(changedKeys.begin(), changedKeys.end());
    changedKeys.erase(std::unique(changedKeys.begin(), changedKeys.end()), changedKeys.end());
    if (changedKeys.empty())
        return;
    // Many changes at once (an import, the catalogue repair): reading all again
    // is quicker than by key.
    try {
        if (qsizetype(changedKeys.size()) > std::max<qsizetype>(2000, m_byKey.size() / 5))
            load(db);
        else
            readKeys(db, changedKeys);
    } catch (const db::DbError &) {
        // The log has moved on past these keys: only reading everything
        // again can bring them back.
        m_loaded = false;
        throw;
    }
}

void SearchIndex::readKeys(const QSqlDatabase &db, const std::vector<qint64> &keys)
{
    std::vector<int> added;
    db::Transaction transaction(db);
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const std::size_t last = std::min(keys.size(), first + kKeysPerStatement);
        QStringList list;
        // A key read back replaces its row; a key not read back was deleted.
        for (std::size_t i = first; i < last; ++i) {
            list << QString::number(keys[i]);
            if (const auto it = m_byKey.find(keys[i]); it != m_byKey.end()) {
                m_rows[std::size_t(*it)].alive = false;
                m_byKey.erase(it);
            }
        }
        QSqlQuery query = db::run(db, selectRows(true), {{u"LISTA"_s, list.join(u',')}});
        while (query.next()) {
            added.push_back(int(m_rows.size()));
            addRow(query);
        }
        query.finish();
    }
    transaction.commit();
    placeRows(added);
    // Rows replaced leave their text behind; past a point it is cheaper to
    // start again than to carry it.
    if (m_rows.size() > std::size_t(2 * m_byKey.size()) + 1000)
        load(db);
}

std::string_view SearchIndex::cellText(const Cell &cell) const
{
    return std::string_view(m_arena).substr(cell.value, cell.length);
}

qint64 SearchIndex::largeNumber(const Cell &cell) const
{
    if (cell.kind == 2)
        return qint32(cell.value);
    qint64 n = 0;
    std::memcpy(&n, m_arena.data() + cell.value, sizeof n);
    return n;
}

int SearchIndex::compareCells(const Cell &a, const Cell &b) const
{
    // As the database orders: nulls first, numbers by value, texts by
    // character code with trailing blanks not counting.
    if (a.kind == 0 || b.kind == 0)
        return a.kind == b.kind ? 0 : a.kind == 0 ? -1 : 1;
    const bool aNumber = a.kind >= 2;
    const bool bNumber = b.kind >= 2;
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    if (aNumber) {
        const qint64 x = largeNumber(a);
        const qint64 y = largeNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const int c = trimmedRight(cellText(a)).compare(trimmedRight(cellText(b)));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool SearchIndex::before(std::size_t which, int a, int b) const
{
    const std::size_t width = m_cellWidth;
    for (const int slot : m_orderColumns[which]) {
        const int c = compareCells(m_cells[std::size_t(a) * width + std::size_t(slot)],
                                   m_cells[std::size_t(b) * width + std::size_t(slot)]);
        if (c != 0)
            return c < 0;
    }
    return m_rows[std::size_t(a)].key < m_rows[std::size_t(b)].key;
}

const SearchIndex::Ordered &SearchIndex::ordered(int orderChoice)
{
    const std::size_t which = std::size_t(orderChoice);
    Ordered &order = m_orders[which];
    if (m_orderValid[which])
        return order;
    std::vector<int> &rows = order.rows;
    rows.clear();
    rows.reserve(std::size_t(m_byKey.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].alive)
            rows.push_back(int(i));
    }
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return before(which, a, b); });
    order.keys.clear();
    order.keys.reserve(rows.size());
    for (const int row : rows)
        order.keys.push_back(m_rows[std::size_t(row)].key);
    m_orderValid[which] = true;
    return order;
}

void SearchIndex::placeRows(const std::vector<int> &added)
{
    for (std::size_t which = 0; which < m_orders.size(); ++which) {
        if (!m_orderValid[which])
            continue;
        // Sorting again costs more than placing a few rows.
        if (added.size() > 500) {
            m_orderValid[which] = false;
            continue;
        }
        Ordered &order = m_orders[which];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < order.rows.size(); ++i) {
            if (m_rows[std::size_t(order.rows[i])].alive) {
                order.rows[kept] = order.rows[i];
                order.keys[kept] = order.keys[i];
                ++kept;
            }
        }
        order.rows.resize(kept);
        order.keys.resize(kept);
        for (const int row : added) {
            if (!m_rows[std::size_t(row)].alive)
                continue;
            const auto at = std::upper_bound(order.rows.begin(), order.rows.end(), row,
                                             [&](int a, int b) { return before(which, a, b); });
            const auto offset = at - order.rows.begin();
            order.rows.insert(at, row);
            order.keys.insert(order.keys.begin() + offset, m_rows[std::size_t(row)].key);
        }
    }
}

std::vector<qint64> SearchIndex::search(const QString &text, const QList<int> &filterChoices,
                                        int orderChoice)
{
    std::vector<qint64> keys;
    if (m_orderColumns.empty())
        return keys;
    if (orderChoice < 0 || orderChoice >= int(m_orderColumns.size()))
        orderChoice = m_description.order.initial;

    const std::string folded = foldForSearch(text);
    const std::vector<std::string_view> pieces = splitPieces(folded);
    const bool searching = !text.isEmpty() && !m_description.searchColumns.isEmpty();

    // Each filter chosen, as a verdict per distinct value of its column.
    std::vector<std::pair<const Interned *, std::vector<quint8>>> verdicts;
    for (qsizetype i = 0; i < m_memory.filters.size(); ++i) {
        const MemoryFilter &filter = m_memory.filters.at(i);
        const int initial = i < m_description.filters.size() ? m_description.filters.at(i).initial : 0;
        const int choice = i < filterChoices.size() ? filterChoices.at(i) : initial;
        const QString value = filter.values.value(choice);
        if (value.isEmpty())
            continue;
        const Interned &interned = m_interned[std::size_t(i)];
        const std::string wanted = filter.pattern ? foldForSearch(value) : value.toStdString();
        std::vector<quint8> verdict(interned.values.size(), 0);
        for (std::size_t id = 1; id < interned.values.size(); ++id) {
            const std::string_view stored = interned.values[id];
            verdict[id] = filter.pattern ? likeMatch(stored, wanted)
                                         : trimmedRight(stored) == trimmedRight(wanted);
        }
        verdicts.push_back({&interned, std::move(verdict)});
    }

    std::vector<quint8> passed(m_rows.size(), 0);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (!m_rows[index].alive)
            continue;
        bool passes = true;
        for (const auto &[interned, verdict] : verdicts) {
            if (!verdict[interned->ids[index]]) {
                passes = false;
                break;
            }
        }
        passed[index] = passes ? 1 : 0;
    }

    if (searching) {
        const std::string_view texts(m_texts);
        const bool plain = pieces.size() == 1 && !pieces[0].empty()
                           && pieces[0].find('_') == std::string_view::npos
                           && pieces[0].find('\0') == std::string_view::npos;
        if (plain) {
            // One run over all the texts: each match marks its row, and the
            // run goes on from the start of the next row. The run looks for
            // the piece's rarest byte and compares the piece around it.
            const std::string_view piece = pieces[0];
            std::size_t anchor = 0;
            for (std::size_t j = 1; j < piece.size(); ++j) {
                if (m_byteCounts[static_cast<unsigned char>(piece[j])]
                    < m_byteCounts[static_cast<unsigned char>(piece[anchor])])
                    anchor = j;
            }
            // A byte common in the texts would stop the run too often: then
            // the library's substring search does better.
            const bool rare =
                m_byteCounts[static_cast<unsigned char>(piece[anchor])] < texts.size() / 64;
            std::vector<quint8> found(m_rows.size(), 0);
            std::size_t pos = 0;
            while (pos + piece.size() <= texts.size()) {
                std::size_t start = 0;
                if (rare) {
                    const void *hit = std::memchr(texts.data() + pos + anchor, piece[anchor],
                                                  texts.size() - pos - anchor);
                    if (!hit)
                        break;
                    start = std::size_t(static_cast<const char *>(hit) - texts.data()) - anchor;
                    if (start + piece.size() > texts.size())
                        break;
                    if (texts.compare(start, piece.size(), piece) != 0) {
                        pos = start + 1;
                        continue;
                    }
                } else {
                    const void *hit = memmem(texts.data() + pos, texts.size() - pos, piece.data(),
                                             piece.size());
                    if (!hit)
                        break;
                    start = std::size_t(static_cast<const char *>(hit) - texts.data());
                }
                const auto row = std::upper_bound(m_rows.begin(), m_rows.end(), start,
                                                  [](std::size_t offset, const Row &r) {
                                                      return offset < r.textOffset;
                                                  })
                                 - 1;
                const std::size_t index = std::size_t(row - m_rows.begin());
                found[index] = 1;
                pos = std::size_t(row->textOffset) + row->textLength + 1;
            }
            for (std::size_t index = 0; index < m_rows.size(); ++index)
                passed[index] &= found[index];
        } else {
            for (std::size_t index = 0; index < m_rows.size(); ++index) {
                if (passed[index]
                    && !containsInOrder(texts.substr(m_rows[index].textOffset,
                                                     m_rows[index].textLength),
                                        pieces))
                    passed[index] = 0;
            }
        }
    }
    const Ordered &order = ordered(orderChoice);
    for (std::size_t i = 0; i < order.rows.size(); ++i) {
        if (passed[std::size_t(order.rows[i])])
            keys.push_back(order.keys[i]);
    }
    return keys;
}

} // namespace livrana::lists
