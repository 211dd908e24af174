#pragma once

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

namespace livrana::test {

using namespace Qt::StringLiterals;

inline void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &row)
{
    QStringList columns, placeholders;
    db::Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        placeholders << u':' + it.key();
        binds.push_back({it.key(), it.value()});
    }
    db::Transaction transaction(db);
    db::run(db, u"insert into %1 (%2) values (%3)"_s.arg(table, columns.join(u", "_s),
                                                          placeholders.join(u", "_s)),
            binds);
    transaction.commit();
}

inline QList<int> copiesOf(const QSqlDatabase &db, int title)
{
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, u"select COD_EXEMPLAR from BIBL_LIVR_EX where COD_LIVRO = :L "
                                  u"order by COD_EXEMPLAR"_s,
                              {{u"L"_s, title}});
    QList<int> copies;
    while (query.next())
        copies << query.value(0).toInt();
    query.finish();
    transaction.commit();
    return copies;
}

inline QSqlRecord storedTitle(const QSqlDatabase &db, int title)
{
    db::Transaction transaction(db);
    QSqlQuery query
        = db::run(db, u"select * from BIBL_LIVROS where COD_LIVRO = :L"_s, {{u"L"_s, title}});
    const QSqlRecord record = query.next() ? query.record() : QSqlRecord();
    query.finish();
    transaction.commit();
    return record;
}

inline QVariant scalarOf(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction transaction(db);
    const QVariant value = db::scalar(db, sql, binds);
    transaction.commit();
    return value;
}

} // namespace livrana::test
