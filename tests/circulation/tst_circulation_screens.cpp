#include "CirculationFixture.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "screens/circulation/TFCadDevol1.h"
#include "screens/circulation/TFCadEmprest1.h"
#include "screens/circulation/TFCadRenov1.h"
#include "screens/reports/ReportPreview.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::TFCadDevol1;
using circulation::TFCadEmprest1;
using circulation::TFCadRenov1;
using reports::LaidOutReport;
using reports::ReportPreview;
using Kind = MessageService::Kind;

namespace {

const QDate kToday = QDate::currentDate();

// Book 20 (bar code 7891234567, lent for 15 days): copy 1 held by open loan
// 50 of reader 12, taken out ten days ago; copy 2 on the shelf; copy 3
// inactive. Book 30: no copy that may be lent. Readers 12 and 13, and 17
// whose name is too short for a loan.
void deskFixture(const QSqlDatabase &db)
{
    test::addBook(db, 20, {{u"DIASDEVOL"_s, 15}, {u"COD_BARRAS"_s, u"7891234567"_s}},
        {{1}, {2}, {3, u"N"_s}});
    test::addBook(db, 30, {{u"NOME"_s, u"Memórias Póstumas"_s}}, {{1, u"S"_s, 50}, {2, u"N"_s}});
    test::addOpenLoan(db, 50, 20, 1, kToday.addDays(-10));
    test::addReader(db, 12, u"LEITOR DOZE"_s);
    test::addReader(db, 13, u"LEITOR TREZE"_s);
    test::addReader(db, 17, u"MARIAS"_s);
}

access::SessionContext contextOf(const test::TestDatabase &database)
{
    access::SessionContext context;
    context.connectionName = database.connectionName();
    context.DirAplic = u"/tmp/livrana-home/"_s;
    context.session.CodigoDoUsuario = 3;
    return context;
}

// Lets the cursor moves that wait for the end of a focus change happen.
void settle()
{
    QTest::qWait(20);
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Types into the field that has the cursor, then Enter: a scanner, or the
// operator's keyboard.
void typeAndEnter(const QString &text)
{
    QVERIFY(focused());
    QTest::keyClicks(focused(), text);
    QTest::keyClick(focused(), Qt::Key_Return);
    settle();
}

// Runs `action` and gives back the report a preview showed (empty when none
// showed); the preview's exports must start in the program's folder.
LaidOutReport previewOf(const std::function<void()> &action)
{
    auto shown = std::make_shared<LaidOutReport>();
    test::whenModalShows<ReportPreview>(
        [shown](ReportPreview *preview) {
            if (preview->exportFolder() == u"/tmp/livrana-home/"_s)
                *shown = preview->report();
            preview->accept();
        },
        50);
    action();
    settle();
    return *shown;
}

int loanCount(const QSqlDatabase &db)
{
    return test::scalarOf(db, u"select count(*) from BIBL_LOCACOES"_s).toInt();
}

} // namespace

class TstCirculationScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At the desk: the book's bar code scanned into the book field with its
    // Enter, the borrower's code typed with Enter, a click on "&Confirma".
    // The loan is stored with the free copy, the receipt is offered and
    // previewed, and a blank loan waits for the next scan.
    void scannedLoanAtTheDesk()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        TFCadEmprest1 screen(contextOf(database));
        QVERIFY(screen.open(true));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), u"Cadastro de Empréstimos (Locações)"_s);
        QCOMPARE(focused(), screen.GCodLivro);
        QVERIFY(screen.BConf->isEnabled());
        QVERIFY(!screen.BRecibo->isEnabled());
        QVERIFY(!screen.MVisual->isVisible());

        typeAndEnter(u"7891234567"_s);
        QCOMPARE(screen.GCodLivro->text(), u"20"_s);
        QVERIFY(screen.GLivro->toPlainText().startsWith(u"Título....: Vidas Secas"_s));
        QCOMPARE(screen.GCodEx->count(), 3);
        QCOMPARE(screen.GCodEx->currentText(), u"02 Ativo=(S)"_s);
        QCOMPARE(screen.GDtDevol->date(), kToday.addDays(15));
        QCOMPARE(focused(), screen.GLeitor);

        typeAndEnter(u"12"_s);
        QCOMPARE(screen.GLeitor->text(), u"00000012"_s);
        QCOMPARE(screen.GNom->text(), u"LEITOR DOZE"_s);
        QCOMPARE(focused(), screen.GDtRetirada->editor());
        QVERIFY(messages.entries().isEmpty());

        messages.answer({true});
        const LaidOutReport receipt
            = previewOf([&] { QTest::mouseClick(screen.BConf, Qt::LeftButton); });
        QCOMPARE(messages.texts(), QStringList {u"Imprime recibo de Empréstimo?"_s});
        QCOMPARE(messages.entries().first().kind, Kind::Question);
        QCOMPARE(messages.entries().first().title, u"ATENÇÃO"_s);
        QCOMPARE(receipt.title, u"Recido de Empréstimo"_s);
        QVERIFY(receipt.pages.first().texts().contains(u"51"_s));

        const QSqlRecord loan = test::loanRow(database.db(), 51);
        QCOMPARE(loan.value(u"COD_LIVRO"_s).toInt(), 20);
        QCOMPARE(loan.value(u"COD_EXEMPLAR"_s).toInt(), 2);
        QCOMPARE(loan.value(u"TIPO_AF"_s).toString(), u"L"_s);
        QCOMPARE(loan.value(u"COD_ALUNO"_s).toInt(), 12);
        QCOMPARE(loan.value(u"COD_FUNCIONARIO"_s).toInt(), 0);
        QCOMPARE(loan.value(u"NOME"_s).toString(), u"LEITOR DOZE"_s);
        QCOMPARE(loan.value(u"USUARIO"_s).toInt(), 3);
        QCOMPARE(loan.value(u"DATA"_s).toDate(), kToday);
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), kToday.addDays(15));
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"N"_s);
        QCOMPARE(test::copyLink(database.db(), 20, 2).toInt(), 51);

        // The next loan: blank, the cursor back in the book field.
        // (The test platform does not give the focus back to the screen when
        // the preview closes.)
        QVERIFY(screen.isVisible());
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(focused(), screen.GCodLivro);
        QCOMPARE(screen.GCodLivro->text(), u"0"_s);
        QCOMPARE(screen.GNom->text(), QString());
        QCOMPARE(screen.GLivro->toPlainText(), QString());
        QCOMPARE(screen.GCodEx->count(), 0);
        typeAndEnter(u"20"_s);
        QCOMPARE(screen.GCodEx->itemText(1), u"02 Ativo=(S) Locado"_s);
    }

    // An employee borrows: the kind chosen with the arrows shows the
    // employee's code instead of the reader's, and the loan stores the
    // employee's code with the reader's as 0.
    void employeeLoan()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        test::addEmployee(database.db(), 7, u"FUNCIONÁRIA SETE"_s);
        TFCadEmprest1 screen(contextOf(database));
        QVERIFY(screen.open(true));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.GLeitor->isVisible());
        QVERIFY(!screen.GFunc->isVisible());

        typeAndEnter(u"20"_s);
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(focused(), screen.GTipo);
        QTest::keyClick(screen.GTipo, Qt::Key_Down);
        QCOMPARE(screen.GTipo->currentText(), u"Funcionários"_s);
        QCOMPARE(screen.LLeitor->text(), u"Cód.Funcionário"_s);
        QVERIFY(!screen.GLeitor->isVisible());
        QVERIFY(!screen.BLeitor->isVisible());
        QVERIFY(screen.GFunc->isVisible());
        QVERIFY(screen.BFunc->isVisible());
        QTest::keyClick(screen.GTipo, Qt::Key_Return);
        QCOMPARE(focused(), screen.GFunc);
        typeAndEnter(u"7"_s);
        QCOMPARE(screen.GFunc->text(), u"00007"_s);
        QCOMPARE(screen.GNom->text(), u"FUNCIONÁRIA SETE"_s);

        messages.answer({false});
        screen.BConf->click();
        QCOMPARE(messages.texts(), QStringList {u"Imprime recibo de Empréstimo?"_s});
        const QSqlRecord loan = test::loanRow(database.db(), 51);
        QCOMPARE(loan.value(u"TIPO_AF"_s).toString(), u"F"_s);
        QCOMPARE(loan.value(u"COD_FUNCIONARIO"_s).toInt(), 7);
        QCOMPARE(loan.value(u"COD_ALUNO"_s).toInt(), 0);
        QCOMPARE(loan.value(u"NOME"_s).toString(), u"FUNCIONÁRIA SETE"_s);
    }

    // A loan refused: each message exactly as shown, the cursor where the
    // rule puts it, and nothing stored.
    void refusalShownNothingStored_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QString>("focus");
        const QString copyRefused = u"Este exemplar está inativo e ou Emprestado."_s;
        QTest::newRow("unknown reader")
            << u"20"_s << u"99"_s
            << QStringList {u"Leitor não encontrado!!!"_s, u"Nome não informado !!!"_s}
            << QList<Kind> {Kind::Information, Kind::Error} << u"GLeitor"_s;
        QTest::newRow("name of six characters")
            << u"20"_s << u"17"_s << QStringList {u"Nome não informado !!!"_s}
            << QList<Kind> {Kind::Error} << QString();
        // Leaving the list and confirming both refuse the copy.
        QTest::newRow("no copy may be lent")
            << u"30"_s << u"12"_s << QStringList {copyRefused, copyRefused}
            << QList<Kind> {Kind::Information, Kind::Information} << u"GCodLivro"_s;
    }

    void refusalShownNothingStored()
    {
        QFETCH(QString, book);
        QFETCH(QString, reader);
        QFETCH(QStringList, texts);
        QFETCH(QList<Kind>, kinds);
        QFETCH(QString, focus);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        TFCadEmprest1 screen(contextOf(database));
        QVERIFY(screen.open(true));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        typeAndEnter(book);
        if (focused() == screen.GCodEx) {
            // No copy may be lent: none was chosen for the operator.
            QTest::keyClick(screen.GCodEx, Qt::Key_Return);
            settle();
            QCOMPARE(focused(), screen.GCodLivro);
            screen.GLeitor->setFocus(Qt::TabFocusReason);
            settle();
        }
        QCOMPARE(focused(), screen.GLeitor);
        typeAndEnter(reader);
        QWidget *before = focused();
        screen.BConf->click();
        settle();

        QCOMPARE(messages.texts(), texts);
        for (qsizetype i = 0; i < kinds.size(); ++i)
            QCOMPARE(messages.entries().at(i).kind, kinds.at(i));
        QCOMPARE(focused(), focus.isEmpty() ? before : screen.findChild<QWidget *>(focus));
        QCOMPARE(loanCount(database.db()), 1);
        QCOMPARE(test::copyLink(database.db(), 20, 2).toInt(), 0);
        QVERIFY(screen.BConf->isEnabled());
    }

    // Leaving the book field offers the book's oldest open reservation: Yes
    // makes its holder the borrower and the loan fulfils it; No leaves the
    // borrower to the operator and the reservation open.
    void reservationOffer_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("the holder borrows it") << true;
        QTest::newRow("somebody else borrows it") << false;
    }

    void reservationOffer()
    {
        QFETCH(bool, yes);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        test::insertRow(database.db(), u"RESERVA"_s,
            {{u"COD_RESERVA"_s, 1}, {u"DATA"_s, QDate(2018, 5, 2)}, {u"TIPO_AF"_s, u"L"_s},
                {u"COD_ALUNO"_s, 13}, {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 20},
                {u"SITUACAO"_s, u"A"_s}, {u"SEQ_LOCACAO"_s, 0}});
        TFCadEmprest1 screen(contextOf(database));
        QVERIFY(screen.open(true));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        messages.answer({yes, false});
        typeAndEnter(u"20"_s);
        QCOMPARE(messages.texts(),
            QStringList {u"ATENÇÃO: Este livro tem uma reserva para LEITOR TREZE em 02/05/2018"_s});
        QCOMPARE(messages.entries().first().kind, Kind::Question);
        QCOMPARE(screen.GLeitor->text(), yes ? u"00000013"_s : u"00000000"_s);
        QCOMPARE(screen.GNom->text(), yes ? u"LEITOR TREZE"_s : QString());
        QCOMPARE(focused(), screen.GLeitor);

        typeAndEnter(yes ? QString() : u"12"_s);
        screen.BConf->click();
        settle();
        QCOMPARE(messages.lastText(), u"Imprime recibo de Empréstimo?"_s);
        QCOMPARE(test::loanRow(database.db(), 51).value(u"COD_ALUNO"_s).toInt(), yes ? 13 : 12);
        const QSqlRecord reservation = test::rowOf(
            database.db(), u"select SITUACAO, SEQ_LOCACAO from RESERVA where COD_RESERVA = 1"_s);
        QCOMPARE(reservation.value(0).toString(), yes ? u"F"_s : u"A"_s);
        QCOMPARE(reservation.value(1).toInt(), yes ? 51 : 0);
    }

    // A stored loan opened from the register: shown, never saved, its
    // receipt printed by "&Recibo"; a loan that is gone does not open. A
    // double click on "Sequencia" links every open loan's copy again.
    void viewedLoanAndCopyLinkRepair()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        {
            TFCadEmprest1 gone(contextOf(database));
            QVERIFY(!gone.open(false, 77));
        }
        TFCadEmprest1 screen(contextOf(database));
        QVERIFY(screen.open(false, 50));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.GCod->text(), u"50"_s);
        QCOMPARE(screen.GLeitor->text(), u"00000012"_s);
        QCOMPARE(screen.GNom->text(), u"LEITOR DOZE"_s);
        QCOMPARE(screen.GCodEx->currentText(), u"01 Ativo=(S) Locado"_s);
        QVERIFY(screen.MVisual->isVisible());
        QCOMPARE(screen.MVisual->text(), u"Atenção:\nSomente é permitida a \nvisualização."_s);
        QVERIFY(!screen.BConf->isEnabled());
        QVERIFY(screen.BRecibo->isEnabled());

        const LaidOutReport receipt = previewOf([&] { screen.BRecibo->click(); });
        QCOMPARE(receipt.title, u"Recido de Empréstimo"_s);
        QVERIFY(receipt.pages.first().texts().contains(u"50"_s));
        QCOMPARE(loanCount(database.db()), 1);

        test::execute(database.db(), u"update BIBL_LIVR_EX set SEQ_LOCACAO = 0"_s);
        QTest::mouseDClick(screen.LCod, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList {u"Fim de verificação!!!"_s});
        QCOMPARE(test::copyLink(database.db(), 20, 1).toInt(), 50);
        QCOMPARE(test::copyLink(database.db(), 20, 2).toInt(), 0);
    }

    // The return screen: returned today with the due date recomputed from
    // the renewals; a return date after today or before the loan date
    // becomes today on leaving the field. "&Confirma" closes the loan, frees
    // its copy, previews the return receipt and closes the screen.
    void returnThroughItsScreen_data()
    {
        QTest::addColumn<int>("typedDaysAgo"); // the return date typed
        QTest::addColumn<int>("storedDaysAgo");
        QTest::newRow("tomorrow") << -1 << 0;
        QTest::newRow("before the loan") << 11 << 0;
        QTest::newRow("the loan date") << 10 << 10;
        QTest::newRow("in between") << 4 << 4;
    }

    void returnThroughItsScreen()
    {
        QFETCH(int, typedDaysAgo);
        QFETCH(int, storedDaysAgo);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        test::insertRow(database.db(), u"RENOVACAO"_s,
            {{u"SEQUENCIA"_s, 1}, {u"DATA"_s, kToday.addDays(-2)}, {u"SEQ_LOCACAO"_s, 50},
                {u"QTD_DIAS"_s, 15}});
        TFCadDevol1 screen(contextOf(database));
        QVERIFY(screen.open(50));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), u"Devolução de Empréstimos (Locações)"_s);
        QCOMPARE(screen.GDtRetorno->date(), kToday);
        QCOMPARE(screen.GDevolv->currentText(), u"Sim"_s);
        QCOMPARE(screen.GDtDevol->date(), kToday.addDays(-10 + 15 + 15));
        QCOMPARE(screen.GCodEx->currentText(), u"01 Ativo=(S) Locado"_s);
        QCOMPARE(focused(), screen.GDtRetorno->editor());
        for (QWidget *input : QList<QWidget *> {
                 screen.GCodLivro, screen.GCodEx, screen.GLeitor, screen.GDtRetirada, screen.GTipo})
            QVERIFY(!input->isEnabled());
        QVERIFY(!screen.BRecibo->isVisible());

        screen.GDtRetorno->editor()->selectAll();
        typeAndEnter(kToday.addDays(-typedDaysAgo).toString(u"ddMMyyyy"_s));
        QCOMPARE(screen.GDtRetorno->date(), kToday.addDays(-storedDaysAgo));
        QCOMPARE(focused(), screen.GObs);
        QTest::keyClicks(screen.GObs, u"CAPA RASGADA"_s);

        const LaidOutReport receipt = previewOf([&] { screen.BConf->click(); });
        QCOMPARE(receipt.title, u"Recido de Devolução"_s);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(messages.entries().isEmpty());
        const QSqlRecord loan = test::loanRow(database.db(), 50);
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"S"_s);
        QCOMPARE(loan.value(u"DT_RETORNO"_s).toDate(), kToday.addDays(-storedDaysAgo));
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), kToday.addDays(20));
        QCOMPARE(loan.value(u"OBSERVACAO"_s).toString(), u"CAPA RASGADA"_s);
        QCOMPARE(test::copyLink(database.db(), 20, 1).toInt(), 0);

        TFCadDevol1 again(contextOf(database));
        QVERIFY(!again.open(50));
    }

    // The renewal screen: the notice, the new due date and the remark with
    // the history are prepared on opening; "&Confirma" records the renewal,
    // previews its receipt and closes. Closing without confirming writes
    // nothing.
    void renewalThroughItsScreen()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        deskFixture(database.db());
        test::execute(database.db(),
            u"update BIBL_LOCACOES set OBSERVACAO = 'CAPA RASGADA' where SEQUENCIA = 50"_s);
        const QString history
            = u"CAPA RASGADA,Renov:_("_s + kToday.toString(u"dd/MM/yy"_s) + u" 15)"_s;
        {
            TFCadRenov1 abandoned(contextOf(database));
            QVERIFY(abandoned.open(50));
            QCOMPARE(abandoned.GObs->text(), history);
        }
        QCOMPARE(
            test::loanRow(database.db(), 50).value(u"OBSERVACAO"_s).toString(), u"CAPA RASGADA"_s);

        TFCadRenov1 screen(contextOf(database));
        QVERIFY(screen.open(50));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), u"Renovação de Empréstimos (Locações)"_s);
        QCOMPARE(screen.M1->text(), u"Renovação por\nmais (15) dias\n1° Renovação"_s);
        QCOMPARE(screen.GDtDevol->date(), kToday.addDays(-10 + 30));
        QCOMPARE(focused(), screen.GObs);
        QVERIFY(!screen.GCodEx->isEnabled());
        QVERIFY(!screen.GDtRetorno->isEnabled());

        const LaidOutReport receipt = previewOf([&] { screen.BConf->click(); });
        QCOMPARE(receipt.title, u"Recido de Renovação de Empréstimo"_s);
        QVERIFY(receipt.pages.first().texts().contains(u"1° Renovação"_s));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(messages.entries().isEmpty());
        const QSqlRecord loan = test::loanRow(database.db(), 50);
        QCOMPARE(loan.value(u"QTD_RENOV"_s).toInt(), 1);
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), kToday.addDays(20));
        QCOMPARE(loan.value(u"OBSERVACAO"_s).toString(), history);
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"N"_s);
        QCOMPARE(test::scalarOf(database.db(),
                     u"select count(*) from RENOVACAO where SEQ_LOCACAO = 50 and QTD_DIAS = 15"_s)
                     .toInt(),
            1);
    }
};

QTEST_MAIN(TstCirculationScreens)
#include "tst_circulation_screens.moc"
