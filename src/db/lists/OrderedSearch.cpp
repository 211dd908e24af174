/*
 * Answers list searches from a register held in memory by a RegisterStore. search turns each
 * chosen filter into a pass table over that column's distinct values, marks every live place that
 * passes them all, and lets the store drop places whose text lacks the typed search. It then walks
 * a cached sorted order of the chosen entry to collect keys. Each order entry has an Ordered cache
 * of live places and their keys alongside. ordered() builds that cache on first use, placeRows()
 * keeps it in step with rows read again, and reset() drops every cache after a full read.
 */
#include "OrderedSearch.h"

#include "RegisterStore.h"
#include "TextMatch.h"

#include <algorithm>
#include <stdexcept>

namespace livrana::lists {

OrderedSearch::OrderedSearch(const RegisterStore &store)
    : m_store(store)
    , m_orders(store.shape().orders.size())
{ }

void OrderedSearch::reset()
{
    // A fresh Ordered has valid false and empty vectors, so ordered() rebuilds it from the store
    // when next asked.
    for (Ordered &order : m_orders)
        order = Ordered();
}

void OrderedSearch::prepare(int order)
{
    // Negative or out-of-range entries are ignored, so a list without orders can call this
    // unguarded.
    if (order >= 0 && std::size_t(order) < m_orders.size())
        ordered(std::size_t(order));
}

// Rebuilds only when invalid: scans every place, keeps the live ones and sorts them with the
// store's before(). Keys are copied in the same order so search reads them by index without asking
// the store per row.
const OrderedSearch::Ordered &OrderedSearch::ordered(std::size_t which)
{
    Ordered &order = m_orders[which];
    if (order.valid)
        return order;
    std::vector<int> &places = order.places;
    places.clear();
    places.reserve(std::size_t(m_store.rowCount()));
    for (std::size_t place = 0; place < m_store.places(); ++place) {
        if (m_store.alive(int(place)))
            places.push_back(int(place));
    }
    // before() ends with a key comparison, so places with equal cells still get one fixed order.
    std::sort(
        places.begin(), places.end(), [&](int a, int b) { return m_store.before(which, a, b); });
    order.keys.clear();
    order.keys.reserve(places.size());
    for (const int place : places)
        order.keys.push_back(m_store.key(place));
    order.valid = true;
    return order;
}

// Only valid caches are patched; invalid ones are rebuilt whole by ordered() later. Each kept
// cache first drops dead places, then inserts each live added place at its sorted position.
void OrderedSearch::placeRows(const std::vector<int> &added)
{
    for (std::size_t which = 0; which < m_orders.size(); ++which) {
        Ordered &order = m_orders[which];
        if (!order.valid)
            continue;
        // Sorting again costs more than placing a few rows.
        if (added.size() > 500) {
            order.valid = false;
            continue;
        }
        // Places and keys are compacted in lock step, keeping places[i] and keys[i] paired and the
        // order stable.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < order.places.size(); ++i) {
            if (m_store.alive(order.places[i])) {
                order.places[kept] = order.places[i];
                order.keys[kept] = order.keys[i];
                ++kept;
            }
        }
        order.places.resize(kept);
        order.keys.resize(kept);
        for (const int place : added) {
            // An added place may already be dead when the same key came back twice in one read,
            // since addRow kills the earlier place.
            if (!m_store.alive(place))
                continue;
            const auto at = std::upper_bound(order.places.begin(), order.places.end(), place,
                [&](int a, int b) { return m_store.before(which, a, b); });
            // The offset is taken before inserting, because the insert invalidates `at`.
            const auto offset = at - order.places.begin();
            order.places.insert(at, place);
            order.keys.insert(order.keys.begin() + offset, m_store.key(place));
        }
    }
}

// Picks the order, builds filter verdicts, marks passing places, narrows by search text, then
// reads keys in sorted order. With no orders at all it returns nothing before any check.
std::vector<qint64> OrderedSearch::search(
    const ListQueryDescription &description, const ListChoices &choices)
{
    std::vector<qint64> keys;
    if (m_orders.empty())
        return keys;
    const int order = chosenOrder(description, choices);
    // The description's entry must list the same upper-cased columns as the store's entry at that
    // index.
    if (order < 0 || std::size_t(order) >= m_orders.size()
        || RegisterShape::of(description).orders[std::size_t(order)]
            != m_store.shape().orders[std::size_t(order)])
        throw std::invalid_argument("the list's order is not one its register index keeps");

    // Each filter chosen, as a verdict per distinct value of its column.
    struct Verdict
    {
        int column;
        std::vector<quint8> passes; // per distinct value
    };
    std::vector<Verdict> verdicts;
    for (const FilterCondition &condition : chosenConditions(description, choices)) {
        const int column = m_store.filterColumn(condition.column, condition.comparison);
        if (column < 0)
            throw std::invalid_argument("the list's filter is not one its register index keeps");
        const bool pattern = condition.comparison == Comparison::Pattern;
        // Pattern filters compare against folded text, as addRow folds the values of pattern
        // columns; equality uses the raw text.
        const std::string wanted
            = pattern ? foldForSearch(condition.value) : condition.value.toStdString();
        const std::vector<std::string> &values = m_store.distinctValues(column);
        // addRow gives id 0 to null cells, so the loop starts at 1 and a null row fails every
        // filter.
        std::vector<quint8> passes(values.size(), 0); // null passes no test
        for (std::size_t id = 1; id < values.size(); ++id) {
            passes[id] = pattern ? likeMatch(values[id], wanted)
                                 : trimmedRight(values[id]) == trimmedRight(wanted);
        }
        verdicts.push_back({column, std::move(passes)});
    }

    const std::size_t places = m_store.places();
    std::vector<quint8> passed(places, 0);
    for (std::size_t place = 0; place < places; ++place) {
        if (!m_store.alive(int(place)))
            continue;
        bool passes = true;
        for (const Verdict &verdict : verdicts) {
            // valueAt gives the place's interned id in that column, which indexes the verdict's
            // pass table.
            if (!verdict.passes[m_store.valueAt(verdict.column, int(place))]) {
                passes = false;
                break;
            }
        }
        passed[place] = passes ? 1 : 0;
    }

    const ContainsPattern pattern(choices.searchText);
    // The text search narrows only when the typed text and the list's search columns are both
    // present.
    if (!pattern.isEmpty() && !description.searchColumns.isEmpty())
        m_store.keepContaining(pattern, passed);

    const Ordered &sorted = ordered(std::size_t(order));
    for (std::size_t i = 0; i < sorted.places.size(); ++i) {
        if (passed[std::size_t(sorted.places[i])])
            keys.push_back(sorted.keys[i]);
    }
    return keys;
}

} // namespace livrana::lists
