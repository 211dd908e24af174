/*
 * Checks how database refusals become DbError values. Each kind is provoked on a real test
 * database. Kinds are also recognised from a code and the server's text alone, built without any
 * server words, and shown on a registration screen. A DbError carries a kind, a fixed Portuguese
 * text for that kind, the server's text, and a message that joins text and server text on two
 * lines; what() returns the same message. Rows hand over their provoking steps as std::function
 * values, so each row runs them on a database of its own.
 */
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/registers/TFCadLeitores1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace livrana;
using db::DbError;
using Kind = DbError::Kind;

// Registered so the data-driven tests can carry Kind, and further down Provocation, in QTest
// columns.
Q_DECLARE_METATYPE(DbError::Kind)

namespace {
// Expected operator texts, one per kind, compared exactly with DbError::text(). Any change of
// wording in DbError must be repeated here.
const QString kDuplicate
    = u"Já existe um registro com este código. Verifique o código e tente de novo."_s;
const QString kStillReferenced
    = u"Este registro ainda é usado em outros cadastros e não pode ser excluído. "
      u"Altere ou exclua antes os registros que o usam."_s;
const QString kMissingReference
    = u"Um registro indicado aqui não existe mais. Confira os códigos informados e tente de novo."_s;
const QString kConflict = u"Outra estação alterou este registro ao mesmo tempo. "
                          u"Feche a tela, abra de novo e repita a operação."_s;
const QString kConnectionLost = u"A conexão com o banco de dados foi perdida. "
                                u"Verifique a rede e o servidor e tente de novo."_s;
const QString kTooLong
    = u"Um texto é maior do que o campo permite. Encurte o texto e tente de novo."_s;
const QString kInvalidValue = u"Um valor informado não está na forma esperada. "
                              u"Confira números e datas e tente de novo."_s;
const QString kOther = u"O banco de dados não aceitou a operação. "
                       u"Anote a mensagem do servidor e avise o responsável pelo sistema."_s;

// Runs one statement in its own transaction and commits it, so the tables and rows made by the
// helpers exist before the provoking statement runs.
void commit(const QSqlDatabase &db, const QString &sql)
{
    db::Transaction transaction(db);
    db::runDirect(db, sql);
    transaction.commit();
}

// Two tables of the test's own tied by a foreign key (the schema has none),
// with parent 1 referenced by child 1.
void addParentAndChild(const QSqlDatabase &db)
{
    commit(db, u"create table PAI_TESTE (ID integer not null primary key)"_s);
    commit(db,
        u"create table FILHO_TESTE (ID integer not null primary key, "
        u"PAI integer references PAI_TESTE (ID))"_s);
    commit(db, u"insert into PAI_TESTE (ID) values (1)"_s);
    commit(db, u"insert into FILHO_TESTE (ID, PAI) values (1, 1)"_s);
}

// Author 1 is the row that the duplicate-key and update-conflict cases collide with.
void addAuthor(const QSqlDatabase &db)
{
    commit(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (1, 'Cora Coralina')"_s);
}

using Provocation = std::function<void(const test::TestDatabase &)>;
} // namespace

Q_DECLARE_METATYPE(Provocation)

class TstDbErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each kind provoked against a real database: the operator reads the
    // Portuguese text, then the server's own words on a line of their own.
    // Statements outside a transaction guard run in one the driver commits.
    void serverRefusalsAreExplained_data()
    {
        QTest::addColumn<Provocation>("provoke");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("serverSays");

        // Inserting COD_AUTOR 1 a second time breaks the primary key, which the server names as
        // PK_AUTORES.
        QTest::newRow("duplicate key") << Provocation([](const test::TestDatabase &database) {
            addAuthor(database.db());
            db::runDirect(
                database.db(), u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (1, 'Outra')"_s);
        }) << Kind::Duplicate << kDuplicate
                                       << u"PK_AUTORES"_s;

        QTest::newRow("referenced row deleted")
            << Provocation([](const test::TestDatabase &database) {
                   // Deletes parent 1 while child 1 still points at it.
                   addParentAndChild(database.db());
                   db::runDirect(database.db(), u"delete from PAI_TESTE where ID = 1"_s);
               })
            << Kind::StillReferenced << kStillReferenced << u"FOREIGN KEY"_s;

        QTest::newRow("reference to nothing") << Provocation(
            [](const test::TestDatabase &database) {
                addParentAndChild(database.db());
                // Child 2 points at parent 99, which was never inserted. This row and the delete
                // above both bring FOREIGN KEY in the server's words, yet each expects its own
                // kind.
                db::runDirect(database.db(), u"insert into FILHO_TESTE (ID, PAI) values (2, 99)"_s);
            }) << Kind::MissingReference << kMissingReference
                                              << u"FOREIGN KEY"_s;

        // This transaction began before the other workstation committed its
        // change of the same row.
        QTest::newRow("update conflict") << Provocation([](const test::TestDatabase &database) {
            addAuthor(database.db());
            test::OtherWorkstation other(database);
            // The count runs inside this guard before the other workstation commits. The later
            // update of row 1 then meets a change committed after this transaction began.
            db::Transaction transaction(database.db());
            db::scalar(database.db(), u"select count(*) from AUTORES"_s);
            other.commit(u"update AUTORES set NOM_AUTOR = 'Cora' where COD_AUTOR = 1"_s);
            db::runDirect(
                database.db(), u"update AUTORES set NOM_AUTOR = 'Aninha' where COD_AUTOR = 1"_s);
        }) << Kind::Conflict << kConflict << u"update conflicts with concurrent update"_s;

        QTest::newRow("text too long") << Provocation([](const test::TestDatabase &database) {
            // A bound value of 21 characters, which the server refuses as string right truncation.
            db::run(database.db(), u"insert into IDIOMAS (COD_IDIOMA, IDIOMA) values (0, :N)"_s,
                {{u"N"_s, QString(21, u'x')}});
        }) << Kind::TooLong << kTooLong << u"string right truncation"_s;

        QTest::newRow("not a number") << Provocation([](const test::TestDatabase &database) {
            // The text 'doze' is given for the integer key and cannot be converted.
            db::runDirect(database.db(),
                u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values ('doze', 'Cora')"_s);
        }) << Kind::InvalidValue << kInvalidValue
                                      << u"conversion error"_s;

        QTest::newRow("not a date") << Provocation([](const test::TestDatabase &database) {
            // The value is neither a real day nor a clean date string, so the server reports a
            // conversion error.
            db::runDirect(database.db(),
                u"insert into ALUNO (COD_ALUNO, NOME, DT_NASCIM) values (1, 'Ana', '31/02/2024x')"_s);
        }) << Kind::InvalidValue << kInvalidValue
                                    << u"conversion error"_s;

        // The attachment is shut by the administrator from another one.
        QTest::newRow("connection lost") << Provocation([](const test::TestDatabase &database) {
            // Reads this attachment's own id so that the other attachment can end exactly this one
            // by deleting its monitoring row. The next query on this connection is the one that
            // fails.
            const QVariant mine
                = db::scalar(database.db(), u"select CURRENT_CONNECTION from RDB$DATABASE"_s);
            test::OtherWorkstation other(database);
            other.commit(
                u"delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID"_s, {{u"ID"_s, mine}});
            db::scalar(database.db(), u"select count(*) from AUTORES"_s);
        }) << Kind::ConnectionLost << kConnectionLost
                                         << u"shutdown"_s;

        QTest::newRow("anything else") << Provocation([](const test::TestDatabase &database) {
            // A missing table fits no recognised kind; the server's text names the table.
            db::runDirect(database.db(), u"select * from TABELA_QUE_NAO_EXISTE"_s);
        }) << Kind::Other << kOther << u"TABELA_QUE_NAO_EXISTE"_s;
    }

    void serverRefusalsAreExplained()
    {
        QFETCH(Provocation, provoke);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, serverSays);
        // A new database for each row keeps one row's tables and data away from the next.
        test::TestDatabase database;
        // Stays empty unless provoke throws a DbError. Any other exception is not caught here and
        // escapes the test function.
        std::optional<DbError> error;
        try {
            provoke(database);
        } catch (const DbError &e) {
            error = e;
        }
        QVERIFY2(error.has_value(), "the server must refuse");
        // The server's words are matched without regard to case, and the full server text is
        // printed when they do not match.
        QVERIFY2(error->serverText().contains(serverSays, Qt::CaseInsensitive),
            qPrintable(error->serverText()));
        QCOMPARE(error->kind(), kind);
        QCOMPARE(error->text(), text);
        // Worked example: for the duplicate row the message is kDuplicate, a newline, then
        // "Mensagem do servidor: " followed by the server text that mentions PK_AUTORES.
        QCOMPARE(error->message(), text + u"\nMensagem do servidor: "_s + error->serverText());
        QCOMPARE(QString::fromStdString(error->what()), error->message());
    }

    // What cannot be provoked from one test process (a wait that never ends,
    // a server on another machine) is recognised from the driver's code and
    // the server's words. A SQLCODE alone is not enough: -902 is a lost
    // connection as well as a refused login.
    void serverWordsDecideTheKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<Kind>("kind");

        // Code -901 with lock-conflict words and code -913 with deadlock words both map to
        // Conflict.
        QTest::newRow("lock conflict")
            << u"-901"_s
            << u"lock conflict on no wait transaction - deadlock - update conflicts with "
               u"concurrent update - concurrent transaction number is 57"_s
            << Kind::Conflict;
        QTest::newRow("deadlock") << u"-913"_s
                                  << u"deadlock - concurrent transaction number is 12"_s
                                  << Kind::Conflict;
        // The same -902 is ConnectionLost for these four network texts but Other for the refused
        // login below, so the words decide the kind.
        QTest::newRow("write to the connection")
            << u"-902"_s << u"Error writing data to the connection. - send_packet/send"_s
            << Kind::ConnectionLost;
        QTest::newRow("read from the connection")
            << u"-902"_s << u"Error reading data from the connection."_s << Kind::ConnectionLost;
        QTest::newRow("server gone")
            << u"-902"_s
            << u"Unable to complete network request to host \"biblioteca\". - Failed to "
               u"establish a connection."_s
            << Kind::ConnectionLost;
        QTest::newRow("connection lost")
            << u"-902"_s << u"Connection lost to database"_s << Kind::ConnectionLost;
        QTest::newRow("login refused")
            << u"-902"_s
            << u"Your user name and password are not defined. Ask your database administrator "
               u"to set up a Firebird login."_s
            << Kind::Other;
        // Both -802 rows share the arithmetic-exception prefix. An out-of-range value is
        // InvalidValue, while division by zero stays Other.
        QTest::newRow("number out of range")
            << u"-802"_s
            << u"arithmetic exception, numeric overflow, or string truncation - numeric value "
               u"is out of range"_s
            << Kind::InvalidValue;
        QTest::newRow("division by zero")
            << u"-802"_s
            << u"arithmetic exception, numeric overflow, or string truncation - Integer divide "
               u"by zero.  The code attempted to divide an integer value by an integer divisor "
               u"of zero."_s
            << Kind::Other;
        // With an empty server text, code -803 alone is enough for Duplicate.
        QTest::newRow("unique key by code alone") << u"-803"_s << QString() << Kind::Duplicate;
    }

