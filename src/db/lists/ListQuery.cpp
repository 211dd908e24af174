/*
 * Turns a list screen's description and the operator's choices into the count and list statements
 * with their binds. It also runs the counting and the deletion checks, each in a transaction of
 * its own. Choices are checked against the description and fall back to the initial entries, so
 * any choices the screen sends give valid statements.
 */
#include "ListQuery.h"

#include "TextMatch.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::lists {

ListFilter activeFilter()
{
    return {u"GAti"_s, u"Ativo"_s, u"ATIVO"_s, Comparison::Equals,
        {{u"Todos"_s}, {u"Ativos"_s, u"S"_s}, {u"Inativos"_s, u"N"_s}}, 1};
}

ListFilter namesFilter(
    const QString &name, const QString &label, const QString &column, const QStringList &names)
{
    ListFilter filter {name, label, column, Comparison::Pattern, {{u"Todos"_s}}, 0};
    for (const QString &entry : names)
        filter.entries.append({entry, u"%"_s + entry + u"%"_s});
    return filter;
}

ListChoices initialChoices(const ListQueryDescription &description)
{
    ListChoices choices;
    for (const ListFilter &filter : description.filters)
        choices.filters << filter.initial;
    choices.order = description.order.initial;
    return choices;
}

std::vector<FilterCondition> chosenConditions(
    const ListQueryDescription &description, const ListChoices &choices)
{
    std::vector<FilterCondition> conditions;
    for (qsizetype i = 0; i < description.filters.size(); ++i) {
        const ListFilter &filter = description.filters.at(i);
        // A choices list shorter than the filters, or an index outside the entries, takes the
        // filter's initial entry.
        int choice = i < choices.filters.size() ? choices.filters.at(i) : filter.initial;
        if (choice < 0 || choice >= filter.entries.size())
            choice = filter.initial;
        const QString value = filter.entries.value(choice).value;
        if (!value.isNull())
            conditions.push_back({filter.name, filter.column, filter.comparison, value});
    }
    return conditions;
}

QString orderClause(const ListQueryDescription &description, const QStringList &columns)
{
    QStringList order;
    for (const QString &column : columns)
        order << (description.textColumns.contains(column, Qt::CaseInsensitive) ? collated(column)
                                                                                : column);
    return order.join(u',');
}

int chosenOrder(const ListQueryDescription &description, const ListChoices &choices)
{
    const int order = choices.order;
    // The -1 of a default ListChoices lands here and gives the initial entry.
    return order >= 0 && order < description.order.entries.size() ? order
                                                                  : description.order.initial;
}

ListStatements buildListStatements(
    const ListQueryDescription &description, const ListChoices &choices)
{
    ListStatements statements;
    QStringList conditions;
    if (!description.condition.isEmpty())
        conditions << description.condition;
    // The typed text is bound, wrapped in % to match anywhere: "ana" binds "%ana%".
    if (!choices.searchText.isEmpty() && !description.searchColumns.isEmpty()) {
        conditions << searchCondition(description.searchColumns, u"PESQUISA"_s);
        statements.binds.push_back({u"PESQUISA"_s, u"%"_s + choices.searchText + u"%"_s});
    }
    for (const FilterCondition &condition : chosenConditions(description, choices)) {
        if (condition.comparison == Comparison::Pattern)
            conditions << u"(%1 like :%2)"_s.arg(collated(condition.column), condition.name);
        else
            conditions << u"%1 = :%2"_s.arg(condition.column, condition.name);
        // The value is bound under the filter's own name, which its condition names too.
        statements.binds.push_back({condition.name, condition.value});
    }
    const QString where
        = conditions.isEmpty() ? QString() : u" where "_s + conditions.join(u" and "_s);
    // The count takes the same where clause and binds as the list, so both see the same rows.
    if (description.counted)
        statements.count
            = u"select Count(%1) from %2"_s.arg(description.key, description.table) + where;
    statements.list = u"select * from "_s + description.table + where;
    const int order = chosenOrder(description, choices);
    // The initial order may itself be out of range; then the list has no Order by.
    if (order >= 0 && order < description.order.entries.size())
        statements.list += u" Order by "_s
            + orderClause(description, description.order.entries.at(order).columns);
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

std::optional<Problem> deletionRefusal(
    const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key)
{
    db::Transaction transaction(db);
    // Its own transaction: the answer may be stale by the time the row is deleted, hence the
    // second check in deleteRow.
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
    // Dependent rows go first; if any statement throws, the guard's destructor rolls back all of
    // them.
    for (const QString &statement : rule.alsoDelete)
        db::run(db, statement, {{u"KEY"_s, key}});
    db::run(db, rule.deleteStatement, {{u"KEY"_s, key}});
    transaction.commit();
    return DeleteOutcome::Deleted;
}

} // namespace livrana::lists
