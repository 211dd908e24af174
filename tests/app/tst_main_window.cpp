#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "app/Startup.h"
#include "app/TFPrincipal.h"
#include "db/Connection.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {
// A program folder of its own (LIVRANA_HOME) and no user configuration.
struct ProgramFolder
{
    QTemporaryDir home;
    QTemporaryDir config;
    ProgramFolder()
    {
        qputenv("LIVRANA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    ~ProgramFolder()
    {
        qunsetenv("LIVRANA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        db::closeConnection(QString::fromLatin1(db::kMainConnection));
    }
    void writeConfig(const QString &databaseFolder)
    {
        QFile file(home.path() + u"/Livrana.ini"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(app::configFileText(QString(), databaseFolder));
    }
};
} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheConnectionAndShowsTheInstitution()
    {
        test::TestDatabase database(u"template-copy"_s);
        ProgramFolder folder;
        folder.writeConfig(database.folder());
        test::RecordingMessageService messages;

        app::TFPrincipal window;
        QVERIFY(window.isConnected());
        QCOMPARE(window.Sistema, u"Livrana"_s);
        QCOMPARE(window.DirAplic, folder.home.path() + u'/');
        QCOMPARE(window.DirHist, folder.home.path() + u"/Historico/"_s);
        QVERIFY(window.FDConnection().isOpen());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"Sistema de Admin.de Bilbioteca-Zelora (Biblioteca Zelora)"_s);
        QCOMPARE(messages.texts(), QStringList());
    }

    void withoutConnectionTheShowStepEndsTheProgram()
    {
        ProgramFolder folder;
        test::RecordingMessageService messages;
        app::TFPrincipal window;
        QVERIFY(!window.isConnected());
        QCOMPARE(messages.texts(),
                 QStringList{u"Não Existe o Arquivo /etc/Livrana.ini !!!"_s});
        QVERIFY(!window.FormShow());

        // Shown anyway, it asks the event loop to end the program.
        bool quitRequested = false;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quitRequested = true; });
        QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(99); });
        window.show();
        const int code = QCoreApplication::exec();
        QVERIFY(quitRequested);
        QCOMPARE(code, 0);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
