/*
 * Read-back helpers for catalogue tests. Each opens a db::Transaction, runs one parameterised
 * query through db::run, finishes the query before committing, and returns plain values that a
 * test can compare with QCOMPARE.
 */
#pragma once

#include "Fixtures.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

namespace livrana::test {

using namespace Qt::StringLiterals;

inline QList<int> copiesOf(const QSqlDatabase &db, int title)
{
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db,
        u"select COD_EXEMPLAR from BIBL_LIVR_EX where COD_LIVRO = :L "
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
    // A title that is not stored yields an empty QSqlRecord, which the delete test reads as
    // "deleted".
    const QSqlRecord record = query.next() ? query.record() : QSqlRecord();
    query.finish();
    transaction.commit();
    return record;
}

} // namespace livrana::test
