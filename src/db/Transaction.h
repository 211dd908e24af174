#pragma once

#include <QSqlDatabase>

namespace livrana::db {

// One user operation, one transaction: begun on construction, committed by
// commit(), rolled back by the destructor otherwise. A guard created while
// another is active on the same connection joins it: only the outermost one
// commits or rolls back, and a rollback of an inner guard dooms the outer one.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isOuter() const { return m_outer; }

private:
    QSqlDatabase m_db;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace livrana::db
