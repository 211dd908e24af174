/*
 * Drives the reader list screen (`TFCadLeitores`) and the reader edit screen (`TFCadLeitores1`)
 * against a per-test `TestDatabase`. A `RecordingMessageService` records every message box and
 * supplies queued answers. The helpers in the anonymous namespace write `ALUNO` and
 * `BIBL_LOCACOES` rows directly, each inside its own committed transaction, and read them back the
 * same way, so assertions see what the screens committed. Input goes through real key and mouse
 * events. `whenModalShows` runs a callback while the modal edit screen is open, because the click
 * that opens it does not return until it closes. Every slot builds its own database and message
 * service.
 */
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/DateField.h"
#include "screens/Navigator.h"
#include "screens/registers/TFCadLeitores.h"
#include "screens/registers/TFCadLeitores1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using registers::TFCadLeitores;
using registers::TFCadLeitores1;
using screens::Navigator;
using Kind = MessageService::Kind;

namespace {
// Columns of ALUNO to store, by name; COD_ALUNO is required.
using Row = QVariantMap;

// Builds the insert from the map's keys, with one `:KEY` placeholder and one bind per column.
// Columns, placeholders and binds are filled in the same loop, so they stay aligned in whatever
// order the map iterates.
void addReader(const QSqlDatabase &db, const Row &row)
{
    QStringList columns;
    QStringList placeholders;
    db::Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        placeholders << u':' + it.key();
        binds.push_back({it.key(), it.value()});
    }
    db::Transaction transaction(db);
    db::run(db,
        u"insert into ALUNO (%1) values (%2)"_s.arg(
            columns.join(u", "_s), placeholders.join(u", "_s)),
        binds);
    transaction.commit();
}

// `SEQUENCIA` is always 0. `kind` goes into `TIPO_AF`, and `aluno` or `funcionario` names whose
// loan it is; the deleting tests pass "L" with a reader code or "F" with an employee code.
void addLoan(const QSqlDatabase &db, const QString &kind, int aluno, int funcionario,
    const QString &devolvido)
{
    db::Transaction transaction(db);
    db::run(db,
        u"insert into BIBL_LOCACOES (SEQUENCIA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, DEVOLVIDO) "
        u"values (0, :TIPO, :ALUNO, :FUNC, :DEVOLVIDO)"_s,
        {{u"TIPO"_s, kind}, {u"ALUNO"_s, aluno}, {u"FUNC"_s, funcionario},
            {u"DEVOLVIDO"_s, devolvido}});
    transaction.commit();
}

// The stored reader, or an empty record when there is none.
QSqlRecord storedReader(const QSqlDatabase &db, int code)
{
    // Even a read runs inside a transaction, and `query.finish()` releases the result set before
    // the commit.
    db::Transaction transaction(db);
    QSqlQuery query
        = db::run(db, u"select * from ALUNO where COD_ALUNO = :COD"_s, {{u"COD"_s, code}});
    // When no row matches, an empty `QSqlRecord` is returned, so callers test `isEmpty()` to check
    // that the reader is gone.
    const QSqlRecord record = query.next() ? query.record() : QSqlRecord();
    query.finish();
    transaction.commit();
    return record;
}

int readerCount(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    const int count = db::scalar(db, u"select count(*) from ALUNO"_s).toInt();
    transaction.commit();
    return count;
}

// Reads the codes in the model's row order, so the list reflects the screen's current filter and
// sort order.
QList<int> listedCodes(const screens::ListScreen &screen)
{
    QList<int> codes;
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        codes << screen.model()->record(row).value(u"COD_ALUNO"_s).toInt();
    return codes;
}

// Selecting all and pressing Backspace clears the field through the keyboard. The new text is then
// typed key by key, so the field's length limit and input filter act on every key, as
// `codeFieldTakesSixDigitsAtMost` relies on.
void replaceText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    test::typeText(edit, text);
}

// A reader of the edit screen tests, with every column set.
const Row kMaria = {{u"COD_ALUNO"_s, 7}, {u"NOME"_s, u"Maria da Conceição"_s}, {u"ATIVO"_s, u"N"_s},
    {u"SEXO"_s, u"F"_s}, {u"RA"_s, u"RA-77"_s}, {u"GRAU"_s, u"2"_s}, {u"SERIE"_s, u"3A"_s},
    {u"NUM_CHAMADA"_s, 14}, {u"CELULAR"_s, u"11999990000"_s},
    {u"FONE_RESIDENCIAL"_s, u"1133334444"_s}, {u"ENDERECO"_s, u"Rua Direita, 5"_s},
    {u"BAIRRO"_s, u"Centro"_s}, {u"CIDADE"_s, u"Itu"_s}, {u"UF"_s, u"SP"_s},
    {u"CEP"_s, u"13300000"_s}, {u"E_MAIL"_s, u"maria@escola.br"_s},
    {u"DT_NASCIM"_s, QDate(2010, 3, 5)}, {u"DT_CADASTRO"_s, QDate(2023, 2, 1)},
    {u"RG"_s, u"123456789"_s}, {u"CPF"_s, u"12345678909"_s}};
} // namespace

class TstReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reader 7 is active and male; reader 123456 is inactive and female. Together they exercise
    // code padding and both colour schemes.
    void listShowsTheReadersColumnsAndColours()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(),
            {{u"COD_ALUNO"_s, 7}, {u"NOME"_s, u"Ativo da Silva"_s}, {u"ATIVO"_s, u"S"_s},
                {u"SEXO"_s, u"M"_s}, {u"NUM_CHAMADA"_s, 3}});
        addReader(database.db(),
            {{u"COD_ALUNO"_s, 123456}, {u"NOME"_s, u"Inativa Souza"_s}, {u"ATIVO"_s, u"N"_s},
                {u"SEXO"_s, u"F"_s}});
        TFCadLeitores screen(database.db());
        screen.show();
        QCOMPARE(screen.windowTitle(), u"Consulta de Leitores"_s);
        // The list opens sorted by name, showing active readers of both sexes.
        QCOMPARE(screen.GOrd->currentText(), u"Nome"_s);
        QCOMPARE(screen.GAti->currentText(), u"Ativos"_s);
        QCOMPARE(screen.GSex->currentText(), u"Todos"_s);
        QVERIFY(screen.BNovo->isVisible());
        QVERIFY(screen.BImpr->isVisible());
        // `button` must return a delete button, because `deleting` clicks it.
        QVERIFY(screen.DBNavigator1->button(Navigator::Delete));

        const QStringList titles
            = {u"Código"_s, u"At"_s, u"Sx"_s, u"Nome do Leitor"_s, u"R.A."_s, u"GRAU"_s, u"SERIE"_s,
                u"Cham"_s, u"Celular"_s, u"Fone"_s, u"Cidade"_s, u"UF"_s, u"E-Mail"_s};
        QAbstractItemModel *model = screen.DBGrid1->model();
        QCOMPARE(model->columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                titles.at(column));

        screen.GAti->setCurrentText(u"Todos"_s);
        QCOMPARE(listedCodes(screen), (QList<int> {7, 123456}));
        // Codes are shown zero-padded to six digits, so 7 reads "000007" and a six-digit code is
        // unchanged.
        QCOMPARE(model->index(0, 0).data().toString(), u"000007"_s);
        QCOMPARE(model->index(1, 0).data().toString(), u"123456"_s);
        // Column 7 is "Cham", the call number.
        QCOMPARE(model->index(0, 7).data().toString(), u"3"_s);
        QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
        // Only the first four columns (Código, At, Sx, Nome) are coloured: blue text for an active
        // reader, red text on white for an inactive one.
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(model->index(0, column).data(Qt::ForegroundRole).value<QColor>(),
                QColor(0, 0, 255));
            QCOMPARE(model->index(1, column).data(Qt::ForegroundRole).value<QColor>(),
                QColor(255, 0, 0));
            QCOMPARE(model->index(1, column).data(Qt::BackgroundRole).value<QColor>(),
                QColor(Qt::white));
        }
        // From column 4 onward no colour role is set, leaving the view's defaults.
        QVERIFY(!model->index(0, 4).data(Qt::ForegroundRole).isValid());
        QVERIFY(!model->index(1, 4).data(Qt::BackgroundRole).isValid());
    }

    void filtersCombineWithTheCounter_data()
    {
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QList<int>>("codes");
        // Active readers are 1 (Paula) and 4 (Caio); by name, Caio comes first, giving {4, 1}.
        QTest::newRow("opening") << u"Ativos"_s << u"Todos"_s << u"Nome"_s << QList<int> {4, 1};
        // The men are 2 (Rafael) and 4 (Caio); by name, {4, 2}.
        QTest::newRow("all men") << u"Todos"_s << u"Masculino"_s << u"Nome"_s << QList<int> {4, 2};
        // "Matrícula" orders by code, so the same two men give {2, 4}.
        QTest::newRow("all men by code")
            << u"Todos"_s << u"Masculino"_s << u"Matrícula"_s << QList<int> {2, 4};
        QTest::newRow("active women")
            << u"Ativos"_s << u"Feminino"_s << u"Nome"_s << QList<int> {1};
        QTest::newRow("inactive women")
            << u"Inativos"_s << u"Feminino"_s << u"Nome"_s << QList<int> {3};
        QTest::newRow("everyone by code")
            << u"Todos"_s << u"Todos"_s << u"Matrícula"_s << QList<int> {1, 2, 3, 4};
    }

    // Each row sets the three combos in turn and checks both the listed codes and the `GQtd`
    // counter.
    void filtersCombineWithTheCounter()
    {
        QFETCH(QString, ativo);
        QFETCH(QString, sexo);
        QFETCH(QString, ordem);
        QFETCH(QList<int>, codes);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QList<std::tuple<int, QString, QString, QString>> readers = {
            {1, u"Paula Reis"_s, u"S"_s, u"F"_s},
            {2, u"Rafael Nunes"_s, u"N"_s, u"M"_s},
            {3, u"Olga Prado"_s, u"N"_s, u"F"_s},
            {4, u"Caio Ramos"_s, u"S"_s, u"M"_s},
        };
        for (const auto &[code, nome, at, sx] : readers)
            addReader(database.db(),
                {{u"COD_ALUNO"_s, code}, {u"NOME"_s, nome}, {u"ATIVO"_s, at}, {u"SEXO"_s, sx}});
        TFCadLeitores screen(database.db());
        screen.show();
        screen.GAti->setCurrentText(ativo);
        screen.GSex->setCurrentText(sexo);
        screen.GOrd->setCurrentText(ordem);
        QCOMPARE(listedCodes(screen), codes);
        // `GQtd` shows the number of rows listed after the filters apply.
        QCOMPARE(screen.GQtd->text(), QString::number(codes.size()));
    }

    // Typing "2" must match readers through the code, NOME, CIDADE, RA, UF, CPF or E_MAIL. Reader
    // 9 has "2" only in FONE_RESIDENCIAL, and reader 10 only in RG, CEP and SERIE, so neither is
    // listed.
    void digitSearchLooksInTheSearchedColumnsOnly()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QList<Row> readers = {
            {{u"COD_ALUNO"_s, 12}, {u"NOME"_s, u"Pelo Código"_s}},
            {{u"COD_ALUNO"_s, 3}, {u"NOME"_s, u"Pela Cidade"_s}, {u"CIDADE"_s, u"Cidade 2"_s}},
            {{u"COD_ALUNO"_s, 4}, {u"NOME"_s, u"Pelo RA"_s}, {u"RA"_s, u"A-20"_s}},
            {{u"COD_ALUNO"_s, 5}, {u"NOME"_s, u"Pela UF"_s}, {u"UF"_s, u"X2"_s}},
            {{u"COD_ALUNO"_s, 6}, {u"NOME"_s, u"Pelo CPF"_s}, {u"CPF"_s, u"99922"_s}},
            {{u"COD_ALUNO"_s, 7}, {u"NOME"_s, u"Pelo Mail"_s}, {u"E_MAIL"_s, u"a2@b.br"_s}},
            {{u"COD_ALUNO"_s, 8}, {u"NOME"_s, u"Pelo Nome 2"_s}},
            {{u"COD_ALUNO"_s, 9}, {u"NOME"_s, u"Fone Apenas"_s}, {u"FONE_RESIDENCIAL"_s, u"222"_s}},
            {{u"COD_ALUNO"_s, 10}, {u"NOME"_s, u"RG Apenas"_s}, {u"RG"_s, u"222"_s},
                {u"CEP"_s, u"22222"_s}, {u"SERIE"_s, u"2"_s}},
        };
        // Every reader is made active, because the list opens showing active readers only.
        for (Row reader : readers) {
            reader.insert(u"ATIVO"_s, u"S"_s);
            addReader(database.db(), reader);
        }
        TFCadLeitores screen(database.db());
        screen.show();
        // Ordering by code makes the expected list predictable: {3, 4, 5, 6, 7, 8, 12}.
        screen.GOrd->setCurrentText(u"Matrícula"_s);
        test::typeText(screen.GDes, u"2"_s);
        QCOMPARE(listedCodes(screen), (QList<int> {3, 4, 5, 6, 7, 8, 12}));
        QCOMPARE(screen.GQtd->text(), u"7"_s);
    }

    void deleting_data()
    {
        // The tag chooses the loan added for reader 2 before the screen opens.
        QTest::addColumn<QString>("loan"); // "", "open", "returned", "employee"
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("deleted");
        // The navigator's own confirmation is always asked first. The reader-specific refusal or
        // question follows only when it is answered yes.
        const QString toolkit = u"Exclui o registro?"_s;
        const QString refusal = u"Este Leitor tem locações feitas por ele..."_s;
        const QString question = u"Exclui este Leitor?"_s;
        QTest::newRow("open loan")
            << u"open"_s << QList<bool> {true} << QStringList {toolkit, refusal} << false;
        // A returned loan (`DEVOLVIDO` "S") still blocks deleting the reader, just as an open one
        // does.
        QTest::newRow("only returned loans")
            << u"returned"_s << QList<bool> {true} << QStringList {toolkit, refusal} << false;
        // This loan has kind "F", COD_FUNCIONARIO 2 and COD_ALUNO 0, so it belongs to employee 2
        // and does not block deleting reader 2.
        QTest::newRow("an employee's loan with the same number")
            << u"employee"_s << QList<bool> {true, true} << QStringList {toolkit, question} << true;
        QTest::newRow("no loan, yes")
            << QString() << QList<bool> {true, true} << QStringList {toolkit, question} << true;
        QTest::newRow("no loan, no")
            << QString() << QList<bool> {true, false} << QStringList {toolkit, question} << false;
        // Answering no to the first confirmation ends the deletion with nothing else asked.
        QTest::newRow("toolkit question cancelled")
            << QString() << QList<bool> {false} << QStringList {toolkit} << false;
    }

    void deleting()
    {
        QFETCH(QString, loan);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, deleted);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(),
            {{u"COD_ALUNO"_s, 1}, {u"NOME"_s, u"Primeiro Leitor"_s}, {u"ATIVO"_s, u"S"_s}});
        addReader(database.db(),
            {{u"COD_ALUNO"_s, 2}, {u"NOME"_s, u"Segundo Leitor"_s}, {u"ATIVO"_s, u"S"_s}});
        // Only reader 2 ever gets a loan; reader 1 is there to show that it is never touched.
        if (loan == u"open"_s)
            addLoan(database.db(), u"L"_s, 2, 0, u"N"_s);
        else if (loan == u"returned"_s)
            addLoan(database.db(), u"L"_s, 2, 0, u"S"_s);
        else if (loan == u"employee"_s)
            addLoan(database.db(), u"F"_s, 0, 2, u"N"_s);

        TFCadLeitores screen(database.db());
        screen.show();
        // Sorted by name, "Primeiro Leitor" is row 0 and "Segundo Leitor" row 1, so row 1 selects
        // reader 2.
        screen.DBGrid1->selectRow(1);
        QCOMPARE(screen.currentKey().toInt(), 2);
        // The answers are queued before the click because the questions are modal; each one
        // consumes the next queued answer, in order.
        for (bool answer : answers)
            messages.answer({answer});
        screen.DBNavigator1->button(Navigator::Delete)->click();

        QCOMPARE(messages.texts(), asked);
        // The second message is either the delete question, titled "ATENÇÃO:" with No as its
        // default, or the refusal shown as information.
        if (asked.size() > 1) {
            const auto &second = messages.entries().at(1);
            if (second.kind == Kind::Question) {
                QCOMPARE(second.title, u"ATENÇÃO:"_s);
                QCOMPARE(second.defaultYes, false);
            } else {
                QCOMPARE(second.kind, Kind::Information);
            }
        }
        QCOMPARE(storedReader(database.db(), 2).isEmpty(), deleted);
        QVERIFY(!storedReader(database.db(), 1).isEmpty());
        // After a deletion the list is refreshed, dropping reader 2 and updating the counter to 1.
        QCOMPARE(listedCodes(screen), deleted ? QList<int>({1}) : QList<int>({1, 2}));
        QCOMPARE(screen.GQtd->text(), deleted ? u"1"_s : u"2"_s);
    }

    // With an empty table the next code proposed is 1. After a save in new mode the edit screen
    // stays open for the next reader.
    void newModeProposesTheNextCodeAndStaysOpen()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadLeitores list(database.db());
        list.show();
        QCOMPARE(list.GQtd->text(), u"0"_s);

        QStringList proposed;
        QList<int> listedWhileOpen;
        bool focusOnCode = false;
        QMap<QString, QString> defaults;
        // `BNovo->click()` blocks until the edit screen closes, so every check on the open screen
        // is made inside this callback.
        test::whenModalShows<TFCadLeitores1>([&](TFCadLeitores1 *edit) {
            QCOMPARE(edit->windowTitle(), u"Cadastro de Leitores"_s);
            // In new mode the code field is enabled and has the focus, so the operator can accept
            // or change the proposed code.
            focusOnCode = edit->focusWidget() == edit->GCod && edit->GCod->isEnabled();
            proposed << edit->GCod->text();
            defaults = {{u"ativo"_s, edit->GAtivo->currentText()},
                {u"sexo"_s, edit->GSex->currentText()}, {u"uf"_s, edit->GUF->text()},
                {u"cadastro"_s, edit->GDtEmiss->editor()->text()},
                {u"nascimento"_s, edit->GDta->isEmpty() ? u"vazio"_s : u"data"_s},
                {u"nome"_s, edit->GNom->text()}, {u"chamada"_s, edit->GCham->text()}};
            // Replaces the proposed 1 with 41; the next proposal is then 42, one past the code
            // just saved.
            replaceText(edit->GCod, u"41"_s);
            test::typeText(edit->GNom, u"Joaquim D'Ávila"_s);
            edit->GSex->setCurrentText(u"Feminino"_s);
            // After the confirm click the screen is still open, proposing 42 with an empty name.
            QTest::mouseClick(edit->BConf, Qt::LeftButton);
            proposed << edit->GCod->text() << edit->GNom->text();
            // The list is refreshed while the edit screen is still open, so reader 41 appears
            // before it closes.
            listedWhileOpen = listedCodes(list);
            edit->close();
        });
        list.BNovo->click();

        // The proposals are 1 on opening, then 42 with an empty name after the save.
        QCOMPARE(proposed, (QStringList {u"1"_s, u"42"_s, QString()}));
        QVERIFY(focusOnCode);
        QCOMPARE(defaults.value(u"ativo"_s), u"Sim"_s);
        QCOMPARE(defaults.value(u"sexo"_s), u"Masculino"_s);
        QCOMPARE(defaults.value(u"uf"_s), u"SP"_s);
        QCOMPARE(defaults.value(u"cadastro"_s), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        QCOMPARE(defaults.value(u"nascimento"_s), u"vazio"_s);
        QCOMPARE(defaults.value(u"nome"_s), QString());
        QCOMPARE(defaults.value(u"chamada"_s), QString());
        QCOMPARE(listedWhileOpen, QList<int> {41});
        QVERIFY(messages.entries().isEmpty());

        const QSqlRecord saved = storedReader(database.db(), 41);
        QCOMPARE(saved.value(u"NOME"_s).toString(), u"Joaquim D'Ávila"_s);
        QCOMPARE(saved.value(u"SEXO"_s).toString(), u"F"_s);
        QCOMPARE(saved.value(u"ATIVO"_s).toString(), u"S"_s);
        QCOMPARE(saved.value(u"UF"_s).toString(), u"SP"_s);
        QCOMPARE(saved.value(u"DT_CADASTRO"_s).toDate(), QDate::currentDate());
        // An empty birth date and an empty call number are stored as NULL.
        QVERIFY(saved.value(u"DT_NASCIM"_s).isNull());
        QVERIFY(saved.value(u"NUM_CHAMADA"_s).isNull());
        QCOMPARE(saved.value(u"CIDADE"_s).toString(), QString());
        QCOMPARE(readerCount(database.db()), 1);
        // Once the edit screen closes, the list leaves new mode.
        QCOMPARE(list.Novo, false);
        QCOMPARE(list.GQtd->text(), u"1"_s);
    }

    void confirmChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("focus");
        const QString noName = u"Nome não informado !!!"_s;
        const QString noCode = u"Código não informado !!!"_s;
        // The name must have at least 7 characters after trimming the ends: "Aninha" has 6, and "
        // Anabe " has 7 as typed but only 5 trimmed.
        QTest::newRow("6 characters") << u"5"_s << u"Aninha"_s << noName << u"GNom"_s;
        QTest::newRow("7 characters") << u"5"_s << u"Ana Bia"_s << QString() << QString();
        QTest::newRow("7 with blanks at the ends") << u"5"_s << u" Anabe "_s << noName << u"GNom"_s;
        QTest::newRow("empty name") << u"5"_s << QString() << noName << u"GNom"_s;
        QTest::newRow("empty code") << QString() << u"Ana Beatriz"_s << noCode << u"GCod"_s;
        // Code 0 is treated like an empty code.
        QTest::newRow("code 0") << u"0"_s << u"Ana Beatriz"_s << noCode << u"GCod"_s;
        // 999999, the largest six-digit code, is accepted.
        QTest::newRow("six digits") << u"999999"_s << u"Ana Beatriz"_s << QString() << QString();
    }

    void confirmChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadLeitores1 edit(database.db());
        // `open(true, QVariant())` opens the screen in new mode with no key; it must report
        // success.
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        // Waiting for the window to become active makes the focus and key events reach the fields.
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GCod, code);
        replaceText(edit.GNom, name);
        edit.BConf->click();

        if (message.isEmpty()) {
            QVERIFY(messages.entries().isEmpty());
            QCOMPARE(storedReader(database.db(), code.toInt()).value(u"NOME"_s).toString(), name);
            // After a successful save in new mode, the code field advances to the typed code plus
            // one.
            QCOMPARE(edit.GCod->text(), QString::number(code.toInt() + 1)); // the next one
            return;
        }
        QCOMPARE(messages.texts(), QStringList {message});
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QCOMPARE(readerCount(database.db()), 0);
        QVERIFY(edit.isVisible());
        // A refusal leaves both fields as typed and puts the focus on the field at fault.
        QCOMPARE(edit.GCod->text(), code);
        QCOMPARE(edit.GNom->text(), name);
        QCOMPARE(edit.focusWidget()->objectName(), focus);
    }

    void codeFieldTakesSixDigitsAtMost()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadLeitores1 edit(database.db());
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        // The seventh digit is dropped by the field's six-character limit.
        replaceText(edit.GCod, u"1234567"_s);
        QCOMPARE(edit.GCod->text(), u"123456"_s);
        // The minus sign is not accepted, so only the 3 remains.
        replaceText(edit.GCod, u"-3"_s);
        QCOMPARE(edit.GCod->text(), u"3"_s);
        QCOMPARE(edit.GNom->maxLength(), 60);
        QCOMPARE(edit.GUF->maxLength(), 2);
    }

    // CEP, telephones and CPF typed in their usual writing are taken whole
    // and stored in their columns' form; what does not fit even without
    // punctuation is refused and kept as typed, never cut.
    void punctuatedFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        // The field's data column for this test.
        QTest::addColumn<QString>("stored"); // empty: refused with `message`
        QTest::addColumn<QString>("message");
        QTest::newRow("CEP") << u"GCEP"_s << u"12245-000"_s << u"CEP"_s << u"12245000"_s
                             << QString();
        QTest::newRow("CPF") << u"GCPF"_s << u"123.456.789-09"_s << u"CPF"_s << u"12345678909"_s
                             << QString();
        // A mobile number is stored in its written form, with the country code dropped and the
        // separate 9 joined.
        QTest::newRow("cell phone") << u"GCel"_s << u"+55 (11) 9 8765-4321"_s << u"CELULAR"_s
                                    << u"(11) 98765-4321"_s << QString();
        QTest::newRow("telephone pasted with blanks")
            << u"GFone"_s << u" 11  3333 4444 "_s << u"FONE_RESIDENCIAL"_s << u"(11) 3333-4444"_s
            << QString();
        // The messages expected here are the same texts that `normaliseNumber` produces, with the
        // labels "CEP" and "Telefone".
        QTest::newRow("CEP with a digit too many")
            << u"GCEP"_s << u"12245-0001"_s << u"CEP"_s << QString()
            << u"CEP com dígitos demais: foram digitados 9 dígitos e o CEP tem 8."_s;
        QTest::newRow("telephone with letters")
            << u"GFone"_s << u"3333-4444 r.2"_s << u"FONE_RESIDENCIAL"_s << QString()
            << u"Telefone inválido: o caractere \"r\" não é aceito. Digite os números; pontos, "
               u"barras, traços, parênteses e espaços são aceitos."_s;
    }
    void punctuatedFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        TFCadLeitores1 edit(database.db());
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        replaceText(edit.GCod, u"5"_s);
        replaceText(edit.GNom, u"Ana Beatriz"_s);
        // The field is found by its object name, as given in the `field` column.
        auto *edited = edit.findChild<QLineEdit *>(field);
        QVERIFY(edited);
        edited->setFocus();
        QTest::keyClicks(edited, typed);
        // Return moves the focus out of the field, and leaving the field is when its text is
        // rewritten.
        QTest::keyClick(edited, Qt::Key_Return);
        QVERIFY(!edited->hasFocus());
        // Left, the field shows what will be stored; refused, what was typed.
        QCOMPARE(edited->text(), stored.isEmpty() ? typed : stored);
        // Confirming re-checks the field; a refused value stops the save.
        edit.BConf->click();

        if (!stored.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList());
            QCOMPARE(storedReader(database.db(), 5).value(column).toString(), stored);
            return;
        }
        QCOMPARE(messages.texts(), QStringList {message});
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QCOMPARE(readerCount(database.db()), 0);
        // On refusal the focus returns to the offending field, whose text is left exactly as
        // typed.
        QCOMPARE(edit.focusWidget(), edited);
        QCOMPARE(edited->text(), typed);
    }

    void openingAReaderKeepsItsCodeAndClosesAfterTheSave()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(), kMaria);
        addReader(database.db(),
            {{u"COD_ALUNO"_s, 8}, {u"NOME"_s, u"Outro Leitor"_s}, {u"ATIVO"_s, u"N"_s}});
        TFCadLeitores list(database.db());
        list.show();
        list.GAti->setCurrentText(u"Todos"_s);
        QCOMPARE(listedCodes(list), (QList<int> {7, 8}));

        QMap<QString, QString> shown;
        bool codeEnabled = true;
        bool focusOnName = false;
        bool closed = false;
        // Double-clicking a row opens the edit screen for that reader, and the callback runs while
        // it is modal.
        test::whenModalShows<TFCadLeitores1>([&](TFCadLeitores1 *edit) {
            codeEnabled = edit->GCod->isEnabled();
            focusOnName = edit->focusWidget() == edit->GNom;
            // Captures what the screen loaded, so the comparison below runs after the modal screen
            // has closed.
            shown = {{u"GCod"_s, edit->GCod->text()}, {u"GNom"_s, edit->GNom->text()},
                {u"GSex"_s, edit->GSex->currentText()}, {u"GAtivo"_s, edit->GAtivo->currentText()},
                {u"GCham"_s, edit->GCham->text()}, {u"GDta"_s, edit->GDta->editor()->text()},
                {u"GFrau"_s, edit->GFrau->text()}, {u"GEMail"_s, edit->GEMail->text()}};
            replaceText(edit->GNom, u"Maria D'Ávila Sant'Ana"_s);
            edit->GAtivo->setCurrentText(u"Sim"_s);
            edit->BConf->click();
            closed = !edit->isVisible();
        });
        // Row 0 is reader 7, since "Maria" sorts before "Outro"; column 3 is the name.
        const QRect cell = list.DBGrid1->visualRect(list.DBGrid1->model()->index(0, 3));
        // The single click selects the row before the double click opens it.
        QTest::mouseClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());

        // After saving an existing reader, the edit screen closes by itself.
        QVERIFY(closed);
        // When an existing reader is edited, the code field is disabled and the focus starts on
        // the name.
        QVERIFY(!codeEnabled);
        QVERIFY(focusOnName);
        const QMap<QString, QString> expected = {{u"GCod"_s, u"7"_s},
            {u"GNom"_s, u"Maria da Conceição"_s}, {u"GSex"_s, u"Feminino"_s},
            {u"GAtivo"_s, u"Não"_s}, {u"GCham"_s, u"14"_s}, {u"GDta"_s, u"05/03/2010"_s},
            {u"GFrau"_s, u"2"_s}, {u"GEMail"_s, u"maria@escola.br"_s}};
        QCOMPARE(shown, expected);
        QVERIFY(messages.entries().isEmpty());

        const QSqlRecord saved = storedReader(database.db(), 7);
        QCOMPARE(saved.value(u"NOME"_s).toString(), u"Maria D'Ávila Sant'Ana"_s);
        QCOMPARE(saved.value(u"ATIVO"_s).toString(), u"S"_s);
        // Every column other than NOME and ATIVO must read back equal to kMaria's value, so
        // loading and saving changes nothing that was not edited.
        for (const QString &column : kMaria.keys()) {
            if (column != u"NOME"_s && column != u"ATIVO"_s)
                QCOMPARE(saved.value(column), kMaria.value(column));
        }
        // The list's row for reader 7 shows the new name after the save.
        QCOMPARE(list.model()->record(0).value(u"NOME"_s).toString(), u"Maria D'Ávila Sant'Ana"_s);
        QCOMPARE(readerCount(database.db()), 2);
    }

    void databaseRefusalKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverSays");
        // Code 7 collides with kMaria's primary key; the server's error names the constraint.
        QTest::newRow("code in use") << u"7"_s << u"Outra Pessoa"_s << u"PK_ALUNO"_s;
        // Sixty-one characters exceed the column; the server's error mentions truncation.
        QTest::newRow("name too long") << u"8"_s << QString(61, u'x') << u"truncation"_s;
    }

    void databaseRefusalKeepsWhatWasTyped()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, serverSays);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(), kMaria);
        TFCadLeitores1 edit(database.db());
        QVERIFY(edit.open(true, QVariant()));
        edit.show();
        // The field keeps to the column's width; lifting that limit lets the
        // server refuse the text.
        edit.GNom->setMaxLength(32767);
        // Reader 7 already exists; code 8 is free, so only the name can fail in that row.
        replaceText(edit.GCod, code);
        replaceText(edit.GNom, name);
        test::typeText(edit.GCid, u"Sorocaba"_s);
        edit.BConf->click();

        // Exactly one message is shown, as an error carrying the server's text.
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QVERIFY2(messages.lastText().contains(serverSays, Qt::CaseInsensitive),
            qPrintable(messages.lastText()));
        QVERIFY(edit.isVisible());
        // The screen stays in new mode with every typed value kept, including the city.
        QVERIFY(edit.isNew());
        QCOMPARE(edit.GCod->text(), code);
        QCOMPARE(edit.GNom->text(), name);
        QCOMPARE(edit.GCid->text(), u"Sorocaba"_s);
        // Nothing was written: only kMaria is stored, and her name is unchanged.
        QCOMPARE(readerCount(database.db()), 1);
        QCOMPARE(
            storedReader(database.db(), 7).value(u"NOME"_s).toString(), u"Maria da Conceição"_s);

        // Put right, the same record saves.
        replaceText(edit.GCod, u"9"_s);
        // Only the code and name are retyped; the city typed earlier is still in its field.
        replaceText(edit.GNom, u"Outra Pessoa"_s);
        edit.BConf->click();
        // No further message was shown, and the city typed before the refusal is stored.
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(storedReader(database.db(), 9).value(u"CIDADE"_s).toString(), u"Sorocaba"_s);
    }

    // Another workstation changed the reader after it was opened here: the
    // save is refused, nothing typed here is stored, and the screen shows the
    // reader as stored now, which then saves.
    void readerChangedElsewhereIsShownAgain()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(), kMaria);
        // Makes changes from a connection of its own, committed apart from the edit screen.
        test::OtherWorkstation other(database);
        TFCadLeitores1 edit(database.db());
        // `open(false, 7)` opens the existing reader 7 for editing.
        QVERIFY(edit.open(false, 7));
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // The city changes after the screen has loaded the record.
        other.commit(u"update ALUNO set CIDADE = 'Salto' where COD_ALUNO = 7"_s);
        replaceText(edit.GNom, u"Maria D'Ávila"_s);
        edit.BConf->click();

        QCOMPARE(messages.texts(),
            QStringList {u"Este registro foi alterado em outra estação; ele será recarregado."_s});
        QCOMPARE(messages.entries().first().kind, Kind::Error);
        QVERIFY(edit.isVisible());
        // After the reload the typed name is gone, and the fields show the stored name and the new
        // city, Salto.
        QCOMPARE(edit.GNom->text(), u"Maria da Conceição"_s);
        QCOMPARE(edit.GCid->text(), u"Salto"_s);
        QCOMPARE(
            storedReader(database.db(), 7).value(u"NOME"_s).toString(), u"Maria da Conceição"_s);

        // The second save, made on the reloaded record, succeeds and closes the screen, keeping
        // Salto.
        replaceText(edit.GNom, u"Maria D'Ávila"_s);
        edit.BConf->click();
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY(!edit.isVisible());
        const QSqlRecord saved = storedReader(database.db(), 7);
        QCOMPARE(saved.value(u"NOME"_s).toString(), u"Maria D'Ávila"_s);
        QCOMPARE(saved.value(u"CIDADE"_s).toString(), u"Salto"_s);
    }

    void readerDeletedElsewhereIsNotWrittenAgain()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addReader(database.db(), kMaria);
        test::OtherWorkstation other(database);
        TFCadLeitores1 edit(database.db());
        QVERIFY(edit.open(false, 7));
        edit.show();
        // The reader is deleted after the screen has loaded it.
        other.commit(u"delete from ALUNO where COD_ALUNO = 7"_s);
        replaceText(edit.GNom, u"Maria D'Ávila"_s);
        edit.BConf->click();

        QCOMPARE(messages.texts(),
            QStringList {u"Este registro foi excluído em outra estação; nada foi gravado."_s});
        QVERIFY(edit.isVisible());
        // The screen stays open with the typed name, and no row is written back, so the table
        // stays empty.
        QCOMPARE(edit.GNom->text(), u"Maria D'Ávila"_s);
        QCOMPARE(readerCount(database.db()), 0);
    }
};

// Widgets are created here, so a full application object is needed.
QTEST_MAIN(TstReaders)
#include "tst_readers.moc"
