/*
 * Runs every read and write on the code-and-name tables described by CodeTableDescription.
 * Statements are built from the table and column names, and only values are bound. Before a code
 * is changed or a row deleted, the same transaction checks BIBL_LIVROS for titles using that code,
 * and a refusal is returned as an outcome that codeTableRefusal turns into a message. Searching
 * and ordering reuse the lists' condition and collation, so they agree with the list screens.
 */
#include "CodeTable.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/TextMatch.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

bool codeUsedByTitles(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code)
{
    // The same column name is used in BIBL_LIVROS and in the code table. "first 1" stops at the
    // first title found.
    return db::exists(db,
        u"select first 1 %1 from BIBL_LIVROS where %1 = :Cod"_s.arg(table.codeColumn),
        {{u"Cod"_s, code}});
}

std::optional<qint64> codeOfName(
    const QSqlDatabase &db, const CodeTableDescription &table, const QString &name, NameMatch match)
{
    // When several rows share a name, min returns the lowest code. Over no rows it returns one
    // null value, which becomes nullopt.
    const QString condition
        = match == NameMatch::IgnoringCase ? u"upper(%1) = upper(:NOME)"_s : u"%1 = :NOME"_s;
    const QVariant found = db::scalar(db,
        u"select min(%1) from %2 where "_s.arg(table.codeColumn, table.table)
            + condition.arg(table.nameColumn),
        {{u"NOME"_s, name}});
    if (!found.isValid() || found.isNull())
        return std::nullopt;
    return found.toLongLong();
}

std::optional<QString> nameOfCode(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code)
{
    // Only the first row is read. finish releases the query before the name is returned.
    QSqlQuery query = db::run(db,
        u"select %1 from %2 where %3 = :COD"_s.arg(table.nameColumn, table.table, table.codeColumn),
        {{u"COD"_s, code}});
    std::optional<QString> name;
    if (query.next())
        name = query.value(0).toString();
    query.finish();
    return name;
}

qint64 insertCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
    const QVariant &code, const QString &name)
{
    // A null code is sent as 0. "returning" gives back the code actually stored.
    return db::insertReturning(db,
        u"insert into %1 (%2, %3) values (:COD, :NOME) returning %2"_s.arg(
            table.table, table.codeColumn, table.nameColumn),
        {{u"COD"_s, code.isNull() ? QVariant(0) : code}, {u"NOME"_s, name}});
}

QStringList codeTableNames(const QSqlDatabase &db, const CodeTableDescription &table)
{
    QStringList names;
    for (const CodeRow &row : loadCodeTable(db, table, QString(), true))
        names << row.name;
    return names;
}

QList<CodeRow> loadCodeTable(const QSqlDatabase &db, const CodeTableDescription &table,
    const QString &searchText, bool orderByName)
{
    QString sql = u"select %1, %2 from %3"_s.arg(table.codeColumn, table.nameColumn, table.table);
    db::Binds binds;
    // The text is wrapped in "%" and also tested against the code column, so for example "12" also
    // finds code 312.
    if (!searchText.isEmpty()) {
        sql += u" where "_s
            + lists::searchCondition({table.nameColumn, table.codeColumn}, u"PESQUISA"_s);
        binds.push_back({u"PESQUISA"_s, u"%"_s + searchText + u"%"_s});
    }
    // Rows whose names collate alike fall back to code order, which keeps their sequence stable.
    sql += u" order by "_s
        + (orderByName ? lists::collated(table.nameColumn) + u", "_s + table.codeColumn
                       : table.codeColumn);
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, sql, binds);
    QList<CodeRow> rows;
    while (query.next())
        rows.append({query.value(0), query.value(1).toString()});
    query.finish();
    transaction.commit();
    return rows;
}

CodeSaveOutcome saveCodeRow(const QSqlDatabase &db, const CodeTableDescription &table,
    const QVariant &originalCode, CodeRow &row)
{
    row.name = row.name.trimmed();
    if (row.name.isEmpty())
        return CodeSaveOutcome::EmptyName;
    // No code (or 0) lets the database assign one to a new row and leaves an
    // existing row's code as it was.
    const bool noCode = row.code.isNull() || row.code.toLongLong() == 0;
    // A new row with code 0 sends 0 and lets the database assign a code. An existing row with
    // original code 7 and no new code is saved again under 7.
    const QVariant code = !noCode ? row.code : originalCode.isNull() ? QVariant(0) : originalCode;
    {
        db::Transaction transaction(db);
        if (originalCode.isNull()) {
            row.code = insertCodeRow(db, table, code, row.name);
        } else {
            // Titles are checked only when the code changes. A rename that keeps the code goes
            // through even if titles use it.
            if (code.toLongLong() != originalCode.toLongLong()
                && codeUsedByTitles(db, table, originalCode)) {
                transaction.rollback();
                return CodeSaveOutcome::CodeInUse;
            }
            db::run(db,
                u"update %1 set %2 = :COD, %3 = :NOME where %2 = :ANTIGO"_s.arg(
                    table.table, table.codeColumn, table.nameColumn),
                {{u"COD"_s, code}, {u"NOME"_s, row.name}, {u"ANTIGO"_s, originalCode}});
            // Reflects the code now stored, which is the original code when none was given.
            row.code = code;
        }
        transaction.commit();
    }
    return CodeSaveOutcome::Saved;
}

CodeDeleteOutcome deleteCodeRow(
    const QSqlDatabase &db, const CodeTableDescription &table, const QVariant &code)
{
    db::Transaction transaction(db);
    // The check and the delete run in one transaction.
    if (codeUsedByTitles(db, table, code)) {
        transaction.rollback();
        return CodeDeleteOutcome::InUse;
    }
    db::run(db, u"delete from %1 where %2 = :COD"_s.arg(table.table, table.codeColumn),
        {{u"COD"_s, code}});
    transaction.commit();
    return CodeDeleteOutcome::Deleted;
}

Problem codeTableRefusal(const CodeTableDescription &table, CodeSaveOutcome outcome)
{
    // A refused code change gets the table's inUse message plus a sentence saying the code cannot
    // be changed. EmptyName also yields the default Problem, so a blank name must be reported by
    // the caller.
    if (outcome == CodeSaveOutcome::CodeInUse)
        return Problem::information(table.inUse + u" O código não pode ser alterado."_s);
    return {};
}

Problem codeTableRefusal(const CodeTableDescription &table, CodeDeleteOutcome outcome)
{
    if (outcome == CodeDeleteOutcome::InUse)
        return Problem::information(table.inUse);
    return {};
}

} // namespace livrana::registers
