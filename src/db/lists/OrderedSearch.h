#pragma once

#include "ListQuery.h"

#include <vector>

namespace livrana::lists {

class RegisterStore;

// The search over a register kept in memory: the rows that the typed text and
// the chosen filters let through, in the chosen order, as the list's
// statements would give them. Each order is sorted once, when first asked
// for, and kept in step as rows are read again.
class OrderedSearch
{
public:
    explicit OrderedSearch(const RegisterStore &store);

    // The store was read again: every order is sorted anew when next used.
    void reset();
    // Rows were read again (the places added; places replaced are dead).
    void placeRows(const std::vector<int> &added);
    // Sorts order entry `order` now (the list's opening order, read with the
    // register).
    void prepare(int order);

    // The keys of the rows the description's choices let through, in their
    // order. The description must keep what the store was made for (the same
    // filter columns and order columns); its filters' entries are its own.
    // Throws std::invalid_argument otherwise.
    std::vector<qint64> search(const ListQueryDescription &description, const ListChoices &choices);

private:
    struct Ordered
    {
        bool valid = false;
        std::vector<int> places; // live rows in the order
        std::vector<qint64> keys; // their keys, alongside
    };

    const Ordered &ordered(std::size_t order);

    const RegisterStore &m_store;
    std::vector<Ordered> m_orders;
};

} // namespace livrana::lists
