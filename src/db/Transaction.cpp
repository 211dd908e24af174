/*
 * Nests transactions per connection name using a shared depth counter. Only the outermost
 * Transaction begins and commits on the server, and an inner rollback marks the transaction doomed
 * so that the outer commit rolls back and throws. A Savepoint requires an open transaction and
 * uses server savepoints; rolling back to one restores the doomed flag it found.
 */
#include "Transaction.h"

#include "DbError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {
struct OpenTransaction
{
    int depth = 0;
    bool doomed = false;
};

// Transactions open per connection name (all on the user-interface thread).
QHash<QString, OpenTransaction> &openTransactions()
{
    static QHash<QString, OpenTransaction> open;
    return open;
}
} // namespace

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    // operator[] creates the entry. If begin fails it is removed again, so no zero-depth entry
    // remains.
    OpenTransaction &state = openTransactions()[m_db.connectionName()];
    if (state.depth == 0) {
        if (!m_db.transaction()) {
            openTransactions().remove(m_db.connectionName());
            throw DbError::fromSqlError(m_db.lastError());
        }
        m_outer = true;
        // A new outer transaction starts undoomed, whatever an earlier one left.
        state.doomed = false;
    }
    ++state.depth;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    auto it = openTransactions().find(m_db.connectionName());
    if (it == openTransactions().end())
        return;
    // An inner commit only lowers the depth; the outermost one decides.
    if (--it->depth > 0)
        return;
    const bool doomed = it->doomed;
    openTransactions().erase(it);
    // A commit of a doomed transaction rolls back and throws, so the caller learns that nothing
    // was kept.
    if (doomed) {
        m_db.rollback();
        throw DbError(u"A operação foi desfeita porque uma de suas etapas falhou."_s);
    }
    if (!m_db.commit()) {
        const DbError error = DbError::fromSqlError(m_db.lastError());
        m_db.rollback();
        throw error;
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    auto it = openTransactions().find(m_db.connectionName());
    if (it == openTransactions().end())
        return;
    // An inner rollback cannot undo part of the server transaction, so it dooms the whole.
    if (--it->depth > 0) {
        it->doomed = true;
        return;
    }
    openTransactions().erase(it);
    m_db.rollback();
}

namespace {

void runSavepointStatement(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DbError::fromSqlError(query.lastError());
}
} // namespace

Savepoint::Savepoint(QSqlDatabase db)
    : m_db(std::move(db))
{
    const auto it = openTransactions().constFind(m_db.connectionName());
    if (it == openTransactions().cend() || it->depth == 0)
        throw DbError(u"Não há transação aberta para o ponto de retorno."_s);
    m_doomedBefore = it->doomed;
    // Names of their own: a savepoint made again under a name in use would
    // replace the earlier one.
    static quint64 made = 0;
    // The counter is shared by every connection, so names never repeat within the process.
    m_name = u"LIVRANA_PASSO_%1"_s.arg(++made);
    runSavepointStatement(m_db, u"SAVEPOINT "_s + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError &) {
        // The transaction guard undoes everything when it cannot be undone here.
        auto it = openTransactions().find(m_db.connectionName());
        // If the savepoint cannot be rolled back, dooming ensures the outer commit undoes
        // everything.
        if (it != openTransactions().end())
            it->doomed = true;
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    m_done = true;
    // Releasing keeps the work and leaves the doomed flag as it is.
    runSavepointStatement(m_db, u"RELEASE SAVEPOINT "_s + m_name);
}

void Savepoint::rollback()
{
    if (m_done)
        return;
    m_done = true;
    runSavepointStatement(m_db, u"ROLLBACK TO SAVEPOINT "_s + m_name);
    auto it = openTransactions().find(m_db.connectionName());
    // Inner rollbacks after the savepoint were undone by it, so their doom is forgotten.
    if (it != openTransactions().end())
        it->doomed = m_doomedBefore;
}

} // namespace livrana::db
