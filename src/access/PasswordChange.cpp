/*
 * Reads and rewrites a user's login name and password in ZEL_USUARIO, each function inside its own
 * db::Transaction. changePassword checks in a fixed order: first the user, then an empty password,
 * then its length. It runs the update only when all three pass, and every early return leaves
 * before commit.
 */
#include "PasswordChange.h"

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::access {

namespace {
// The column counts characters, not UTF-16 units.
qsizetype characterCount(const QString &text)
{
    // toUcs4 yields one entry per code point, so a character outside the Basic Multilingual Plane
    // counts once, though QString::size counts it twice. Twenty such characters have size 40 yet
    // pass the kPasswordWidth check.
    return text.toUcs4().size();
}
} // namespace

UserLogin loadUser(const QSqlDatabase &db, int codUsuario)
{
    UserLogin user;
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db,
        u"select NOME, N_USUARIO, SENHA from ZEL_USUARIO "
        u"where COD_USUARIO = :COD_USUARIO"_s,
        {{u"COD_USUARIO"_s, codUsuario}});
    // At most one row is read. A missing row leaves found false and the three strings empty.
    if (query.next()) {
        user.found = true;
        user.nome = query.value(0).toString();
        user.login = query.value(1).toString();
        user.senha = query.value(2).toString();
    }
    // The result set is released before commit ends the transaction.
    query.finish();
    transaction.commit();
    return user;
}

PasswordResult changePassword(
    const QSqlDatabase &db, int codUsuario, const QString &login, const QString &newPassword)
{
    db::Transaction transaction(db);
    if (!db::exists(db, u"select 1 from ZEL_USUARIO where COD_USUARIO = :COD_USUARIO"_s,
            {{u"COD_USUARIO"_s, codUsuario}}))
        return PasswordResult::UserMissing;
    if (newPassword.isEmpty())
        return PasswordResult::Empty;
    if (characterCount(newPassword) > kPasswordWidth)
        return PasswordResult::TooLong;
    db::run(db,
        u"update ZEL_USUARIO set N_USUARIO = :N_USUARIO, SENHA = :SENHA "
        u"where COD_USUARIO = :COD_USUARIO"_s,
        {{u"N_USUARIO"_s, login}, {u"SENHA"_s, newPassword}, {u"COD_USUARIO"_s, codUsuario}});
    transaction.commit();
    return PasswordResult::Saved;
}

} // namespace livrana::access
