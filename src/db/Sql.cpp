#include "Sql.h"

#include "DbError.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {
void requireIdentifier(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z][A-Za-z0-9_$]{0,62}$"_s);
    if (!identifier.match(name).hasMatch())
        throw DbError(u"Nome inválido na instrução: %1"_s.arg(name));
}
} // namespace

QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

QVariant nullDate()
{
    return QVariant(QMetaType(QMetaType::QDate));
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError::fromSqlError(query.lastError());
    for (const auto &[name, value] : binds)
        query.bindValue(name.startsWith(u':') ? name : u':' + name, value);
    if (!query.exec())
        throw DbError::fromSqlError(query.lastError());
    return query;
}

void runDirect(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DbError::fromSqlError(query.lastError());
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery query = run(db, sql, binds);
    return query.next() ? query.value(0) : QVariant();
}

bool exists(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery query = run(db, sql, binds);
    return query.next();
}

qint64 insertReturning(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery query = run(db, sql, binds);
    if (!query.next())
        throw DbError(u"A inclusão não devolveu o código gerado."_s);
    return query.value(0).toLongLong();
}

void alignSequence(
    const QSqlDatabase &db, const QString &sequence, const QString &keyColumn, const QString &table)
{
    requireIdentifier(sequence);
    requireIdentifier(keyColumn);
    requireIdentifier(table);
    // Only ever forward: a key another workstation took from the sequence for
    // a row it has not committed yet is not in MAX(), and moving the sequence
    // back to MAX() would hand that key out a second time (and so would keys of
    // rows deleted since, which other rows may still refer to). The sequence
    // moves only when the row is fetched.
    scalar(db,
        u"SELECT GEN_ID(%1, MAXVALUE(0, COALESCE((SELECT MAX(%2) FROM %3), 0) - GEN_ID(%1, 0))) "
        u"FROM RDB$DATABASE"_s.arg(sequence, keyColumn, table));
}

QHash<QString, int> characterWidths(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, int> widths;
    QSqlQuery query = run(db,
        u"select trim(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH "
        u"from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
        u"on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        u"where rf.RDB$RELATION_NAME = :TABELA and f.RDB$CHARACTER_LENGTH is not null"_s,
        {{u"TABELA"_s, table.toUpper()}});
    while (query.next())
        widths.insert(query.value(0).toString(), query.value(1).toInt());
    return widths;
}

qint64 nextKey(const QSqlDatabase &db, const QString &keyColumn, const QString &table)
{
    requireIdentifier(keyColumn);
    requireIdentifier(table);
    const QVariant max = scalar(db, u"select max(%1) from %2"_s.arg(keyColumn, table));
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

} // namespace livrana::db
