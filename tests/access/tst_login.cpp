/*
 * Qt Test cases for logging in, each on its own TestDatabase: the seeding of the first users,
 * exact matching of login and password, the session identity and its status text, the parameter
 * that turns login on, the length limits of the session log, the workstation facts, and the login
 * screen driven through its modal exec. whenModalShows runs a lambda once the screen is shown, and
 * RecordingMessageService collects the messages the screen would have shown. A successful login
 * leaves the InputBlocker blocked, so cleanup releases it after every test.
 */
#include "Fixtures.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "access/Login.h"
#include "access/SessionLog.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/InputBlocker.h"
#include "screens/access/TFZEL_Acesso.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using livrana::test::TestDatabase;

namespace {
using test::execute;

// Inserts a user with profile 3 and, unless asked otherwise, without the privileged flag.
void addUser(const QSqlDatabase &db, int code, const QString &name, const QString &login,
    const QString &password, const QString &privileged = u"N"_s)
{
    test::insertRow(db, u"ZEL_USUARIO"_s,
        {{u"COD_USUARIO"_s, code}, {u"NOME"_s, name}, {u"N_USUARIO"_s, login},
            {u"SENHA"_s, password}, {u"COD_PERFIL"_s, 3}, {u"PREVILEGIADO"_s, privileged}});
}

// Fills both fields and clicks the confirm button, as a user would.
void attempt(access::TFZEL_Acesso *login, const QString &user, const QString &password)
{
    login->GUsu->setText(user);
    login->GSen->setText(password);
    login->BConf->click();
}
} // namespace

class TstLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, because a successful login leaves input blocked for the tests that
    // follow.
    void cleanup() { screens::InputBlocker::release(); }

    void firstUsersOnAFreshDatabaseOnly()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        QVERIFY(access::prepareUsers(db));
        // A second call finds users already stored, so it reports false and adds no rows.
        QVERIFY(!access::prepareUsers(db));
        db::Transaction t(db);
        QSqlQuery q = db::run(db,
            u"select COD_USUARIO, NOME, N_USUARIO, SENHA, COD_PERFIL, PREVILEGIADO "
            u"from ZEL_USUARIO order by COD_USUARIO"_s);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
        // Both seeded users use profile 1 and are privileged, and each one's password equals its
        // login.
        QCOMPARE(rows, (QStringList {u"1|Zelora|z|z|1|S"_s, u"2|Orlan Quesda|qzu|qzu|1|S"_s}));
        // The user sequence follows the explicit keys.
        QCOMPARE(db::insertReturning(db,
                     u"insert into ZEL_USUARIO (COD_USUARIO, NOME) values (0, 'x') "
                     u"returning COD_USUARIO"_s),
            3);
    }

    void passwordsMatchExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        // The expected user code, with 0 meaning no user matched.
        QTest::addColumn<int>("user");
        QTest::newRow("right") << u"qzu"_s << u"qzu"_s << 2;
        QTest::newRow("first user") << u"z"_s << u"z"_s << 1;
        // Letter case counts in both the password and the login.
        QTest::newRow("password in capitals") << u"qzu"_s << u"QZU"_s << 0;
        QTest::newRow("login in capitals") << u"QZU"_s << u"qzu"_s << 0;
        // Quotes are matched literally, against user 9 added in the test.
        QTest::newRow("quote") << u"d'ávila"_s << u"p'ss"_s << 9;
        // A classic injection string matches nobody.
        QTest::newRow("injection") << u"' or '1'='1"_s << u"' or '1'='1"_s << 0;
    }
    void passwordsMatchExactlyAsTyped()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, user);
        TestDatabase database;
        access::prepareUsers(database.db());
        addUser(database.db(), 9, u"Ana D'Ávila"_s, u"d'ávila"_s, u"p'ss"_s);
        QCOMPARE(access::authenticate(database.db(), login, password), user);
    }

    void sessionIdentityWithAndWithoutEmployee()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        access::prepareUsers(db);
        addUser(db, 12, u"Rui"_s, u"rui"_s, u"1"_s);
        execute(db, u"insert into FUNCIONARIOS (MATRICULA, NOME) values (15, 'Carla')"_s);
        execute(db, u"insert into USUARIOFUNC (COD_USUARIO, MATRICULA) values (12, 15)"_s);

        const auto rui = access::loadSession(db, 12);
        QVERIFY(rui);
        QCOMPARE(rui->VNomeDoOperador, u"Rui"_s);
        // The profile comes from the user row that addUser wrote.
        QCOMPARE(rui->Perfil, 3);
        QVERIFY(!rui->Master);
        QCOMPARE(rui->CodFun, 15);
        QCOMPARE(rui->NomeFun, u"Carla"_s);
        // The user code is padded to three digits in the status text.
        QCOMPARE(access::userStatusText(*rui), u"USUARIO: 012 Rui"_s);

        const auto orlan = access::loadSession(db, 2);
        QVERIFY(orlan);
        // User 2 is seeded as privileged and has no employee link, so the defaults employee 1 and
        // "Não Cadastrado" are used.
        QVERIFY(orlan->Master);
        QCOMPARE(orlan->CodFun, 1);
        QCOMPARE(orlan->NomeFun, u"Não Cadastrado"_s);

        // An unknown user code yields no session.
        QVERIFY(!access::loadSession(db, 77));
    }

    void loginRequiredByParameter_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("required");
        QTest::newRow("S") << QVariant(u"S"_s) << true;
        // A null parameter requires login just like "S".
        QTest::newRow("null") << db::nullText() << true;
        QTest::newRow("N") << QVariant(u"N"_s) << false;
        // Only an exact capital "S" turns login on; a lowercase "s" does not.
        QTest::newRow("s") << QVariant(u"s"_s) << false;
    }
    void loginRequiredByParameter()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, required);
        TestDatabase database;
        execute(database.db(), u"update PARAMETROS set CONTROLA_ACESSO=:V where NUMERO1=1"_s,
            {{u"V"_s, value}});
        QCOMPARE(access::loginRequired(database.db()), required);
    }

    void sessionLogRowCutsItsTexts()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        access::SessionIdentity session;
        session.CodigoDoUsuario = 5;
        session.VNomeDoOperador = QString(60, u'n');
        // The name, host and user are longer than their columns so the cut can be checked.
        access::writeSessionLog(db, u"E"_s, session,
            {u"192.168.0.10"_s, QString(40, u'h'), QString(40, u'u')}, QTime(8, 5));
        db::Transaction t(db);
        QSqlQuery q = db::run(db,
            u"select DATA, HORA, EXECUTAVEL, COD_USUARIO, NOME, IP, NOMENETHOST, "
            u"NOMENETUSER, SITUACAO, SEQUENCIA from ZEL_LOG"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate::currentDate());
        // The time is stored as hours and minutes only.
        QCOMPARE(q.value(1).toString(), u"08:05"_s);
        QCOMPARE(q.value(2).toString(), u"Livrana"_s);
        QCOMPARE(q.value(3).toInt(), 5);
        // The 60-character name is cut to 50 characters, and the 40-character host and user to 30
        // each.
        QCOMPARE(q.value(4).toString(), QString(50, u'n'));
        QCOMPARE(q.value(5).toString(), u"192.168.0.10"_s);
        QCOMPARE(q.value(6).toString(), QString(30, u'h'));
        QCOMPARE(q.value(7).toString(), QString(30, u'u'));
        QCOMPARE(q.value(8).toString(), u"E"_s);
        // The first log row gets sequence 1.
        QCOMPARE(q.value(9).toInt(), 1);
    }

    void workstationFacts()
    {
        const access::Workstation station = access::currentWorkstation();
        QVERIFY(QHostAddress(station.ip).protocol() == QAbstractSocket::IPv4Protocol);
        // The host name is at most 15 characters long.
        QVERIFY(station.host.size() <= 15);
        QVERIFY(!station.user.isEmpty());
    }

    void firstRunScreen()
    {
        // prepareUsers is not called here: the screen itself finds the database without users and
        // seeds them.
        TestDatabase database;
        test::RecordingMessageService messages;
        access::TFZEL_Acesso login(database.db());
        QString caption;
        QString typedUser;
        // The lambda runs while the screen is open, so it records the caption and pre-filled user
        // before logging in with the seeded password.
        test::whenModalShows<access::TFZEL_Acesso>([&](access::TFZEL_Acesso *screen) {
            caption = screen->windowTitle();
            typedUser = screen->GUsu->text();
            attempt(screen, screen->GUsu->text(), u"qzu"_s);
        });
        QCOMPARE(login.exec(), int(QDialog::Accepted));
        QCOMPARE(messages.texts(),
            QStringList {
                u"Primeira vez!!! Anote e preencha Usuário: [qzu] e a Senha: [qzu], pronto, pode começar!!!"_s});
        QCOMPARE(caption, u"Anote Usuário: qzu   Senha: qzu"_s);
        QCOMPARE(typedUser, u"qzu"_s);
        // VUSUARIO holds the code of the user who logged in.
        QCOMPARE(login.VUSUARIO, 2);
        QVERIFY(screens::InputBlocker::isBlocked());
    }

    void failuresThenSuccessOrTheFourthEnds_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("succeeds");
        // Up to three failures leave the screen open for another attempt.
        QTest::newRow("three failures then a success") << 3 << true;
        // The fourth failure closes the screen as rejected.
        QTest::newRow("fourth failure") << 4 << false;
    }
    void failuresThenSuccessOrTheFourthEnds()
    {
        QFETCH(int, failures);
        QFETCH(bool, succeeds);
        TestDatabase database;
        access::prepareUsers(database.db());
        test::RecordingMessageService messages;
        access::TFZEL_Acesso login(database.db());
        bool stillOpenAfterFailures = false;
        test::whenModalShows<access::TFZEL_Acesso>([&](access::TFZEL_Acesso *screen) {
            for (int i = 0; i < failures; ++i)
                attempt(screen, u"qzu"_s, u"QZU"_s);
            stillOpenAfterFailures = screen->isVisible();
            if (screen->isVisible())
                attempt(screen, u"qzu"_s, u"qzu"_s);
        });
        const int result = login.exec();
        // One warning per failed attempt and no other message.
        QCOMPARE(
            messages.texts(), QStringList(failures, u"Atenção: Usuário ou senha inválido !!!"_s));
        QCOMPARE(stillOpenAfterFailures, succeeds);
        QCOMPARE(result, int(succeeds ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(login.VUSUARIO, succeeds ? 2 : 0);
        // Input is blocked only after a successful login.
        QCOMPARE(screens::InputBlocker::isBlocked(), succeeds);
        // saidaAcesso stays false because the exit button was never used.
        QVERIFY(!login.saidaAcesso());
    }

    void enterMovesThroughTheFieldsAndExitLeaves()
    {
        TestDatabase database;
        access::prepareUsers(database.db());
        test::RecordingMessageService messages;
        access::TFZEL_Acesso login(database.db());
        QStringList focusPath;
        test::whenModalShows<access::TFZEL_Acesso>([&](access::TFZEL_Acesso *screen) {
            focusPath << QApplication::focusWidget()->objectName();
            QTest::keyClicks(screen->GUsu, u"qzu"_s);
            // Return in the user field moves focus to the password field.
            QTest::keyClick(screen->GUsu, Qt::Key_Return);
            focusPath << QApplication::focusWidget()->objectName();
            // Return in the password field only moves focus to the confirm button; it makes no
            // login attempt, so no message appears.
            QTest::keyClick(screen->GSen, Qt::Key_Return);
            focusPath << QApplication::focusWidget()->objectName();
            QCOMPARE(screen->GUsu->text(), u"qzu"_s);
            // The exit button rejects the screen and sets saidaAcesso, with no user logged in.
            screen->BSai->click();
        });
        QCOMPARE(login.exec(), int(QDialog::Rejected));
        QCOMPARE(focusPath, (QStringList {u"GUsu"_s, u"GSen"_s, u"BConf"_s}));
        QVERIFY(login.saidaAcesso());
        QCOMPARE(login.VUSUARIO, 0);
        QCOMPARE(messages.texts(), QStringList());
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
