#pragma once

#include <QString>

namespace livrana::access {

// Who is working: valid from a login to the next change of user, never stored.
struct SessionIdentity
{
    int CodigoDoUsuario = 1;
    QString VNomeDoOperador;
    int Perfil = 0;
    bool Master = true;
    int CodFun = 0; // the employee linked to the user; 1 when none
    QString NomeFun; // that employee's name; "Não Cadastrado" when none
};

// "USUARIO: 012 Rui": user codes are shown with at least three digits.
QString userStatusText(const SessionIdentity &session);

} // namespace livrana::access
