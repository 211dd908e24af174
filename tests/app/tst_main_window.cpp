/*
 * Exercises the main window end to end against a fresh database. It covers login on first run and
 * with access control off, the session user and its linked employee, entry and exit rows in
 * ZEL_LOG, and abandoned logins. It also covers the stored background and logo pictures, menu
 * captions and the screens they open, toolbar hints, and start-up without a configuration.
 * Installation points the program folder and user configuration at temporary directories and
 * writes a configuration for its database. loginAs queues the credentials to type when the modal
 * login screen appears, so it is called before the step that opens that screen.
 */
#include "Fixtures.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "access/Login.h"
#include "app/BackgroundView.h"
#include "app/Startup.h"
#include "app/TFPrincipal.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/InputBlocker.h"
#include "screens/access/TFZEL_Acesso.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using app::TFPrincipal;

namespace {
// A program folder of its own (LIVRANA_HOME) with a configuration that points
// at a fresh database, and no user configuration.
struct Installation
{
    test::TestDatabase database {u"checks"_s};
    QTemporaryDir home;
    QTemporaryDir config;
    test::RecordingMessageService messages;

    Installation()
    {
        qputenv("LIVRANA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QFile file(home.path() + u"/Livrana.ini"_s);
        file.open(QIODevice::WriteOnly);
        // The QFile closes when it goes out of scope at the end of the constructor, before any
        // window reads the file.
        file.write(db::configFileText(QString(), database.folder()));
    }
    ~Installation()
    {
        // Let a pending request to end the program pass before the next case.
        QCoreApplication::processEvents();
        // The blocker's state outlives a window, so it is released here to keep a block from
        // carrying into the next case.
        screens::InputBlocker::release();
        qunsetenv("LIVRANA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        db::closeConnection(QString::fromLatin1(db::kMainConnection));
    }
    QSqlDatabase db() const { return database.db(); }
    void exec(const QString &sql, const db::Binds &binds = {}) const
    {
        test::execute(db(), sql, binds);
    }
    void addUser(int code, const QString &name, const QString &login) const
    {
        // Each added user has its login as password, profile 2, and 'N' in PREVILEGIADO.
        test::insertRow(db(), u"ZEL_USUARIO"_s,
            {{u"COD_USUARIO"_s, code}, {u"NOME"_s, name}, {u"N_USUARIO"_s, login},
                {u"SENHA"_s, login}, {u"COD_PERFIL"_s, 2}, {u"PREVILEGIADO"_s, u"N"_s}});
    }
    // Rows come back in SEQUENCIA order as SITUACAO, user code and name, e.g. 'E 5 Ana' for the
    // entry that follows a login.
    QStringList logRows() const
    {
        db::Transaction t(db());
        QSqlQuery q = db::run(db(),
            u"select SITUACAO, COD_USUARIO, NOME, IP, NOMENETHOST, NOMENETUSER "
            u"from ZEL_LOG order by SEQUENCIA"_s);
        QStringList rows;
        while (q.next())
            rows << u"%1 %2 %3"_s.arg(
                q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }
    QString historyFile(const QString &name) const { return home.path() + u"/Historico/"_s + name; }
};

// Logs in with each pair in turn when the login screen shows.
void loginAs(const QString &user, const QString &password)
{
    // Fills in and confirms the login screen when it next shows as a modal dialog.
    test::whenModalShows<access::TFZEL_Acesso>([=](access::TFZEL_Acesso *login) {
        login->GUsu->setText(user);
        login->GSen->setText(password);
        login->BConf->click();
    });
}

// Builds a 40×30 solid blue picture encoded in memory in the given Qt image format, so it can be
// bound into a picture column.
QByteArray pictureBytes(const char *format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no users prepared, the first start shows a message with the login to use and signs in
    // as user 2, a master user paired with the placeholder employee 1.
    void firstRunLogsInAndShowsTheSession()
    {
        Installation installation;
        loginAs(u"qzu"_s, u"qzu"_s);
        TFPrincipal window;
        QVERIFY(window.isConnected());
        QCOMPARE(window.context().Sistema, u"Livrana"_s);
        QCOMPARE(window.context().DirAplic, installation.home.path() + u'/');
        QCOMPARE(window.context().DirHist, installation.home.path() + u"/Historico/"_s);
        window.show();

        QCOMPARE(installation.messages.texts(),
            QStringList {
                u"Primeira vez!!! Anote e preencha Usuário: [qzu] e a Senha: [qzu], pronto, pode começar!!!"_s});
        QVERIFY(!window.terminateRequested());
        QCOMPARE(window.context().session.CodigoDoUsuario, 2);
        QVERIFY(window.context().session.Master);
        QCOMPARE(window.context().session.CodFun, 1);
        QCOMPARE(window.context().session.NomeFun, u"Não Cadastrado"_s);
        QCOMPARE(
            window.windowTitle(), u"Sistema de Admin.de Bilbioteca-Zelora (Biblioteca Zelora)"_s);
        QCOMPARE(window.statusText(0), u"VERSÃO: 2.06 - 11/12/2018"_s);
        QCOMPARE(window.statusText(1), u"USUARIO: 002 Orlan Quesda"_s);
        QCOMPARE(window.statusText(2), u"Biblioteca Zelora"_s);
        // The database path is cut to its first 50 characters in the status bar.
        QCOMPARE(window.statusText(3), installation.database.path().left(50));
        QCOMPARE(window.statusText(4), u"***"_s);
        QCOMPARE(window.statusText(5), u"***"_s);
        QCOMPARE(window.context().Versao, u"2.06 - 11/12/2018"_s);
        QCOMPARE(window.context().DtaTrab, QDate::currentDate());
        QCOMPARE(window.GDtaTrab->date(), QDate::currentDate());
        QCOMPARE(window.context().Cod_Executavel, 1);
        QCOMPARE(window.context().Nom_Exec1, u"Livrana"_s);
        QVERIFY(!screens::InputBlocker::isBlocked());
        // The login writes exactly one entry row for the user.
        QCOMPARE(installation.logRows(), QStringList {u"E 2 Orlan Quesda"_s});

        // Editing the date field updates the shared context immediately.
        window.GDtaTrab->setDate(QDate::currentDate().addDays(-1));
        QCOMPARE(window.context().DtaTrab, QDate::currentDate().addDays(-1));
    }

    // CONTROLA_ACESSO 'N' turns the login off, so the session is user 1 with no message, and
    // ASPAS_SIMPLES is read into context().Aspas.
    void withoutLoginTheSessionIsUserOne()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.exec(
            u"update PARAMETROS set CONTROLA_ACESSO='N', ASPAS_SIMPLES='#' where NUMERO1=1"_s);
        TFPrincipal window;
        window.show();
        QCOMPARE(installation.messages.texts(), QStringList());
        QCOMPARE(window.statusText(1), u"USUARIO: 001 Zelora"_s);
        QCOMPARE(window.context().Aspas, u"#"_s);
        QVERIFY(!window.terminateRequested());
    }

    void linkedEmployeeBecomesTheSessionEmployee()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.addUser(12, u"Rui"_s, u"rui"_s);
        // The USUARIOFUNC row links user 12 to employee 15, so the session takes that employee's
        // number and name instead of the placeholder.
        installation.exec(u"insert into FUNCIONARIOS (MATRICULA, NOME) values (15, 'Carla')"_s);
        installation.exec(u"insert into USUARIOFUNC (COD_USUARIO, MATRICULA) values (12, 15)"_s);
        loginAs(u"rui"_s, u"rui"_s);
        TFPrincipal window;
        window.show();
        QCOMPARE(window.statusText(1), u"USUARIO: 012 Rui"_s);
        QCOMPARE(window.context().session.CodFun, 15);
        QCOMPARE(window.context().session.NomeFun, u"Carla"_s);
        QVERIFY(!window.context().session.Master);

        // Not privileged: the access-control entry does nothing at all.
        window.menuAction(u"ControledeUsurioseSenhas1"_s)->trigger();
        QCOMPARE(installation.messages.texts(), QStringList());
    }

    void entryForTheFirstUserExitForTheLast()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.addUser(5, u"Ana"_s, u"ana"_s);
        installation.addUser(6, u"Bia"_s, u"bia"_s);
        loginAs(u"ana"_s, u"ana"_s);
        TFPrincipal window;
        window.show();
        QCOMPARE(window.statusText(1), u"USUARIO: 005 Ana"_s);

        loginAs(u"bia"_s, u"bia"_s);
        // Switching users writes no new entry row. Closing writes the exit for the user signed in
        // at that moment, so the log holds the first user's entry and the last user's exit.
        window.TrocaUsuario();
        QCOMPARE(window.statusText(1), u"USUARIO: 006 Bia"_s);
        QVERIFY(!screens::InputBlocker::isBlocked());
        QCOMPARE(installation.logRows(), QStringList {u"E 5 Ana"_s});

        window.close();
        QCOMPARE(installation.logRows(), (QStringList {u"E 5 Ana"_s, u"S 6 Bia"_s}));
        // Every row of the run must share one IP, host and network-user combination, counted after
        // concatenation.
        db::Transaction t(installation.db());
        QSqlQuery q = db::run(installation.db(),
            u"select count(distinct IP || '/' || NOMENETHOST || '/' || NOMENETUSER) from ZEL_LOG"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void abandonedLoginEndsTheProgramWithoutLogRows_data()
    {
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("four failures") << false;
        QTest::newRow("exit button") << true;
    }
    // Four wrong passwords and the exit button both leave user 1 in the session, request the end
    // of the program and write no log row. SaidaAcesso tells the two cases apart.
    void abandonedLoginEndsTheProgramWithoutLogRows()
    {
        QFETCH(bool, exitButton);
        Installation installation;
        access::prepareUsers(installation.db());
        test::whenModalShows<access::TFZEL_Acesso>([=](access::TFZEL_Acesso *login) {
            if (exitButton) {
                login->BSai->click();
                return;
            }
            for (int i = 0; i < 4; ++i) {
                login->GUsu->setText(u"qzu"_s);
                login->GSen->setText(u"errada"_s);
                login->BConf->click();
            }
        });
        TFPrincipal window;
        window.show();
        QVERIFY(window.terminateRequested());
        QCOMPARE(window.SaidaAcesso, exitButton);
        QCOMPARE(window.context().session.CodigoDoUsuario, 1);
        window.close();
        QCOMPARE(installation.logRows(), QStringList());
    }

    // With a PNG background and a BMP logo, the background is refused with one message and is not
    // cached. The built-in picture stays, and start-up goes on to read the settings.
    void backgroundThatIsNotAJpeg()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.exec(
            u"update PARAMETROS set CONTROLA_ACESSO='N', ASPAS_SIMPLES='#' where NUMERO1=1"_s);
        installation.exec(u"update EMPRESAS set IMGFUNDO=:F, IMGLOGO=:L where COD_EMPRESA=1"_s,
            {{u"F"_s, pictureBytes("PNG")}, {u"L"_s, pictureBytes("BMP")}});
        TFPrincipal window;
        const QImage builtIn = window.ImgFrente->picture().toImage();
        window.show();
        QCOMPARE(installation.messages.texts(),
            QStringList {
                u"A imagem de fundo gravada no cadastro da empresa não é uma imagem JPEG válida e não será mostrada."_s});
        QVERIFY(!screens::InputBlocker::isBlocked());
        QVERIFY(window.isEnabled());
        QCOMPARE(window.ImgFrente->picture().toImage(), builtIn);
        QVERIFY(!QFile::exists(installation.historyFile(u"ImgFrente.jpg"_s)));
        // The settings are read all the same.
        QCOMPARE(window.context().Aspas, u"#"_s);
        QCOMPARE(
            window.windowTitle(), u"Sistema de Admin.de Bilbioteca-Zelora (Biblioteca Zelora)"_s);
    }

    // The JPEG background is cached with its exact bytes and the owner name comes from
    // RAZAO_SOCIAL. No logo file is written for this row.
    void storedPicturesAreShownAndCached()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.exec(u"update PARAMETROS set CONTROLA_ACESSO='N' where NUMERO1=1"_s);
        const QByteArray jpeg = pictureBytes("JPEG");
        installation.exec(
            u"update EMPRESAS set IMGFUNDO=:F, RAZAO_SOCIAL='Escola Modelo' where COD_EMPRESA=1"_s,
            {{u"F"_s, jpeg}});
        {
            TFPrincipal window;
            window.show();
            QCOMPARE(window.ImgFrente->picture().size(), QSize(40, 30));
            QCOMPARE(window.context().Dono, u"Escola Modelo"_s);
            QFile cached(installation.historyFile(u"ImgFrente.jpg"_s));
            QVERIFY(cached.open(QIODevice::ReadOnly));
            QCOMPARE(cached.readAll(), jpeg);
            QVERIFY(!QFile::exists(installation.historyFile(u"ImgLogo.jpg"_s)));
        }
        // Closing the main connection makes the second window reconnect and see the later updates.
        db::closeConnection(QString::fromLatin1(db::kMainConnection));

        const QByteArray logo = pictureBytes("BMP");
        installation.exec(
            u"update EMPRESAS set IMGLOGO=:L where COD_EMPRESA=1"_s, {{u"L"_s, logo}});
        // Deleting the EMPRESAS row drops the logo just stored, so no logo file appears and the
        // owner name falls back to a default.
        installation.exec(u"delete from EMPRESAS"_s);
        TFPrincipal window;
        window.show();
        QCOMPARE(window.context().Dono, u"Biblioteca"_s);
        QCOMPARE(window.statusText(2), u"Biblioteca"_s);
        QVERIFY(!QFile::exists(installation.historyFile(u"ImgLogo.jpg"_s)));
    }

