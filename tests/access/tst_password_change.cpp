/*
 * Drives the password-change dialog and the changePassword and loadUser functions against a test
 * database seeded with two users. It checks what the dialog shows, which message the recording
 * message service captures, and what ends up in ZEL_USUARIO. Each case builds its own Users
 * fixture and constructs the dialog for one user code. The dialog is shown and activated before
 * any key or mouse input, because the focus, selection and key delivery checks need an active
 * window. Stored values are read back through separate transactions, so the assertions see what
 * the dialog actually committed.
 */
#include "Fixtures.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "access/PasswordChange.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/access/TFZEL_TrocaSenha.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "Typing.h"

using namespace Qt::StringLiterals;
using namespace livrana;
using Kind = MessageService::Kind;

// Registers both enums with the meta-type system so QTest::addColumn and QFETCH can carry them as
// data-driven columns.
Q_DECLARE_METATYPE(livrana::MessageService::Kind)
Q_DECLARE_METATYPE(livrana::access::PasswordResult)

namespace {
// This helper sets only code, name, login and password; every other column of the row is left
// unset.
void addUser(const QSqlDatabase &db, int code, const QString &nome, const QString &login,
    const QString &senha)
{
    test::insertRow(db, u"ZEL_USUARIO"_s,
        {{u"COD_USUARIO"_s, code}, {u"NOME"_s, nome}, {u"N_USUARIO"_s, login},
            {u"SENHA"_s, senha}});
}

// The column name is spliced into the SQL text with arg, so it must be a real column name, while
// the user code is bound. The unknown-code test expects an invalid QVariant when no row matches.
QVariant stored(const QSqlDatabase &db, int code, const QString &column)
{
    db::Transaction transaction(db);
    const QVariant value = db::scalar(db,
        u"select %1 from ZEL_USUARIO where COD_USUARIO = :COD_USUARIO"_s.arg(column),
        {{u"COD_USUARIO"_s, code}});
    transaction.commit();
    return value;
}

// Two users, and the messages recorded.
struct Users
{
    test::TestDatabase database;
    // The tests read back from messages the kind and text of each message the screen raises, and
    // queue answers through it.
    test::RecordingMessageService messages;
    Users()
    {
        // The two users have different logins and passwords, so a write to the wrong row shows up
        // in the other user's checks. User 2's password 'abc' is the baseline that the confirming
        // rows compare against.
        addUser(db(), 1, u"Maria Aparecida"_s, u"MARIA"_s, u"segredo1"_s);
        addUser(db(), 2, u"José Carlos"_s, u"JOSE"_s, u"abc"_s);
    }
    QSqlDatabase db() const { return database.db(); }
    // Reads the column again on each call, so the result reflects what the screen committed.
    QString password(int code) const { return stored(db(), code, u"SENHA"_s).toString(); }
};

// Returns false if the window is not activated within qWaitForWindowActive's timeout. The tests
// QVERIFY the result because the checks that follow depend on focus.
bool showAndActivate(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowActive(&window);
}
} // namespace

class TstPasswordChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row for each seeded user, so the screen is checked loading either code and not just the
    // first row of the table.
    void opensWithTheUserAndThePresentPassword_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::newRow("user 1") << 1 << u"Maria Aparecida"_s << u"MARIA"_s << u"segredo1"_s;
        QTest::newRow("user 2") << 2 << u"José Carlos"_s << u"JOSE"_s << u"abc"_s;
    }

    void opensWithTheUserAndThePresentPassword()
    {
        QFETCH(int, code);
        QFETCH(QString, nome);
        QFETCH(QString, login);
        QFETCH(QString, senha);
        Users users;
        // Opened for the given code; the checks below find its child widgets by object name.
        access::TFZEL_TrocaSenha screen(users.db(), code);
        QVERIFY(showAndActivate(screen));
        QCOMPARE(screen.windowTitle(), u"Troca Senha"_s);
        QCOMPARE(screen.findChild<QLabel *>(u"LNome"_s)->text(), nome);
        auto *gUsu = screen.findChild<QLineEdit *>(u"GUsu"_s);
        QCOMPARE(gUsu->text(), login);
        // The login is shown but disabled, so only the password can be edited.
        QVERIFY(!gUsu->isEnabled());

        auto *gSen = screen.findChild<QLineEdit *>(u"GSen"_s);
        QCOMPARE(gSen->text(), senha);
        QCOMPARE(gSen->echoMode(), QLineEdit::Password);
        // displayText masks each character while text() keeps the plain password, e.g. 'abc'
        // displays as three asterisks.
        QCOMPARE(gSen->displayText(), QString(senha.size(), u'*'));
        QVERIFY(gSen->hasFocus());
        // Focus plus a full selection are the preconditions for the replacement checked next.
        QCOMPARE(gSen->selectedText(), senha);

        // Typing replaces the present password.
        test::typeText(gSen, u"nova"_s);
        QCOMPARE(gSen->text(), u"nova"_s);
    }

    // Each row is one input to the password field of user 2, whose password starts as 'abc',
    // together with the single message, the stored password and the close result that Confirma
    // must produce. A null typed value means no key is pressed. An empty non-null value means one
    // Backspace, which clears the selected password.
    void confirming_data()
    {
        QTest::addColumn<QString>("typed"); // null: left as it came
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<bool>("closes");

        const QString saved = u"Nova senha gravada !!!"_s;
        // Exactly 20 characters, the accepted maximum; the 21-character row appends one more
        // character to this string.
        const QString twenty = u"abcdefghij0123456789"_s;
        // Confirming without editing still saves, keeping 'abc', and closes the dialog.
        QTest::newRow("unchanged") << QString() << Kind::Information << saved << u"abc"_s << true;
        // An empty password is refused with an Information message, and the dialog stays open.
        QTest::newRow("cleared") << u""_s << Kind::Information << u"Atenção: Senha inválida !!!"_s
                                 << u"abc"_s << false;
        QTest::newRow("21 characters")
            << twenty + u'x' << Kind::Error << u"A senha pode ter no máximo 20 caracteres."_s
            << u"abc"_s << false;
        QTest::newRow("20 characters") << twenty << Kind::Information << saved << twenty << true;
        // Checks that a single quote and an accented letter reach the column unchanged.
        QTest::newRow("quote and accent")
            << u"d'ávila"_s << Kind::Information << saved << u"d'ávila"_s << true;
        // Leading, inner and trailing blanks are stored as typed, not trimmed.
        QTest::newRow("blanks kept")
            << u" a b "_s << Kind::Information << saved << u" a b "_s << true;
    }

    void confirming()
    {
        QFETCH(QString, typed);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, storedPassword);
        QFETCH(bool, closes);
        Users users;
        access::TFZEL_TrocaSenha screen(users.db(), 2);
        QVERIFY(showAndActivate(screen));
        auto *gSen = screen.findChild<QLineEdit *>(u"GSen"_s);
        // Backspace on the fully selected password empties the field. typeText is used for every
        // non-empty value and replaces the selection.
        if (typed.isEmpty() && !typed.isNull())
            QTest::keyClick(gSen, Qt::Key_Backspace);
        else if (!typed.isNull())
            test::typeText(gSen, typed);
        // Guards the input step: a null row must still show the loaded 'abc'.
        QCOMPARE(gSen->text(), typed.isNull() ? u"abc"_s : typed);

        QTest::mouseClick(screen.findChild<QPushButton *>(u"BConf"_s), Qt::LeftButton);
        // Exactly one message for each confirmation, whatever the outcome.
        QCOMPARE(users.messages.entries().size(), 1);
        QCOMPARE(users.messages.entries().first().kind, kind);
        QCOMPARE(users.messages.lastText(), message);
        QCOMPARE(users.password(2), storedPassword);
        // The login column and the other user's password must be untouched, so the update is
        // limited to SENHA of the opened user.
        QCOMPARE(stored(users.db(), 2, u"N_USUARIO"_s).toString(), u"JOSE"_s);
        QCOMPARE(users.password(1), u"segredo1"_s);
        // Only successful saves close the dialog, and then with Accepted.
        QCOMPARE(screen.isVisible(), !closes);
        if (closes)
            QCOMPARE(screen.result(), int(QDialog::Accepted));
    }

    // Uses user 1 rather than user 2, to check that the update targets the code passed to the
    // constructor and not a fixed row.
    void savesForTheUserItWasOpenedFor()
    {
        Users users;
        access::TFZEL_TrocaSenha screen(users.db(), 1);
        QVERIFY(showAndActivate(screen));
        test::typeText(screen.GSen, u"outra1"_s);
        screen.BConf->click();
        QCOMPARE(users.messages.texts(), QStringList {u"Nova senha gravada !!!"_s});
        QCOMPARE(users.password(1), u"outra1"_s);
        QCOMPARE(users.password(2), u"abc"_s);
    }

    void unknownUserCodeStoresNothing()
    {
        Users users;
        // Code 99 matches no seeded row, so every field starts empty.
        access::TFZEL_TrocaSenha screen(users.db(), 99);
        QVERIFY(showAndActivate(screen));
        QCOMPARE(screen.LNome->text(), QString());
        QCOMPARE(screen.GUsu->text(), QString());
        QCOMPARE(screen.GSen->text(), QString());

        test::typeText(screen.GSen, u"qualquer"_s);
        screen.BConf->click();
        QCOMPARE(users.messages.entries().size(), 1);
        QCOMPARE(users.messages.entries().first().kind, Kind::Error);
        QCOMPARE(users.messages.lastText(), u"Usuário não encontrado."_s);
        QVERIFY(screen.isVisible());
        // Confirming must not insert a row for the unknown code either.
        QVERIFY(!stored(users.db(), 99, u"SENHA"_s).isValid());
    }

    // A database exception raised by a before-update trigger makes the server refuse every update
    // of ZEL_USUARIO. The dialog must show that refusal as an error and stay open.
    void serverRefusalIsShownAndTheScreenStays()
    {
        Users users;
        {
            // The exception is committed first, in its own transaction, since the trigger created
            // next refers to it by name.
            db::Transaction transaction(users.db());
            db::runDirect(
                users.db(), u"create exception E_SENHA_BLOQUEADA 'Troca de senha bloqueada'"_s);
            transaction.commit();
        }
        {
            db::Transaction transaction(users.db());
            db::runDirect(users.db(),
                u"create trigger ZEL_USUARIO_BLOQUEIO for ZEL_USUARIO "
                u"before update as begin exception E_SENHA_BLOQUEADA; end"_s);
            transaction.commit();
        }
        access::TFZEL_TrocaSenha screen(users.db(), 2);
        QVERIFY(showAndActivate(screen));
        test::typeText(screen.GSen, u"nova"_s);
        screen.BConf->click();
        QCOMPARE(users.messages.entries().size(), 1);
        QCOMPARE(users.messages.entries().first().kind, Kind::Error);
        // Only containment is checked, because the shown text may surround the server's message.
        // The full text is printed when the check fails.
        QVERIFY2(users.messages.lastText().contains(u"Troca de senha bloqueada"_s),
            qPrintable(users.messages.lastText()));
        QVERIFY(screen.isVisible());
        // The refused update leaves the seeded password in place.
        QCOMPARE(users.password(2), u"abc"_s);
    }

    // Return in the password field only moves focus to Confirma: no message appears and the dialog
    // stays open.
    void enterMovesFromThePasswordToConfirma()
    {
        Users users;
        access::TFZEL_TrocaSenha screen(users.db(), 2);
        QVERIFY(showAndActivate(screen));
        QTest::keyClick(screen.GSen, Qt::Key_Return);
        QVERIFY(screen.BConf->hasFocus());
        QVERIFY(screen.isVisible());
        QCOMPARE(users.messages.texts(), QStringList());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<int>("result");
        QTest::newRow("Confirma") << u"BConf"_s << QStringList {u"Nova senha gravada !!!"_s}
                                  << u"nova"_s << int(QDialog::Accepted);
        QTest::newRow("Saída") << u"BSai"_s << QStringList() << u"abc"_s << int(QDialog::Rejected);
    }

    // Return on a focused button acts as a click on it. Confirma saves and accepts, Saída saves
    // nothing and rejects, and the dialog closes either way.
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        QFETCH(QString, storedPassword);
        QFETCH(int, result);
        Users users;
        access::TFZEL_TrocaSenha screen(users.db(), 2);
        QVERIFY(showAndActivate(screen));
        test::typeText(screen.GSen, u"nova"_s);
        auto *pressed = screen.findChild<QPushButton *>(button);
        // Focus is set directly, so Return reaches the chosen button and not the password field's
        // Return handling.
        pressed->setFocus();
        QTest::keyClick(pressed, Qt::Key_Return);
        QCOMPARE(users.messages.texts(), messages);
        QCOMPARE(users.password(2), storedPassword);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), result);
    }

    // The column holds 20 characters, whatever their size in UTF-16.
    void lengthIsCountedInCharacters_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<access::PasswordResult>("expected");
        QTest::newRow("20") << 20 << access::PasswordResult::Saved;
        QTest::newRow("21") << 21 << access::PasswordResult::TooLong;
    }

    void lengthIsCountedInCharacters()
    {
        QFETCH(int, count);
        QFETCH(access::PasswordResult, expected);
        Users users;
        // This emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units. Twenty
        // of them give a QString size of 40 yet must still be accepted, while 21 are refused.
        const QString books = u"📚"_s.repeated(count);
        // Calls the non-UI function directly, passing the login along with the code.
        QCOMPARE(access::changePassword(users.db(), 2, u"JOSE"_s, books), expected);
        const access::UserLogin user = access::loadUser(users.db(), 2);
        QVERIFY(user.found);
        QCOMPARE(user.senha, expected == access::PasswordResult::Saved ? books : u"abc"_s);
        // loadUser reports an unknown code through found instead of failing.
        QVERIFY(!access::loadUser(users.db(), 99).found);
    }
};

QTEST_MAIN(TstPasswordChange)
#include "tst_password_change.moc"
