#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/Problem.h"

namespace livrana::db {

// The system identifier: base name of the configuration and database files.
inline constexpr auto kSistema = "Livrana";

// The folder of an executable, ending in the separator; a folder
// <sep>Win32<sep>Debug below a project folder gives the project folder.
QString applicationDirFromExecutable(const QString &executablePath, QChar separator);

// DirAplic of this run: LIVRANA_HOME when set, otherwise the running
// executable's folder; always ending in the platform separator.
QString currentDirAplic();

// DirAplic + "Historico" + separator.
QString historyDirFor(const QString &dirAplic);

// The folders searched for the configuration file, in order: DirAplic, the
// user's configuration folder, then the system-wide ones.
QStringList configSearchFolders(const QString &dirAplic);

// The first folder holding the file wins. lastTried is the path tried last,
// which names the file in the "not found" message.
struct ConfigSearch
{
    QString foundPath;
    QString lastTried;
};
ConfigSearch findConfigFile(const QStringList &folders, const QString &fileName);

// The file's text as lines: a byte-order mark decides the encoding, otherwise
// UTF-8 when the bytes are valid UTF-8 and Latin-1 when they are not. CR, LF
// and CR LF end a line; a final line break adds no empty line.
QStringList readConfigLines(const QByteArray &bytes);

// At most `width` characters from 1-based column `firstColumn`, with blanks and
// control characters trimmed at both ends.
QString fixedField(const QString &line, int firstColumn, int width = 50);

struct ConfigValues
{
    QString server; // line 2, from column 5
    QString folder; // line 3, from column 11
};
// Reads lines 2 and 3; nullopt with a message when the file has fewer than
// three lines.
std::optional<ConfigValues> parseConfig(
    const QStringList &lines, const QString &path, QString *error);

// The configuration file's text for a server and a database folder, with the
// values at the columns the program reads.
QByteArray configFileText(const QString &server, const QString &folder);

// Folder exactly as read + "Livrana.gdb" (no separator is added).
QString databasePathFor(const QString &folder);
QString connectFailureMessage(const QString &folder);
QString missingConfigMessage(const QString &lastTried);

// What the creation step of the main window leaves behind.
struct StartupState
{
    QString sistema;
    QString dirAplic;
    QString dirHist;
    QString configPath;
    QString server;
    QString databaseFolder;
    QString databasePath;
    bool connected = false;
    QList<Problem> notices;
};

// The creation step: directories, configuration file, connection. Every
// failure is told in `notices`, in the order it happened, and leaves the
// connection closed; the program shows them.
StartupState connectAtStartup(
    const QString &dirAplic, const QStringList &configFolders, const QString &connectionName);

} // namespace livrana::db
