#pragma once

#include "Session.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace livrana::access {

// The first users of a fresh database (both privileged, profile 1).
inline constexpr auto kFirstUserLogin = "z";
inline constexpr auto kSecondUserLogin = "qzu";
inline constexpr auto kSecondUserName = "Orlan Quesda";
inline constexpr auto kNoEmployee = "Não Cadastrado";

// Aligns the sequences of the menu registry and the grants.
void alignAccessSequences(const QSqlDatabase &db);

// PARAMETROS.CONTROLA_ACESSO null or "S": a login is required.
bool loginRequired(const QSqlDatabase &db);

// Creates users 1 and 2 when ZEL_USUARIO is empty; true when it did. Also
// aligns the user sequence, as the login screen does each time it is shown.
bool prepareUsers(const QSqlDatabase &db);

// The user whose login name and password match exactly as typed, or 0.
int authenticate(const QSqlDatabase &db, const QString &login, const QString &password);

// The session identity of a user, with the linked employee; nullopt when the
// user has no row.
std::optional<SessionIdentity> loadSession(const QSqlDatabase &db, int codUsuario);

} // namespace livrana::access