    void serverWordsDecideTheKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, serverText);
        QFETCH(Kind, kind);
        QCOMPARE(DbError::kindOf(code, serverText), kind);
    }

    // Livrana's own refusals and a driver that has no connection to ask.
    void refusalsWithoutServerWords()
    {
        // Built from Livrana's own text alone: kind Other, an empty server text, and a message
        // with no server line.
        const DbError own(u"A inclusão não devolveu o código gerado."_s);
        QCOMPARE(own.kind(), Kind::Other);
        QCOMPARE(own.message(), u"A inclusão não devolveu o código gerado."_s);
        QVERIFY(own.serverText().isEmpty());

        // A ConnectionError that carries only driver text still counts as a lost connection, and
        // that driver text still gets the server line.
        const DbError driver = DbError::fromSqlError(
            QSqlError(u"Driver not loaded"_s, QString(), QSqlError::ConnectionError));
        QCOMPARE(driver.kind(), Kind::ConnectionLost);
        QCOMPARE(
            driver.message(), kConnectionLost + u"\nMensagem do servidor: Driver not loaded"_s);
    }

    // A reader saved from the edit screen under a code already in use.
    void duplicateReaderCodeIsExplainedOnTheScreen()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        // Reader 7 is committed first, so the screen's save collides with it on PK_ALUNO.
        commit(database.db(), u"insert into ALUNO (COD_ALUNO, NOME) values (7, 'Maria')"_s);
        registers::TFCadLeitores1 edit(database.db());
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        // Each field is cleared with select-all and backspace, then typed into key by key, as an
        // operator would.
        for (auto [field, text] : {std::pair {edit.GCod, u"7"_s}, {edit.GNom, u"Outra Pessoa"_s},
                 {edit.GCid, u"Sorocaba"_s}}) {
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            test::typeText(field, text);
        }
        // Confirming saves the reader, and the duplicate code makes the server refuse the save.
        edit.BConf->click();

        // Exactly one Error message is expected. Its two lines are the fixed text and the server
        // line naming PK_ALUNO.
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, MessageService::Kind::Error);
        const QStringList lines = messages.lastText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), kDuplicate);
        QVERIFY2(lines.last().startsWith(u"Mensagem do servidor: "_s)
                && lines.last().contains(u"PK_ALUNO"_s),
            qPrintable(lines.last()));
        // The screen stays open after the refusal, so the code can be corrected.
        QVERIFY(edit.isVisible());
    }
};

QTEST_MAIN(TstDbErrors)
#include "tst_db_errors.moc"
