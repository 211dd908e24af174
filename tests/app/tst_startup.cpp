/*
 * Tests the start-up path: finding the program folder from the executable path, picking the config
 * search folders from the environment, finding the first ini file that exists, decoding and
 * cutting its fixed-position lines, and runStartup, which ties these steps together. runStartup
 * creates the history folder, opens the named database connection and reports any failure through
 * the message service. Each test builds its own temporary folders, so tests share no files. The
 * one shared piece of state is the named connection, which cleanup closes after every test
 * function.
 */
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "app/Startup.h"
#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using namespace livrana::app;
using namespace livrana::db;

namespace {
// Name given to runStartup and checked with db::isOpen. Every test uses this same name, so cleanup
// can close the connection by it.
const QString kConnection = u"startup-test"_s;

// On an open failure, QVERIFY records the failure and returns from this helper. The file is closed
// when `file` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Four search folders, as the program has them.
struct Folders
{
    QTemporaryDir root;
    QStringList list;
    // The four folders sit side by side under one temporary root that is deleted with the struct.
    // Each entry in list ends with '/', so a file name can be appended directly, e.g. root/etc/ +
    // name.
    Folders()
    {
        for (const char *name : {"aplic", "usuario", "zelora", "etc"}) {
            QDir(root.path()).mkdir(QString::fromLatin1(name));
            list << root.path() + u'/' + QString::fromLatin1(name) + u'/';
        }
    }
};
} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so the next runStartup starts with the connection closed. The
    // "already open" message in connectsWithAGoodConfiguration only appears on its own second run
    // because of this.
    void cleanup() { db::closeConnection(kConnection); }

    // The expected folder keeps its trailing separator. A Win32/Debug tail is dropped only when
    // its letters match exactly, as the lower-case row shows. A bare name with no separator gives
    // an empty folder.
    void applicationDir_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows") << u"D:\\Apps\\Livrana.exe"_s << u"\\"_s << u"D:\\Apps\\"_s;
        QTest::newRow("windows debug build")
            << u"C:\\Src\\Win32\\Debug\\Livrana.exe"_s << u"\\"_s << u"C:\\Src\\"_s;
        QTest::newRow("case matters")
            << u"C:\\Src\\win32\\debug\\Livrana.exe"_s << u"\\"_s << u"C:\\Src\\win32\\debug\\"_s;
        QTest::newRow("linux") << u"/opt/livrana/bin/livrana"_s << u"/"_s << u"/opt/livrana/bin/"_s;
        QTest::newRow("linux debug build")
            << u"/home/ana/src/Win32/Debug/livrana"_s << u"/"_s << u"/home/ana/src/"_s;
        QTest::newRow("no folder") << u"livrana"_s << u"/"_s << QString();
    }
    void applicationDir()
    {
        QFETCH(QString, executable);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // separator.at(0) turns the one-character column into the QChar the function takes. The
        // history check does not depend on the row: it appends Historico/ to whatever folder it is
        // given.
        QCOMPARE(applicationDirFromExecutable(executable, separator.at(0)), expected);
        QCOMPARE(historyDirFor(u"/opt/x/"_s), u"/opt/x/Historico/"_s);
    }

    void dirAplicFromLivranaHome()
    {
        // LIVRANA_HOME decides the program folder, and the result gets a trailing '/' that the
        // variable itself lacks.
        qputenv("LIVRANA_HOME", "/srv/livrana");
        QCOMPARE(currentDirAplic(), u"/srv/livrana/"_s);
        QCOMPARE(configSearchFolders(u"/srv/livrana/"_s).first(), u"/srv/livrana/"_s);
        qputenv("XDG_CONFIG_HOME", "/cfg");
        // With XDG_CONFIG_HOME set, the search order is: the given program folder, zelora under
        // the config home, zelora under /etc, then /etc itself.
        QCOMPARE(configSearchFolders(u"/a/"_s),
            (QStringList {u"/a/"_s, u"/cfg/zelora/"_s, u"/etc/zelora/"_s, u"/etc/"_s}));
        qunsetenv("LIVRANA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }

    void searchOrderFirstFoundWins()
    {
        Folders folders;
        const QString name = u"Livrana.ini"_s;
        // With the file in no folder, foundPath is empty and lastTried is the path in the last
        // (etc) folder. That path is the one the missing-file start-up message quotes.
        QCOMPARE(findConfigFile(folders.list, name).foundPath, QString());
        QCOMPARE(findConfigFile(folders.list, name).lastTried, folders.list.at(3) + name);

        // Files are added from the last folder towards the first. Each new copy in an earlier
        // folder takes over, which shows the search stops at the first folder, in list order, that
        // has the file.
        writeFile(folders.list.at(3) + name, "x");
        QCOMPARE(findConfigFile(folders.list, name).foundPath, folders.list.at(3) + name);
        writeFile(folders.list.at(1) + name, "x");
        QCOMPARE(findConfigFile(folders.list, name).foundPath, folders.list.at(1) + name);
        writeFile(folders.list.at(0) + name, "x");
        QCOMPARE(findConfigFile(folders.list, name).foundPath, folders.list.at(0) + name);
    }

    // Lines split on CRLF, LF or a lone CR. An empty line between two breaks is kept, and a
    // trailing break adds no empty line. The BOM rows and the single-byte row without a BOM all
    // come out as the accented text, and empty input gives no lines at all.
    void readingLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\nc\r\n")
                              << QStringList {u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("lf, empty line kept")
            << QByteArray("a\n\nc") << QStringList {u"a"_s, QString(), u"c"_s};
        QTest::newRow("cr") << QByteArray("a\rb") << QStringList {u"a"_s, u"b"_s};
        QTest::newRow("utf-8 bom")
            << QByteArray("\xEF\xBB\xBFS\xC3\xA3o\n") << QStringList {u"São"_s};
        QTest::newRow("utf-16 bom") << QByteArray("\xFF\xFEO\0i\0\n\0", 8) << QStringList {u"Oi"_s};
        QTest::newRow("single-byte") << QByteArray("S\xE3o Jos\xE9") << QStringList {u"São José"_s};
        QTest::newRow("empty") << QByteArray() << QStringList();
    }
    void readingLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(readConfigLines(bytes), lines);
    }

    // fixedField skips everything before the 1-based column, takes at most 50 characters, then
    // trims blanks and control characters from both ends. For the "cut then trimmed" row: column 5
    // starts right after SRV=, and the 50 characters cover the 48 x's plus the two blanks. That
    // cuts off yz, and trimming the blanks leaves 48 x's.
    void fixedPositions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server") << u"SRV=servidor"_s << 5 << u"servidor"_s;
        QTest::newRow("label not looked at") << u"XXXXbiblio.local"_s << 5 << u"biblio.local"_s;
        QTest::newRow("short line 2") << u"SRV"_s << 5 << QString();
        QTest::newRow("folder with blanks")
            << u"DIRETORIO=C:\\Dados\\   "_s << 11 << u"C:\\Dados\\"_s;
        QTest::newRow("blanks and controls trimmed")
            << u"DIRETORIO= \t/dados/\x01 "_s << 11 << u"/dados/"_s;
        QTest::newRow("at most 50")
            << u"DIRETORIO="_s + QString(50, u'a') + u"bcd"_s << 11 << QString(50, u'a');
        QTest::newRow("cut then trimmed")
            << u"SRV="_s + QString(48, u'x') + u"  yz"_s << 5 << QString(48, u'x');
    }
    void fixedPositions()
    {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, expected);
        QCOMPARE(fixedField(line, column), expected);
    }

    // Round trip: configFileText writes bytes that readConfigLines and parseConfig read back as
    // the same server and folder. The database path is the folder with the file name appended and
    // no separator added.
    void writtenConfigReadsBack()
    {
        const QStringList lines = readConfigLines(configFileText(u"srv"_s, u"/var/lib/livrana/"_s));
        QString error;
        const auto values = parseConfig(lines, u"x"_s, &error);
        QVERIFY(values);
        QCOMPARE(values->server, u"srv"_s);
        QCOMPARE(values->folder, u"/var/lib/livrana/"_s);
        QCOMPARE(databasePathFor(values->folder), u"/var/lib/livrana/Livrana.gdb"_s);
    }

    void credentialsFromTheEnvironment()
    {
        // With ISC_USER and ISC_PASSWORD unset, targetFor uses built-in credentials. Once they are
        // set, both values come from the environment.
        QCOMPARE(db::targetFor(u"s"_s, u"p"_s).user, u"SYSDBA"_s);
        QCOMPARE(db::targetFor(u"s"_s, u"p"_s).password, u"lanternox"_s);
        qputenv("ISC_USER", "BIBLIO");
        qputenv("ISC_PASSWORD", "segredo");
        QCOMPARE(db::targetFor(u"s"_s, u"p"_s).user, u"BIBLIO"_s);
        QCOMPARE(db::targetFor(u"s"_s, u"p"_s).password, u"segredo"_s);
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
    }

    void connectsWithAGoodConfiguration()
    {
        // The ini goes only into the third search folder, so a good start shows the search
        // reaching past the empty first and second folders.
        test::TestDatabase database(u"template-copy"_s);
        Folders folders;
        writeFile(
            folders.list.at(2) + u"Livrana.ini"_s, configFileText(QString(), database.folder()));
        test::RecordingMessageService messages;
        const StartupState state
            = runStartup(folders.list.at(0), folders.list, messages, kConnection);
        // A good start shows no message. The history folder is created under the program folder,
        // not under the folder that holds the ini.
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(state.connected);
        QVERIFY(db::isOpen(kConnection));
        QCOMPARE(state.sistema, u"Livrana"_s);
        QCOMPARE(state.databasePath, database.path());
        QCOMPARE(state.configPath, folders.list.at(2) + u"Livrana.ini"_s);
        QCOMPARE(state.dirHist, folders.list.at(0) + u"Historico/"_s);
        QVERIFY(QFileInfo(state.dirHist).isDir());

        // A second creation step finds the connection open, says so, and connects again.
        const StartupState again
            = runStartup(folders.list.at(0), folders.list, messages, kConnection);
        // The recording service keeps its entries across both runs, so the only text comes from
        // the second run, which found the connection still open. That message is Information, not
        // Error, and the second start still connects.
        QCOMPARE(messages.texts(),
            QStringList {u"Atenção !!!!\nComunicação com Banco de Dados Aberta."_s});
        QCOMPARE(messages.entries().first().kind, MessageService::Kind::Information);
        QVERIFY(again.connected);
    }

    // Each row only names a situation. The test body builds the matching files and expected text,
    // and every situation must end with exactly one Error and no open connection.
    void failuresEndInTheirMessage_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no file anywhere") << u"missing"_s;
        QTest::newRow("two lines") << u"short"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("binary file") << u"binary"_s;
        QTest::newRow("folder without separator") << u"nosep"_s;
        QTest::newRow("folder does not exist") << u"nofolder"_s;
        QTest::newRow("server does not resolve") << u"badserver"_s;
        QTest::newRow("file is not a database") << u"notdb"_s;
    }
    void failuresEndInTheirMessage()
    {
        QFETCH(QString, situation);
        test::TestDatabase database(u"template-copy"_s);
        Folders folders;
        const QString ini = folders.list.at(0) + u"Livrana.ini"_s;
        QString expected;
        QString folder = database.folder();
        if (situation == u"missing"_s) {
            // With no ini in any folder, the message names the last path tried, in the etc folder.
            expected = u"Não Existe o Arquivo "_s + folders.list.at(3) + u"Livrana.ini !!!"_s;
        } else if (situation == u"short"_s) {
            // A section header plus an empty server line gives two lines, short of the three the
            // parser needs. The message reports the count it found.
            writeFile(ini, "[Livrana]\nSRV=\n");
            expected = u"Arquivo de configuração "_s + ini
                + u" incompleto: tem 2 linha(s), são necessárias ao menos 3 (a 2ª com o servidor e a 3ª com a pasta do banco de dados)."_s;
        } else if (situation == u"empty"_s) {
            writeFile(ini, QByteArray());
            expected = u"Arquivo de configuração "_s + ini
                + u" incompleto: tem 0 linha(s), são necessárias ao menos 3 (a 2ª com o servidor e a 3ª com a pasta do banco de dados)."_s;
        } else if (situation == u"binary"_s) {
            // The fixed seed makes the noise the same on every run. LF bytes are turned into NUL
            // so the only LF breaks are the ones added between the blocks. The expected text is
            // left as '*', which skips the text check, so only the single Error is verified.
            QByteArray noise(4096, '\0');
            QRandomGenerator generator(42);
            for (char &c : noise)
                c = char(generator.bounded(256));
            noise.replace('\n', '\0');
            writeFile(ini, noise + "\n\n" + noise + "\n" + noise);
            expected = u"*"_s;
        } else if (situation == u"nosep"_s) {
            // Without the trailing separator, the file name runs straight into the folder name and
            // the connect fails. The message shows the path as built, with the extension in
            // capitals, unlike databasePathFor.
            folder.chop(1);
            writeFile(ini, configFileText(QString(), folder));
            expected = u"Não conectou em "_s + folder + u"Livrana.GDB"_s;
        } else if (situation == u"nofolder"_s) {
            folder = folders.root.path() + u"/nao-existe/"_s;
            writeFile(ini, configFileText(QString(), folder));
            expected = u"Não conectou em "_s + folder + u"Livrana.GDB"_s;
        } else if (situation == u"badserver"_s) {
            // A name under the reserved .invalid domain never resolves, so the connect fails at
            // name lookup.
            writeFile(ini, configFileText(u"servidor.invalid"_s, folder));
            expected = u"Não conectou em "_s + folder + u"Livrana.GDB"_s;
        } else if (situation == u"notdb"_s) {
            // A 20000-byte file of 'x' stands where the database should be. The file exists, but
            // it cannot be opened as a database.
            folder = folders.list.at(1);
            writeFile(folder + u"Livrana.gdb"_s, QByteArray(20000, 'x'));
            writeFile(ini, configFileText(QString(), folder));
            expected = u"Não conectou em "_s + folder + u"Livrana.GDB"_s;
        }

        test::RecordingMessageService messages;
        const StartupState state
            = runStartup(folders.list.at(0), folders.list, messages, kConnection);
        // Whatever the cause, the connection stays closed and exactly one Error message is
        // recorded.
        QVERIFY(!state.connected);
        QVERIFY(!db::isOpen(kConnection));
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, MessageService::Kind::Error);
        if (expected != u"*"_s)
            QCOMPARE(messages.lastText(), expected);
        // Whatever failed, the directories were set up first.
        QVERIFY(QFileInfo(folders.list.at(0) + u"Historico"_s).isDir());
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
