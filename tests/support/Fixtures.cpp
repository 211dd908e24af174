/*
 * Seeds and queries a test database for fixtures: each public call opens its own db::Transaction,
 * does its work through db::run or db::scalar, and commits before returning. Single rows go
 * through insertRows, which builds one insert per row with insertOne.
 */
#include "Fixtures.h"

#include "db/Transaction.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace livrana::test {

namespace {
// Columns and placeholders both come from the map keys in the same loop, so they stay aligned:
// {id: 1, nome: "x"} gives "insert into t (id, nome) values (:id, :nome)".
void insertOne(const QSqlDatabase &db, const QString &table, const QVariantMap &row)
{
    QStringList columns;
    QStringList placeholders;
    db::Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        placeholders << u':' + it.key();
        binds.push_back({it.key(), it.value()});
    }
    db::run(db,
        u"insert into %1 (%2) values (%3)"_s.arg(
            table, columns.join(u", "_s), placeholders.join(u", "_s)),
        binds);
}
} // namespace

void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &row)
{
    insertRows(db, table, {row});
}

void insertRows(const QSqlDatabase &db, const QString &table, const QList<QVariantMap> &rows)
{
    db::Transaction transaction(db);
    for (const QVariantMap &row : rows)
        insertOne(db, table, row);
    transaction.commit();
}

void execute(const QSqlDatabase &db, const QString &sql, const db::Binds &binds)
{
    db::Transaction transaction(db);
    db::run(db, sql, binds);
    transaction.commit();
}

QVariant scalarOf(const QSqlDatabase &db, const QString &sql, const db::Binds &binds)
{
    db::Transaction transaction(db);
    const QVariant value = db::scalar(db, sql, binds);
    transaction.commit();
    return value;
}

} // namespace livrana::test
