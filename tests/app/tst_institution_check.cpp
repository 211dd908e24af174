/*
 * Tests the main window's institution check, which runs before certain menu entries open their
 * screens. The window looks at the EMPRESAS row and may open the institution registration first,
 * depending on whether the row is missing, complete or still the sample, on the operator name, and
 * on the answer to a question. Each case builds an Installation whose configuration points at a
 * fresh database, then constructs the window and replaces the entry's screen opener with a
 * recorder. The recorded order of registration and screen events is then compared with the
 * expected one.
 */
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "app/BackgroundView.h"
#include "app/TFPrincipal.h"
#include "db/Configuration.h"
#include "db/Connection.h"
#include "registers/InstitutionFixture.h"

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using namespace livrana::test;

namespace {
using Kind = MessageService::Kind;

// A program folder (LIVRANA_HOME) whose configuration points at a fresh database.
struct Installation
{
    test::TestDatabase database {u"checks"_s};
    QTemporaryDir home;
    QTemporaryDir config;
    test::RecordingMessageService messages;

    Installation()
    {
        // The environment is set before any window is built, because the window reads the
        // configuration when it is constructed.
        qputenv("LIVRANA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Written with configFileText so that the main window connects to this fixture's database.
        writeFile(home, u"Livrana.ini"_s, db::configFileText(QString(), database.folder()));
    }
    ~Installation()
    {
        // Pending events run first, so anything the window queued still finds the environment and
        // the connection in place.
        QCoreApplication::processEvents();
        qunsetenv("LIVRANA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        // Closing the named main connection lets the next case's window open a new one against its
        // own database.
        db::closeConnection(QString::fromLatin1(db::kMainConnection));
    }
    QSqlDatabase db() const { return database.db(); }
};
} // namespace

// The main window's institution check before the screens that need it, and
// the registration opened from its menu.
class TstInstitutionCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The five entries listed first need the institution: with no EMPRESAS row, each opens the
    // registration before its screen. A complete row opens the screen directly. A sample row
    // raises a question unless the operator has the exempt name. A true answer then sends the
    // operator to the registration first, and a false answer keeps the sample. The authors entry
    // is never checked.
    void checkBeforeTheScreensThatNeedIt_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("row"); // missing, complete, sample
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("events");
        const QStringList registrationFirst = {u"registration:"_s, u"screen"_s};
        for (const char *entry :
            {"Funcionrios1", "Leitores1", "Livros1", "PesqLivros1", "Emprestimos1"})
            QTest::addRow("%s without institution", entry) << QString::fromLatin1(
                entry) << u"missing"_s << u"Ana"_s << false << registrationFirst;
        QTest::newRow("complete") << u"Leitores1"_s << u"complete"_s << u"Ana"_s << false
                                  << QStringList {u"screen"_s};
        QTest::newRow("sample kept by Zelora")
            << u"Livros1"_s << u"sample"_s << u"Zelora"_s << true << QStringList {u"screen"_s};
        QTest::newRow("sample kept")
            << u"Emprestimos1"_s << u"sample"_s << u"Ana"_s << false << QStringList {u"screen"_s};
        QTest::newRow("sample cleared")
            << u"Funcionrios1"_s << u"sample"_s << u"Ana"_s << true << registrationFirst;
        QTest::newRow("no check for authors")
            << u"Autores1"_s << u"missing"_s << u"Ana"_s << false << QStringList {u"screen"_s};
    }
    void checkBeforeTheScreensThatNeedIt()
    {
        QFETCH(QString, entry);
        QFETCH(QString, row);
        QFETCH(QString, operatorName);
        QFETCH(bool, answer);
        QFETCH(QStringList, events);
        Installation installation;
        // The sample case changes nothing, so the row the database starts with is the sample one.
        if (row == u"missing"_s)
            exec(installation.db(), u"delete from EMPRESAS"_s);
        else if (row == u"complete"_s)
            setColumns(installation.db(), completeValues());
        app::TFPrincipal window;
        QVERIFY(window.isConnected());
        // Set after construction and before the trigger, so the check sees this operator.
        window.context().session.VNomeDoOperador = operatorName;
        // Queues the reply to the one question that a sample row may raise.
        installation.messages.answer({answer});
        QStringList seen;
        // Replaces the real screen with a recorder, so the order of registration and screen shows
        // up in seen.
        window.setScreenOpener(entry, [&seen] { seen << u"screen"_s; });
        RegistrationWatcher watcher(&seen);

        window.menuAction(entry)->trigger();
        QCOMPARE(seen, events);
        // A question is expected only for the sample row with a non-exempt operator; for missing
        // and complete rows the window decides without asking.
        const bool asked = row == u"sample"_s && operatorName != u"Zelora"_s;
        QCOMPARE(!installation.messages.entries().isEmpty()
                && installation.messages.entries().first().kind == Kind::Question,
            asked);
    }

    // This entry has no screen of its own, so after the registration the window only shows the
    // not-available message.
    void entryWithoutScreenAfterTheRegistration()
    {
        Installation installation;
        exec(installation.db(), u"delete from EMPRESAS"_s);
        app::TFPrincipal window;
        QStringList seen;
        RegistrationWatcher watcher(&seen);
        window.menuAction(u"PesqLivros1"_s)->trigger();
        QCOMPARE(seen, QStringList {u"registration:"_s});
        QCOMPARE(installation.messages.texts(),
            QStringList {u"Esta opção ainda não está disponível nesta versão."_s});
    }

    // Picks a JPEG through an injected file chooser in the registration screen and confirms. The
    // main window must then show the new 64×48 background at once and cache its exact bytes in the
    // history folder.
    void registrationFromTheMenuShowsTheNewBackground()
    {
        Installation installation;
        writeFile(installation.home, u"Bancos.INI"_s, "");
        QTemporaryDir files;
        const QByteArray jpeg = pictureBytes("JPEG", QSize(64, 48));
        const QString jpegFile = writeFile(files, u"fundo.jpg"_s, jpeg);
        app::TFPrincipal window;
        // Guards the last checks: the picture shown before the registration must differ in size
        // from the chosen one.
        QVERIFY(window.ImgFrente->picture().size() != QSize(64, 48));
        QStringList seen;
        RegistrationWatcher watcher(&seen, [&](TFCadEmpresa *screen) {
            screen->setFileChooser([&](QWidget *, const QString &) { return jpegFile; });
            screen->IFundoClick();
            screen->BConf->click();
        });

        window.menuAction(u"MnPBBag011001"_s)->trigger();
        QCOMPARE(seen, QStringList {u"registration:Biblioteca Zelora"_s});
        QCOMPARE(installation.messages.texts(), QStringList {u"Gravado com sucesso!!!"_s});
        QCOMPARE(window.ImgFrente->picture().size(), QSize(64, 48));
        QFile cached(window.context().DirHist + u"ImgFrente.jpg"_s);
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), jpeg);
    }
};

QTEST_MAIN(TstInstitutionCheck)
#include "tst_institution_check.moc"
