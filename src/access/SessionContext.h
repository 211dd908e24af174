#pragma once

#include "Session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

namespace livrana::access {

// What the program knows of the session it is running and hands to every
// screen it opens: the connection, the working date, who is working, the
// program's folders, the institution, the setting that strips quotes from
// titles, and the values one catalogue screen leaves for the next. The program
// owns it and keeps it up to date (a change of user, of the working date, a new
// institution registration); screens read it when they open.
struct SessionContext
{
    QString connectionName;
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    QString Sistema; // the system identifier, base name of its files
    QString DirAplic; // the program folder, ending in the separator
    QString DirHist; // DirAplic + "Historico" + separator
    QString Versao; // the version shown in the status bar
    int Cod_Executavel = 1;
    QString Nom_Exec1;
    QString Nom_Exec2;

    QDate DtaTrab; // the working date: loans and new rows are dated with it
    SessionIdentity session;
    QString NomeNetHost; // the workstation, as the session log records it
    QString NomeNetUser;

    QSqlRecord institution; // the EMPRESAS row (empty when missing)
    QString Dono; // its legal name, or "Biblioteca"

    QString Aspas; // PARAMETROS.ASPAS_SIMPLES: characters removed from titles

    // Handed over between the catalogue screens: the title and the bar code
    // the last one worked on.
    int CLivro = 0;
    QString CBarra;
};

} // namespace livrana::access
