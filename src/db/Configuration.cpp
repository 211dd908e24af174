#include "Configuration.h"

#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaSteps.h"
#include "db/Text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {
QString withSeparator(const QString &folder)
{
    const QChar separator = QDir::separator();
    // The separator is added only when missing, so "C:\App" and "C:\App\" both give "C:\App\".
    return folder.endsWith(separator) ? folder : folder + separator;
}

QString configFileName()
{
    return QString::fromLatin1(kSistema) + u".ini"_s;
}
} // namespace

QString applicationDirFromExecutable(const QString &executablePath, QChar separator)
{
    QString dir = executablePath;
    // Chops back to the last separator and keeps it: "/opt/l/bin/livrana" gives "/opt/l/bin/". A
    // path with no separator becomes empty.
    while (!dir.isEmpty() && dir.back() != separator)
        dir.chop(1);
    const QString debugFolder = QString(separator) + u"Win32"_s + separator + u"Debug"_s;
    // For "C:\P\Win32\Debug\" the match starts at index 4, the separator before Win32, and
    // truncate(5) leaves "C:\P\".
    const qsizetype at = dir.indexOf(debugFolder);
    if (at >= 0)
        dir.truncate(at + 1);
    return dir;
}

QString currentDirAplic()
{
    const QString home = qEnvironmentVariable("LIVRANA_HOME");
    // The variable is converted to native separators first, so a forward-slash value still ends in
    // the platform separator.
    if (!home.isEmpty())
        return withSeparator(QDir::toNativeSeparators(home));
    return applicationDirFromExecutable(
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()), QDir::separator());
}

QString historyDirFor(const QString &dirAplic)
{
    return dirAplic + u"Historico"_s + QDir::separator();
}

QStringList configSearchFolders(const QString &dirAplic)
{
#ifdef Q_OS_WIN
    return {dirAplic, u"C:\\Zelora\\"_s, u"C:\\"_s, u"C:\\Windows\\"_s};
#else
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
    if (configHome.isEmpty())
        configHome = QDir::homePath() + u"/.config"_s;
    return {dirAplic, withSeparator(configHome) + u"zelora/"_s, u"/etc/zelora/"_s, u"/etc/"_s};
#endif
}

ConfigSearch findConfigFile(const QStringList &folders, const QString &fileName)
{
    ConfigSearch search;
    for (const QString &folder : folders) {
        // lastTried is set before each test, so when nothing is found it names the last folder's
        // candidate. An empty folder list leaves both paths empty.
        search.lastTried = folder + fileName;
        if (QFileInfo(search.lastTried).isFile()) {
            search.foundPath = search.lastTried;
            break;
        }
    }
    return search;
}

QStringList readConfigLines(const QByteArray &bytes)
{
    QString text;
    // The three-byte UTF-8 mark is skipped; the two-byte marks select the UTF-16 byte order and
    // are skipped too.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        text = decoder.decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        text = decoder.decode(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // One invalid sequence anywhere makes the whole file Latin-1, which maps each byte to one
        // character and cannot fail.
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);
    }

    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            // CR LF ends one line, not two: "a\r\nb" gives "a", "b", while "a\r\rb" gives "a", "",
            // "b".
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    // Text after the last line break is kept; a break at the very end adds nothing.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QString fixedField(const QString &line, int firstColumn, int width)
{
    // The 1-based column becomes a 0-based index: column 5 of "SRV=host" starts at index 4, just
    // after "SRV=".
    return db::trimBlanksAndControls(line.mid(firstColumn - 1, width));
}

std::optional<ConfigValues> parseConfig(
    const QStringList &lines, const QString &path, QString *error)
{
    // The first line (the section header) is not read, but it is still counted toward the three.
    if (lines.size() < 3) {
        *error
            = u"Arquivo de configuração %1 incompleto: tem %2 linha(s), são necessárias ao menos 3 "
              u"(a 2ª com o servidor e a 3ª com a pasta do banco de dados)."_s.arg(path)
                  .arg(lines.size());
        return std::nullopt;
    }
    return ConfigValues {fixedField(lines.at(1), 5), fixedField(lines.at(2), 11)};
}

