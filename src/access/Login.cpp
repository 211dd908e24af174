/*
 * Signs operators in against the user table and builds their session: prepareUsers creates two
 * privileged users when the table is empty, authenticate turns a login and password into a user
 * code, loadSession reads that user and their linked employee into a SessionIdentity, and
 * userStatusText formats it for display. Each database function opens its own transaction and
 * commits it before returning, so callers need none of their own. alignAccessSequences and
 * prepareUsers align generators with their tables in the same way.
 */
#include "Login.h"

#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::access {

QString userStatusText(const SessionIdentity &session)
{
    // The code is padded to three digits, so code 7 shows as "USUARIO: 007" followed by the
    // operator's name; codes above 999 keep all their digits.
    return u"USUARIO: "_s + QString::number(session.CodigoDoUsuario).rightJustified(3, u'0') + u' '
        + session.VNomeDoOperador;
}

void alignAccessSequences(const QSqlDatabase &db)
{
    // The three generators are aligned with the menu and access tables in a single transaction.
    db::Transaction transaction(db);
    db::alignSequence(db, u"GEN_ZEL_MENU"_s, u"COD_MENU"_s, u"ZEL_MENU"_s);
    db::alignSequence(db, u"GEN_ZEL_ACESSO"_s, u"SEQUENCIA"_s, u"ZEL_ACESSO"_s);
    db::alignSequence(db, u"GEN_ZEL_ACESSO_X"_s, u"SEQUENCIA"_s, u"ZEL_ACESSO_X"_s);
    transaction.commit();
}

bool loginRequired(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    const QVariant value
        = db::scalar(db, u"Select CONTROLA_ACESSO from PARAMETROS Where NUMERO1=1"_s);
    transaction.commit();
    // A missing parameter row or a null value means login is required; otherwise only the value
    // "S" requires it.
    return value.isNull() || value.toString() == u"S"_s;
}

bool prepareUsers(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // Users are created only when the table holds none, so later calls leave existing users
    // untouched.
    const bool fresh = db::scalar(db, u"select Count(COD_USUARIO) from ZEL_USUARIO"_s).toInt() == 0;
    if (fresh) {
        const QString insert = u"insert into ZEL_USUARIO (COD_USUARIO, NOME, N_USUARIO, SENHA, "
                               u"COD_PERFIL, PREVILEGIADO) "
                               u"values (:COD, :NOME, :LOGIN, :SENHA, 1, 'S')"_s;
        const QString first = QString::fromLatin1(kFirstUserLogin);
        const QString second = QString::fromLatin1(kSecondUserLogin);
        // Each initial user's password equals its login; both get profile 1 and are privileged.
        db::run(db, insert,
            {{u"COD"_s, 1}, {u"NOME"_s, u"Zelora"_s}, {u"LOGIN"_s, first}, {u"SENHA"_s, first}});
        db::run(db, insert,
            {{u"COD"_s, 2}, {u"NOME"_s, QString::fromUtf8(kSecondUserName)}, {u"LOGIN"_s, second},
                {u"SENHA"_s, second}});
    }
    // The user generator is aligned even when no users were inserted.
    db::alignSequence(db, u"GEN_ZEL_USUARIO"_s, u"COD_USUARIO"_s, u"ZEL_USUARIO"_s);
    transaction.commit();
    return fresh;
}

int authenticate(const QSqlDatabase &db, const QString &login, const QString &password)
{
    db::Transaction transaction(db);
    const QVariant code = db::scalar(db,
        u"select COD_USUARIO from ZEL_USUARIO where N_USUARIO=:Usuario and SENHA=:SENHA"_s,
        {{u"Usuario"_s, login}, {u"SENHA"_s, password}});
    transaction.commit();
    // A wrong login or password gives 0, which callers take as a failed sign-in.
    return code.isNull() ? 0 : code.toInt();
}

std::optional<SessionIdentity> loadSession(const QSqlDatabase &db, int codUsuario)
{
    db::Transaction transaction(db);
    QSqlQuery user = db::run(db,
        u"select NOME, COD_PERFIL, PREVILEGIADO from ZEL_USUARIO Where COD_USUARIO=:COD"_s,
        {{u"COD"_s, codUsuario}});
    // An unknown user code gives no session.
    if (!user.next())
        return std::nullopt;
    SessionIdentity session;
    session.CodigoDoUsuario = codUsuario;
    session.VNomeDoOperador = user.value(0).toString();
    session.Perfil = user.value(1).toInt();
    session.Master = user.value(2).toString() == u"S"_s;
    // Employee 1 with the no-employee name is the default, kept when the user has no linked
    // employee or the link's fields are null; only the first linked row is read.
    session.CodFun = 1;
    session.NomeFun = QString::fromUtf8(kNoEmployee);

    QSqlQuery employee = db::run(db,
        u"select USUARIOFUNC.MATRICULA, FUNCIONARIOS.NOME from USUARIOFUNC, FUNCIONARIOS "
        u"where USUARIOFUNC.MATRICULA = FUNCIONARIOS.MATRICULA and USUARIOFUNC.COD_USUARIO = :COD"_s,
        {{u"COD"_s, codUsuario}});
    if (employee.next()) {
        if (!employee.value(0).isNull())
            session.CodFun = employee.value(0).toInt();
        if (!employee.value(1).isNull())
            session.NomeFun = employee.value(1).toString();
    }
    transaction.commit();
    return session;
}

} // namespace livrana::access