    void logoIsCachedUnchanged()
    {
        Installation installation;
        access::prepareUsers(installation.db());
        installation.exec(u"update PARAMETROS set CONTROLA_ACESSO='N' where NUMERO1=1"_s);
        // The logo is cached unchanged even as a BMP under a .jpg name, unlike the background,
        // which must be a JPEG.
        const QByteArray logo = pictureBytes("BMP");
        installation.exec(
            u"update EMPRESAS set IMGLOGO=:L where COD_EMPRESA=1"_s, {{u"L"_s, logo}});
        TFPrincipal window;
        window.show();
        QFile cached(installation.historyFile(u"ImgLogo.jpg"_s));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), logo);
        QVERIFY(!QFile::exists(installation.historyFile(u"ImgFrente.jpg"_s)));
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Pairs of object name and caption; & marks the mnemonic letter, and both strings are
        // compared exactly as written.
        const char *entries[][2] = {{"Mn000", "&Cadastros"}, {"MnPBBag011001", "&Empresa"},
            {"Funcionrios1", "&Funcionários"}, {"Leitores1", "&Leitores"}, {"Autores1", "&Autores"},
            {"Editoras1", "&Editoras"}, {"ClassificaoLiterria1", "&Classificação Literária"},
            {"Livros1", "Acervo de &Livros"}, {"PesqLivros1", "&Pesq. Livros na Internet"},
            {"Mn022", "&Movimentações"}, {"Emprestimos1", "&Emprestimos  (Locações)"},
            {"Devolues1", "&Devoluções"}, {"Renovaes1", "&Renovações"}, {"Reservas1", "&Reservas"},
            {"MenuItem1", "&Administração"}, {"ImportaLicenasPrmioTOLV1", "&Importa Livros EXCEL"},
            {"ControledeUsurioseSenhas1", "&Controle de Usuários e Senhas"},
            {"MenuItem3", "Troca de &Senha"}, {"LogOff2", "&Log Off"}, {"MenuItem4", "&Sobre"}};
        for (const auto &entry : entries)
            QTest::newRow(entry[0]) << QString::fromLatin1(entry[0]) << QString::fromUtf8(entry[1]);
    }
    void menuEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Installation installation;
        TFPrincipal window;
        QAction *action = window.menuAction(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->objectName(), name);
    }

    void registerEntriesOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("authors") << u"Autores1"_s << u"Manutenção de Autores"_s;
        QTest::newRow("publishers") << u"Editoras1"_s << u"Manutenção de Editoras"_s;
        QTest::newRow("classes") << u"ClassificaoLiterria1"_s
                                 << u"Manutenção de Classificação Literária"_s;
        QTest::newRow("password") << u"MenuItem3"_s << u"Troca Senha"_s;
        QTest::newRow("returns") << u"Devolues1"_s << u"Devolução de Empréstimos (Locações)"_s;
        QTest::newRow("renewals") << u"Renovaes1"_s << u"Renovação de Empréstimos (Locações)"_s;
        QTest::newRow("reservations") << u"Reservas1"_s << u"Reserva de Livros"_s;
    }
    void registerEntriesOpenTheirScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        Installation installation;
        access::prepareUsers(installation.db());
        installation.exec(u"update PARAMETROS set CONTROLA_ACESSO='N' where NUMERO1=1"_s);
        TFPrincipal window;
        window.show();
        QString shown;
        // Whatever dialog the entry opens modally is recorded by title and then rejected, so
        // trigger returns.
        test::whenModalShows<QDialog>([&](QDialog *screen) {
            shown = screen->windowTitle();
            screen->reject();
        });
        window.menuAction(entry)->trigger();
        QCOMPARE(shown, caption);
    }

    void toolbarHints()
    {
        Installation installation;
        TFPrincipal window;
        const QStringList names
            = {u"ImCalc"_s, u"ImNotas"_s, u"ImCalend"_s, u"ImLogOff"_s, u"ImSobre"_s, u"ImSaida"_s};
        const QStringList hints = {u"Calculadora"_s, u"Bloco de Notas"_s, u"Calendário"_s,
            u"Troca de Usuário"_s, u"Sobre o Sistema"_s, u"Saída"_s};
        // Names and hints are parallel lists matched by index.
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto *button = window.findChild<QWidget *>(names.at(i));
            QVERIFY2(button, qPrintable(names.at(i)));
            QCOMPARE(button->toolTip(), hints.at(i));
        }
    }

    // Without a configuration file the window reports the missing file, is not connected, and
    // FormShow returns false. Showing the window then requests the end of the program.
    void withoutConnectionTheShowStepEndsTheProgram()
    {
        QTemporaryDir home;
        QTemporaryDir config;
        qputenv("LIVRANA_HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        test::RecordingMessageService messages;
        TFPrincipal window;
        // The environment is restored right after construction, because the missing configuration
        // is detected then.
        qunsetenv("LIVRANA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(!window.isConnected());
        QCOMPARE(messages.texts(), QStringList {u"Não Existe o Arquivo /etc/Livrana.ini !!!"_s});
        QVERIFY(!window.FormShow());

        bool quitRequested = false;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quitRequested = true; });
        // If the window's quit never arrives, this timer ends the loop after two seconds with 99,
        // which fails the exit-code check.
        QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(99); });
        window.show();
        QVERIFY(window.terminateRequested());
        // Runs the event loop until the window's queued quit; exit code 0 shows that the loop
        // ended through that quit and not through the timer.
        const int code = QCoreApplication::exec();
        QVERIFY(quitRequested);
        QCOMPARE(code, 0);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