QByteArray configFileText(const QString &server, const QString &folder)
{
    // "SRV=" is 4 characters and "DIRETORIO=" is 10, so the values start at columns 5 and 11,
    // where parseConfig reads them. On reading, a value is cut to 50 characters.
    return (u"[Livrana]\n"_s + u"SRV="_s + server + u"\n"_s + u"DIRETORIO="_s + folder + u"\n"_s)
        .toUtf8();
}

QString databasePathFor(const QString &folder)
{
    return folder + QString::fromLatin1(db::kDatabaseFileName);
}

QString connectFailureMessage(const QString &folder)
{
    return u"Não conectou em "_s + folder + QString::fromLatin1(kSistema) + u".GDB"_s;
}

QString missingConfigMessage(const QString &lastTried)
{
    return u"Não Existe o Arquivo "_s + lastTried + u" !!!"_s;
}

StartupState connectAtStartup(
    const QString &dirAplic, const QStringList &configFolders, const QString &connectionName)
{
    StartupState state;
    // The notice is given when a connection is already open, but the connection is closed either
    // way, so startup always begins without one.
    if (db::isOpen(connectionName))
        state.notices.push_back(
            Problem::information(u"Atenção !!!!\nComunicação com Banco de Dados Aberta."_s));
    db::closeConnection(connectionName);

    state.sistema = QString::fromLatin1(kSistema);
    state.dirAplic = dirAplic;
    state.dirHist = historyDirFor(dirAplic);
    // The history folder is made only when missing; mkdir creates a single level below dirAplic.
    if (!QFileInfo(state.dirHist).isDir())
        QDir().mkdir(state.dirHist);

    const ConfigSearch search = findConfigFile(configFolders, configFileName());
    if (search.foundPath.isEmpty()) {
        // The message names the last path tried, i.e. the candidate in the last folder.
        state.notices.push_back(Problem::error(missingConfigMessage(search.lastTried)));
        return state;
    }
    state.configPath = search.foundPath;

    QFile file(search.foundPath);
    if (!file.open(QIODevice::ReadOnly)) {
        state.notices.push_back(Problem::error(
            u"Não foi possível ler o arquivo %1: %2"_s.arg(search.foundPath, file.errorString())));
        return state;
    }
    QString error;
    const auto values = parseConfig(readConfigLines(file.readAll()), search.foundPath, &error);
    if (!values) {
        state.notices.push_back(Problem::error(error));
        return state;
    }
    state.server = values->server;
    state.databaseFolder = values->folder;
    state.databasePath = databasePathFor(values->folder);

    // A control character inside the path would cut it short in the client
    // library and could open another file: such a path is refused as is.
    const auto hasControl = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 32; });
    };
    // The server is checked too, since it travels to the client library with the path.
    const bool usable = !hasControl(state.databasePath) && !hasControl(state.server);
    if (!usable
        || !db::openConnection(connectionName, db::targetFor(state.server, state.databasePath))) {
        state.notices.push_back(Problem::error(connectFailureMessage(state.databaseFolder)));
        return state;
    }
    state.connected = true;
    // A database created by an earlier version gets the steps it misses. Without
    // the right to change the schema (on a server) it is used as it is: the
    // lists then search through the database on every keystroke. A database
    // made by a newer program is used too, after saying so.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // A failed upgrade is only logged; the connection stays open and connected remains true. Only
    // a newer database produces a notice.
    const SchemaUpgrade upgrade = upgradeSchema(db);
    if (upgrade.outcome == SchemaUpgrade::Outcome::Newer)
        state.notices.push_back(Problem::warning(upgrade.message));
    else if (upgrade.outcome == SchemaUpgrade::Outcome::Failed)
        qWarning().noquote() << upgrade.message;
    // This runs after the upgrade whatever its outcome.
    pruneChangeLog(db);
    return state;
}

} // namespace livrana::db
