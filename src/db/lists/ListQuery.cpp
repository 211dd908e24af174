#include "ListQuery.h"

#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::lists {

ListStatements buildListStatements(const ListQueryDescription &description,
                                   const QString &searchText, const QList<int> &filterChoices,
                                   int orderChoice)
{
    ListStatements statements;
    QString conditions;
    if (!searchText.isEmpty() && !description.searchColumns.isEmpty()) {
        QStringList parts;
        for (const QString &column : description.searchColumns)
            parts << u"coalesce(cast(%1 as varchar(255)), '')"_s.arg(column);
        conditions += u" and (upper("_s + parts.join(u"||"_s) + u") like upper(:PESQUISA))"_s;
        statements.binds.push_back({u"PESQUISA"_s, u"%"_s + searchText + u"%"_s});
    }
    for (qsizetype i = 0; i < description.filters.size(); ++i) {
        const ListChoice &filter = description.filters.at(i);
        const int choice = i < filterChoices.size() ? filterChoices.at(i) : filter.initial;
        conditions += filter.clauses.value(choice);
        if (choice >= 0 && choice < filter.binds.size()) {
            for (const auto &bind : filter.binds.at(choice))
                statements.binds.push_back(bind);
        }
    }
    if (!description.countBase.isEmpty())
        statements.count = description.countBase + conditions;
    statements.list = description.listBase + conditions + description.order.clauses.value(orderChoice);
    return statements;
}

qint64 countRows(const QSqlDatabase &db, const ListStatements &statements)
{
    if (statements.count.isEmpty())
        return 0;
    db::Transaction transaction(db);
    const QVariant count = db::scalar(db, statements.count, statements.binds);
    transaction.commit();
    return count.isNull() ? 0 : count.toLongLong();
}

} // namespace livrana::lists

#include "db/DbError.h"

namespace livrana::lists {

std::optional<Problem> deletionRefusal(const QSqlDatabase &db, const DeleteRule &rule,
                                       const QVariant &key)
{
    db::Transaction transaction(db);
    const bool inUse = db::exists(db, rule.referenceCheck, {{u"KEY"_s, key}});
    transaction.commit();
    if (inUse)
        return Problem::information(rule.refusal);
    return std::nullopt;
}

Question deletionQuestion(const DeleteRule &rule)
{
    return {rule.question, u"ATENÇÃO:"_s, false};
}

DeleteOutcome deleteRow(const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key)
{
    db::Transaction transaction(db);
    // Checked again in the deleting transaction: a loan may have been
    // recorded meanwhile at another workstation.
    if (db::exists(db, rule.referenceCheck, {{u"KEY"_s, key}})) {
        transaction.rollback();
        return DeleteOutcome::Refused;
    }
    for (const QString &statement : rule.alsoDelete)
        db::run(db, statement, {{u"KEY"_s, key}});
    db::run(db, rule.deleteStatement, {{u"KEY"_s, key}});
    transaction.commit();
    return DeleteOutcome::Deleted;
}

} // namespace livrana::lists
