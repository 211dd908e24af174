#pragma once

#include <QSqlDatabase>
#include <QString>

namespace livrana::access {

// The width of ZEL_USUARIO.SENHA, in characters.
inline constexpr int kPasswordWidth = 20;

// What the password screen shows of a user.
struct UserLogin
{
    bool found = false;
    QString nome; // NOME
    QString login; // N_USUARIO
    QString senha; // SENHA
};

// Reads the user; found is false when no row has the code. Throws
// db::DbError with the server's message.
UserLogin loadUser(const QSqlDatabase &db, int codUsuario);

enum class PasswordResult {
    Saved,
    Empty, // nothing typed
    TooLong, // more than kPasswordWidth characters: refused, never cut
    UserMissing, // no user with the code
};

// Stores the login and the new password, exactly as given, for the user, in
// one transaction. Nothing is stored unless the result is Saved; a code with
// no user gives UserMissing whatever was typed. Throws db::DbError with the
// server's message.
PasswordResult changePassword(
    const QSqlDatabase &db, int codUsuario, const QString &login, const QString &newPassword);

} // namespace livrana::access
