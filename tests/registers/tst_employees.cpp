/*
 * Drives the employee register screens against a test database: the list TFCadFuncionarios, the
 * edit dialog TFCadFuncionarios1 it opens, and the lookup dialog TFConsFuncionarios. Each test
 * makes its own TestDatabase and RecordingMessageService, seeds rows through the helpers below,
 * each of which wraps its statement in a committed transaction, then types and clicks through
 * QtTest and checks the recorded messages, the grid and the stored rows. Dialogs that run modally
 * are driven from whenModalShows callbacks, which act on the dialog once it is shown.
 */
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/DateField.h"
#include "screens/Navigator.h"
#include "screens/registers/TFCadFuncionarios.h"
#include "screens/registers/TFCadFuncionarios1.h"
#include "screens/registers/TFConsFuncionarios.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using registers::TFCadFuncionarios;
using registers::TFCadFuncionarios1;
using screens::Navigator;
using Kind = MessageService::Kind;

namespace {
// Working date handed to every screen; new records take it as their default dates, as newEmployee
// checks with 20/05/2024.
const QDate kWorkingDate(2024, 5, 20);

// Every seeded employee lives in Jundiaí and was born on 31/01/1980, which the grid date check and
// the city search row depend on.
void addEmployee(
    const QSqlDatabase &db, int matricula, const QString &nome, const QString &ativo = u"S"_s)
{
    db::Transaction transaction(db);
    db::run(db,
        u"insert into FUNCIONARIOS (MATRICULA, NOME, ATIVO, CIDADE, DTNASCIM) "
        u"values (:MATRICULA, :NOME, :ATIVO, :CIDADE, :DTNASCIM)"_s,
        {{u"MATRICULA"_s, matricula}, {u"NOME"_s, nome}, {u"ATIVO"_s, ativo},
            {u"CIDADE"_s, u"Jundiaí"_s}, {u"DTNASCIM"_s, QDate(1980, 1, 31)}});
    transaction.commit();
}

void run(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction transaction(db);
    db::run(db, sql, binds);
    transaction.commit();
}

// TIPO_AF tells whose loan it is: "F" with COD_FUNCIONARIO for an employee, "L" with COD_ALUNO for
// a reader; the deleting test shows only the "F" kind blocks a deletion.
void addLoan(const QSqlDatabase &db, const QString &kind, int aluno, int funcionario)
{
    run(db,
        u"insert into BIBL_LOCACOES (SEQUENCIA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, DEVOLVIDO) "
        u"values (0, :TIPO, :ALUNO, :FUNC, 'S')"_s,
        {{u"TIPO"_s, kind}, {u"ALUNO"_s, aluno}, {u"FUNC"_s, funcionario}});
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction transaction(db);
    const QVariant value = db::scalar(db, sql, binds);
    transaction.commit();
    return value;
}

// The tests take an empty name as the row no longer existing.
QString storedName(const QSqlDatabase &db, int matricula)
{
    return scalar(
        db, u"select NOME from FUNCIONARIOS where MATRICULA = :M"_s, {{u"M"_s, matricula}})
        .toString();
}

// Numbers are read in model row order, so comparisons check sorting as well as which rows are
// shown.
QList<int> listedNumbers(const screens::ListScreen &screen)
{
    QList<int> numbers;
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        numbers << screen.model()->record(row).value(u"MATRICULA"_s).toInt();
    return numbers;
}

// Selecting all and erasing first makes the field hold exactly the typed text, even when it was
// pre-filled.
void replaceText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    test::typeText(edit, text);
}

void doubleClickRow(QTableView *grid, int row)
{
    // The single click makes the row current before the double click acts on it.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}
} // namespace

