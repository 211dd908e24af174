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

// A step inside the open transaction that can be undone alone (a SAVEPOINT).
// rollback(), or the destructor unless release() ran, undoes what ran since
// it was made, inner guards' rollbacks in between included, and leaves the
// rest of the transaction as it was. Needs a Transaction guard open on the
// connection; throws DbError otherwise or when the server refuses.
class Savepoint
{
public:
    explicit Savepoint(QSqlDatabase db);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_doomedBefore = false;
    bool m_done = false;
};

} // namespace livrana::db