class TstEmployees : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listShowsTheEmployeesColumnsAndColours()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addEmployee(database.db(), 3, u"Carlos Ativo"_s);
        addEmployee(database.db(), 12345, u"Dora Inativa"_s, u"N"_s);
        TFCadFuncionarios screen(database.db(), kWorkingDate);
        screen.show();
        QCOMPARE(screen.windowTitle(), u"Consulta de Funcionários"_s);
        QCOMPARE(screen.GOrd->currentText(), u"Nome"_s);
        QCOMPARE(screen.GAti->currentText(), u"Ativos"_s);
        QVERIFY(!screen.findChild<QComboBox *>(u"GSex"_s));
        QVERIFY(screen.GQtd);
        QVERIFY(screen.DBNavigator1->button(Navigator::Delete));

        const QStringList titles = {u"Matrícula"_s, u"Nome do Funcionário"_s, u"Ativo"_s,
            u"Endereço"_s, u"Bairro"_s, u"Cidade"_s, u"UF"_s, u"CEP"_s, u"Telefone"_s, u"Celular"_s,
            u"Dt.Nascimento"_s, u"Dt.Emissão"_s, u"RG"_s, u"CPF"_s, u"Est.Civil"_s, u"E_Mail"_s};
        QAbstractItemModel *model = screen.DBGrid1->model();
        QCOMPARE(model->columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                titles.at(column));

        // The default Ativos filter would hide Dora, who is stored with ATIVO "N".
        screen.GAti->setCurrentText(u"Todos"_s);
        QCOMPARE(listedNumbers(screen), (QList<int> {3, 12345}));
        QCOMPARE(screen.GQtd->text(), u"2"_s);
        // Numbers show zero-padded to five digits, so 3 appears as 00003.
        QCOMPARE(model->index(0, 0).data().toString(), u"00003"_s);
        QCOMPARE(model->index(1, 0).data().toString(), u"12345"_s);
        QCOMPARE(model->index(0, 10).data().toString(), u"31/01/1980"_s);
        // Active rows are painted blue and inactive ones red on white in the first three columns,
        // while row 0's column 3 has no foreground role at all.
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(model->index(0, column).data(Qt::ForegroundRole).value<QColor>(),
                QColor(0, 0, 255));
            QCOMPARE(model->index(1, column).data(Qt::ForegroundRole).value<QColor>(),
                QColor(255, 0, 0));
            QCOMPARE(model->index(0, column).data(Qt::BackgroundRole).value<QColor>(),
                QColor(Qt::white));
        }
        QVERIFY(!model->index(0, 3).data(Qt::ForegroundRole).isValid());
    }

    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QList<int>>("numbers");
        // Active rows sorted by name: Ana da Silva (120), Pedro Alvim (7), Rui Prates (12); Tito
        // Silva is inactive.
        QTest::newRow("opening") << QString() << u"Ativos"_s << u"Nome"_s
                                 << QList<int> {120, 7, 12};
        // Typed digits match anywhere in the number, so 12 finds 12, 120 and 312.
        QTest::newRow("part of a number")
            << u"12"_s << u"Todos"_s << u"Matrícula"_s << QList<int> {12, 120, 312};
        QTest::newRow("part of a number, active")
            << u"12"_s << u"Ativos"_s << u"Nome"_s << QList<int> {120, 12};
        // Name matching ignores case: SILVA finds Ana da Silva and Tito Silva.
        QTest::newRow("name, any case")
            << u"SILVA"_s << u"Todos"_s << u"Nome"_s << QList<int> {120, 312};
        QTest::newRow("inactive") << QString() << u"Inativos"_s << u"Nome"_s << QList<int> {312};
        // Every employee is stored in Jundiaí, yet nothing is listed, so the city column is not
        // part of the search.
        QTest::newRow("city is not searched")
            << u"jundia"_s << u"Todos"_s << u"Nome"_s << QList<int> {};
    }

    void searchAndFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, ativo);
        QFETCH(QString, ordem);
        QFETCH(QList<int>, numbers);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addEmployee(database.db(), 12, u"Rui Prates"_s);
        addEmployee(database.db(), 120, u"Ana da Silva"_s);
        addEmployee(database.db(), 312, u"Tito Silva"_s, u"N"_s);
        addEmployee(database.db(), 7, u"Pedro Alvim"_s);
        TFCadFuncionarios screen(database.db(), kWorkingDate);
        screen.show();
        // Filter and order are set before typing, and GQtd must follow the count of listed rows.
        screen.GAti->setCurrentText(ativo);
        screen.GOrd->setCurrentText(ordem);
        test::typeText(screen.GDes, typed);
        QCOMPARE(listedNumbers(screen), numbers);
        QCOMPARE(screen.GQtd->text(), QString::number(numbers.size()));
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("loan"); // "", "employee", "reader"
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("deleted");
        // The toolkit's own delete confirmation comes first; answering it with true lets the
        // screen go on to its refusal or its own question.
        const QString toolkit = u"Exclui o registro?"_s;
        const QString refusal = u"Este Funcionário tem locações feitas por ele..."_s;
        const QString question = u"Exclui este Funcionário?"_s;
        QTest::newRow("with a loan")
            << u"employee"_s << true << QStringList {toolkit, refusal} << false;
        // A reader loan with code 5 does not block employee 5, so the check looks at the loan
        // kind, not just the code.
        QTest::newRow("a reader's loan with the same code")
            << u"reader"_s << true << QStringList {toolkit, question} << true;
        QTest::newRow("no loan, yes")
            << QString() << true << QStringList {toolkit, question} << true;
        QTest::newRow("no loan, no")
            << QString() << false << QStringList {toolkit, question} << false;
    }

    void deleting()
    {
        QFETCH(QString, loan);
        QFETCH(bool, answer);
        QFETCH(QStringList, asked);
        QFETCH(bool, deleted);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addEmployee(database.db(), 5, u"Beto Lemos"_s);
        addEmployee(database.db(), 6, u"Célia Lopes"_s);
        // Only the "F" loan names employee 5 as the borrower; the "L" one uses 5 as a reader code.
        if (loan == u"employee"_s)
            addLoan(database.db(), u"F"_s, 0, 5);
        else if (loan == u"reader"_s)
            addLoan(database.db(), u"L"_s, 5, 0);
        TFCadFuncionarios screen(database.db(), kWorkingDate);
        screen.show();
        // Beto sorts before Célia by name, so employee 5 is the current row when the list opens.
        QCOMPARE(screen.currentKey().toInt(), 5);
        // Scripted answers for the prompts in order: yes to the toolkit confirmation, then the
        // row's answer.
        messages.answer({true, answer});
        screen.DBNavigator1->button(Navigator::Delete)->click();

        QCOMPARE(messages.texts(), asked);
        // Only the rows that reach the question check its title and default; the screen's question
        // defaults to No.
        if (messages.entries().at(1).kind == Kind::Question) {
            QCOMPARE(messages.entries().at(1).title, u"ATENÇÃO:"_s);
            QVERIFY(!messages.entries().at(1).defaultYes);
        }
        QCOMPARE(storedName(database.db(), 5).isEmpty(), deleted);
        // Employee 6 must survive every case, and the grid must drop 5 only when it was really
        // deleted.
        QCOMPARE(storedName(database.db(), 6), u"Célia Lopes"_s);
        QCOMPARE(listedNumbers(screen), deleted ? QList<int>({6}) : QList<int>({5, 6}));
    }

    void newEmployee()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadFuncionarios list(database.db(), kWorkingDate);
        list.show();

        QMap<QString, QString> shown;
        bool focusOnNumber = false;
        bool closed = false;
        // The callback records the proposed values before typing anything, then fills the name and
        // civil status and confirms.
        test::whenModalShows<TFCadFuncionarios1>([&](TFCadFuncionarios1 *edit) {
            focusOnNumber = edit->focusWidget() == edit->GMatr && edit->GMatr->isEnabled();
            shown = {{u"title"_s, edit->windowTitle()}, {u"GMatr"_s, edit->GMatr->text()},
                {u"GAtivo"_s, edit->GAtivo->currentText()},
                {u"GDta"_s, edit->GDta->editor()->text()},
                {u"GDtEmiss"_s, edit->GDtEmiss->editor()->text()},
                {u"DBEdit3"_s, edit->DBEdit3->text()}};
            test::typeText(edit->DBEdit3, u"Sérgio O'Hara"_s);
            test::typeText(edit->GEstCiv, u"Casado"_s);
            edit->BConf->click();
            // Confirming a valid record closes the dialog, which is checked from inside the
            // callback.
            closed = !edit->isVisible();
        });
        list.BNovo->click();

        // On an empty table the proposed number is 1, shown with six digits against five in the
        // list, and both dates default to the working date.
        const QMap<QString, QString> expected = {{u"title"_s, u"Cadastro de Funcionários"_s},
            {u"GMatr"_s, u"000001"_s}, {u"GAtivo"_s, u"Sim"_s}, {u"GDta"_s, u"20/05/2024"_s},
            {u"GDtEmiss"_s, u"20/05/2024"_s}, {u"DBEdit3"_s, QString()}};
        QCOMPARE(shown, expected);
        QVERIFY(focusOnNumber);
        QVERIFY(closed);
        QVERIFY(messages.entries().isEmpty());
        // The apostrophe in the name is stored as typed.
        QCOMPARE(storedName(database.db(), 1), u"Sérgio O'Hara"_s);
        // The admission date is filled with the working date though the test typed none.
        QCOMPARE(
            scalar(database.db(), u"select DTADMISSAO from FUNCIONARIOS"_s).toDate(), kWorkingDate);
        QCOMPARE(scalar(database.db(), u"select ESTADO_CIVIL from FUNCIONARIOS"_s).toString(),
            u"Casado"_s);
        QCOMPARE(listedNumbers(list), QList<int> {1});
        QCOMPARE(list.GQtd->text(), u"1"_s);

        // The next proposal follows the highest number.
        addEmployee(database.db(), 41, u"Quadragésimo Primeiro"_s);
        // Opening with true and an empty key loads a new record without showing the dialog; with
        // 41 stored, 41 + 1 gives 000042.
        TFCadFuncionarios1 next(database.db(), kWorkingDate);
        QVERIFY(next.open(true, QVariant()));
        QCOMPARE(next.GMatr->text(), u"000042"_s);
    }

    void confirmChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");
        // A name needs at least seven characters: "Zélia " with its trailing blank has six and is
        // refused, "Zé Lima" has seven and is saved.
        const QString noName = u"Nome não informado !!!"_s;
        const QString noNumber = u"Código da Matricula não informado !!!"_s;
        QTest::newRow("6 characters") << u"8"_s << u"Zélia "_s << noName << u"DBEdit3"_s;
        QTest::newRow("7 characters") << u"8"_s << u"Zé Lima"_s << QString() << QString();
        QTest::newRow("empty number") << QString() << u"Zé Limoeiro"_s << noNumber << u"GMatr"_s;
        // A number of zero counts as not informed, the same as an empty one.
        QTest::newRow("number 0") << u"000"_s << u"Zé Limoeiro"_s << noNumber << u"GMatr"_s;
    }

    void confirmChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadFuncionarios1 edit(database.db(), kWorkingDate);
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        // Waiting for the window to be active lets the simulated keys reach the focused fields.
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GMatr, number);
        replaceText(edit.DBEdit3, name);
        edit.BConf->click();

        if (message.isEmpty()) {
            QVERIFY(messages.entries().isEmpty());
            QVERIFY(!edit.isVisible());
            QCOMPARE(storedName(database.db(), number.toInt()), name);
            return;
        }
        // On a refusal exactly one error is shown, the dialog stays open with the typed name,
        // focus moves to the field at fault, and nothing is stored.
        QCOMPARE(messages.texts(), QStringList {message});
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QVERIFY(edit.isVisible());
        QCOMPARE(edit.DBEdit3->text(), name);
        QCOMPARE(edit.focusWidget()->objectName(), focus);
        QCOMPARE(scalar(database.db(), u"select count(*) from FUNCIONARIOS"_s).toInt(), 0);
    }

    // The employees' CPF column holds the 11 digits only: the usual writing
    // is taken whole and stored as the digits, a digit too many is refused.
    void punctuatedFields()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadFuncionarios1 edit(database.db(), kWorkingDate);
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GMatr, u"5"_s);
        replaceText(edit.DBEdit3, u"Ana Beatriz"_s);
        edit.GCEP->setFocus();
        QTest::keyClicks(edit.GCEP, u"12245-000"_s);
        edit.GCel->setFocus();
        QTest::keyClicks(edit.GCel, u"(11) 9 8765-4321"_s);
        edit.GCPF->setFocus();
        // Twelve digits: the punctuation is accepted but the extra digit is refused, with the
        // count in the message.
        QTest::keyClicks(edit.GCPF, u"123.456.789-091"_s);
        edit.BConf->click();
        QCOMPARE(messages.texts(),
            QStringList {u"CPF com dígitos demais: foram digitados 12 dígitos e o CPF tem 11."_s});
        QCOMPARE(edit.focusWidget(), edit.GCPF);
        QCOMPARE(edit.GCPF->text(), u"123.456.789-091"_s);
        QCOMPARE(scalar(database.db(), u"select count(*) from FUNCIONARIOS"_s).toInt(), 0);

        // Erasing the last digit leaves 12345678909, whose check digits are valid, so the second
        // confirm saves without a new message.
        QTest::keyClick(edit.GCPF, Qt::Key_Backspace);
        edit.BConf->click();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(!edit.isVisible());
        const auto column = [&](const QString &name) {
            return scalar(
                database.db(), u"select %1 from FUNCIONARIOS where MATRICULA = 5"_s.arg(name))
                .toString();
        };
        // CEP is stored without its hyphen, the mobile number with the blank after the first 9
        // removed, and the CPF as digits only.
        QCOMPARE(column(u"CEP"_s), u"12245000"_s);
        QCOMPARE(column(u"CELULAR"_s), u"(11) 98765-4321"_s);
        QCOMPARE(column(u"CPF"_s), u"12345678909"_s);
    }

    void changingTheNumber_data()
    {
        QTest::addColumn<QString>("circulation"); // "", "loan", "reservation"
        QTest::addColumn<int>("newNumber");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QList<int>>("stored");
        const QString kept = u"Este Funcionário tem locações ou reservas feitas por ele...\n"
                             u"A Matrícula não pode ser alterada."_s;
        QTest::newRow("free number") << QString() << 30 << QString() << QList<int> {9, 30};
        // Taking number 9, already used, fails at the database: the error must name the
        // PK_FUNCIONARIOS key.
        QTest::newRow("number in use")
            << QString() << 9 << u"PK_FUNCIONARIOS"_s << QList<int> {9, 20};
        // A loan or a reservation by employee 20 blocks a new number and leaves both rows as they
        // were.
        QTest::newRow("employee with a loan") << u"loan"_s << 30 << kept << QList<int> {9, 20};
        QTest::newRow("employee with a reservation")
            << u"reservation"_s << 30 << kept << QList<int> {9, 20};
        // Keeping number 20 and changing only the name is saved even with a loan, so the block
        // applies only when the number changes.
        QTest::newRow("name changed, number kept, with a loan")
            << u"loan"_s << 20 << QString() << QList<int> {9, 20};
    }

    void changingTheNumber()
    {
        QFETCH(QString, circulation);
        QFETCH(int, newNumber);
        QFETCH(QString, message);
        QFETCH(QList<int>, stored);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addEmployee(database.db(), 9, u"Nove Nogueira"_s);
        addEmployee(database.db(), 20, u"Vinte Vieira"_s);
        if (circulation == u"loan"_s)
            addLoan(database.db(), u"F"_s, 0, 20);
        else if (circulation == u"reservation"_s)
            run(database.db(),
                u"insert into RESERVA (COD_RESERVA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, SITUACAO) "
                u"values (0, 'F', 0, 20, 'A')"_s);

        TFCadFuncionarios1 edit(database.db(), kWorkingDate);
        QVERIFY(edit.open(false, 20));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // When editing, the number field stays enabled and takes the first focus, so the key
        // itself can be changed.
        QVERIFY(edit.GMatr->isEnabled());
        QCOMPARE(edit.focusWidget(), edit.GMatr);
        QCOMPARE(edit.GMatr->text(), u"000020"_s);
        QCOMPARE(edit.GDta->editor()->text(), u"31/01/1980"_s);
        replaceText(edit.GMatr, QString::number(newNumber));
        replaceText(edit.DBEdit3, u"Vinte Vieira Neto"_s);
        edit.BConf->click();

        QList<int> numbers;
        {
            // The braces end this query and transaction before the later helpers open their own.
            db::Transaction transaction(database.db());
            QSqlQuery query
                = db::run(database.db(), u"select MATRICULA from FUNCIONARIOS order by 1"_s);
            while (query.next())
                numbers << query.value(0).toInt();
        }
        QCOMPARE(numbers, stored);
        if (message.isEmpty()) {
            QVERIFY(messages.entries().isEmpty());
            QVERIFY(!edit.isVisible());
            QCOMPARE(storedName(database.db(), newNumber), u"Vinte Vieira Neto"_s);
            return;
        }
        // A refused change shows one error containing the expected text, keeps the dialog open
        // with what was typed and leaves row 20 under its old name.
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QVERIFY2(messages.lastText().contains(message), qPrintable(messages.lastText()));
        QVERIFY(edit.isVisible());
        QCOMPARE(edit.GMatr->text(), QString::number(newNumber));
        QCOMPARE(edit.DBEdit3->text(), u"Vinte Vieira Neto"_s);
        QCOMPARE(storedName(database.db(), 20), u"Vinte Vieira"_s);
    }

    void lookupReturnsTheNumberOrZero()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addEmployee(database.db(), 5, u"Beto Lemos"_s);
        addEmployee(database.db(), 6, u"Célia Lopes"_s);

        registers::TFConsFuncionarios chosen(database.db());
        QCOMPARE(chosen.windowTitle(), u"Consulta de Funcionários"_s);
        // Double-clicking the second row picks employee 6, so the grid lists 5 first; the chosen
        // number is left in VCODIGO.
        test::whenModalShows<registers::TFConsFuncionarios>(
            [](registers::TFConsFuncionarios *lookup) { doubleClickRow(lookup->DBGrid1, 1); });
        QCOMPARE(chosen.exec(), int(QDialog::Accepted));
        QCOMPARE(chosen.VCODIGO, 6);

        registers::TFConsFuncionarios closed(database.db());
        // Closing without a choice rejects the dialog and leaves VCODIGO at 0.
        test::whenModalShows<registers::TFConsFuncionarios>(
            [](registers::TFConsFuncionarios *lookup) { lookup->close(); });
        QCOMPARE(closed.exec(), int(QDialog::Rejected));
        QCOMPARE(closed.VCODIGO, 0);
    }
};

// Full application main, since the tests build widgets.
QTEST_MAIN(TstEmployees)
#include "tst_employees.moc"
