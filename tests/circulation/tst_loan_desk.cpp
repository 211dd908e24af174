/*
 * Drives LoanDesk, the loan screen's logic without widgets, through the calls an operator's
 * actions make: alignSequence, Novo, bookExit, answerReservation, field edits followed by
 * readerExit or employeeExit, copyExit, withdrawalDateExit and confirm. Every test seeds the same
 * fixture of book 20, its copies, readers, employees and reservations, then checks the desk's
 * record, the Problem values returned and the rows written. The apply helper turns short step
 * strings into those calls, so each data row names only the steps that differ from a ready loan.
 * Further tests cover a loan opened only for viewing, two workstations confirming the same copy, a
 * borrower code's exit checks and the copy-link repair.
 */
#include "CirculationFixture.h"
#include "TestDatabase.h"
#include "circulation/LoanDesk.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::LoanDesk;

namespace {

// A fixed date keeps due dates exact: 28/02/2019 plus the book's 15 days is 15/03/2019.
const QDate kToday(2019, 2, 28);

// Book 20, lent for 15 days: copy 1 held by open loan 50, copy 2 on the shelf,
// copy 3 inactive. Readers 12 (with the oldest reservation of the book and a
// newer one), 13 (a reservation in between) and 14; employee 7.
void deskFixture(const QSqlDatabase &db)
{
    // Copy 3 gets ATIVO N; copies 1 and 2 are active, and the open loan below links copy 1.
    test::addBook(db, 20, {{u"DIASDEVOL"_s, 15}}, {{1}, {2}, {3, u"N"_s}});
    // Loan 50 is the only loan row, so the first confirmed loan in these tests is numbered 51.
    test::addOpenLoan(db, 50, 20, 1, QDate(2019, 2, 20));
    test::addReader(db, 12, u"LEITOR DOZE"_s);
    test::addReader(db, 13, u"LEITOR TREZE"_s);
    test::addReader(db, 14, u"LEITOR QUATORZE"_s);
    // The extra argument N makes reader 15 inactive, and employee 8 below likewise.
    test::addReader(db, 15, u"LEITOR INATIVO"_s, u"N"_s);
    // MARIANA has seven characters, the shortest name confirm accepts; six characters are refused.
    test::addReader(db, 16, u"MARIANA"_s);
    test::addEmployee(db, 7, u"FUNCIONÁRIA SETE"_s);
    test::addEmployee(db, 8, u"FUNCIONÁRIO INATIVO"_s, u"N"_s);
    // Each reservation is open (SITUACAO A), tied to no loan (SEQ_LOCACAO 0) and for book 20.
    const auto reservation
        = [&](int code, const QDate &date, const QString &kind, int reader, int employee) {
              test::insertRow(db, u"RESERVA"_s,
                  {{u"COD_RESERVA"_s, code}, {u"DATA"_s, date}, {u"TIPO_AF"_s, kind},
                      {u"COD_ALUNO"_s, reader}, {u"COD_FUNCIONARIO"_s, employee},
                      {u"COD_LIVRO"_s, 20}, {u"SITUACAO"_s, u"A"_s}, {u"SEQ_LOCACAO"_s, 0}});
          };
    // Reservation 1 is the book's oldest, so bookExit offers reader 12 with date 02/05/2018;
    // reservation 3 is a newer one of the same reader.
    reservation(1, QDate(2018, 5, 2), u"L"_s, 12, 0);
    reservation(2, QDate(2018, 5, 3), u"L"_s, 13, 0);
    reservation(3, QDate(2018, 5, 4), u"L"_s, 12, 0);
    // Reservation 4 is of kind F, held by employee 7 with reader code 0.
    reservation(4, QDate(2018, 5, 5), u"F"_s, 0, 7);
}

// Gives each reservation, ordered by code, as its SITUACAO followed by SEQ_LOCACAO, so "A0" is
// still open and "F51" was fulfilled by loan 51.
QStringList reservationStates(const QSqlDatabase &db)
{
    QStringList states;
    db::Transaction transaction(db);
    QSqlQuery query
        = db::run(db, u"select SITUACAO, SEQ_LOCACAO from RESERVA order by COD_RESERVA"_s);
    while (query.next())
        states << query.value(0).toString() + query.value(1).toString();
    // The query is finished so its result set is released before the commit.
    query.finish();
    transaction.commit();
    return states;
}

// A new loan of book 20 to reader 12, ready to confirm.
void prepareLoan(LoanDesk &desk)
{
    // Every new-loan test here aligns before Novo; with loan 50 already stored, the next confirmed
    // loan is 51.
    desk.alignSequence();
    // The second argument comes back as the stored row's USUARIO.
    desk.Novo(kToday, 3);
    QVERIFY(desk.bookExit(20).found);
    // Declining the offered reservation leaves the borrower to be set by hand.
    desk.answerReservation(false);
    desk.record().setValue(u"COD_ALUNO"_s, 12);
    // A found, active reader yields no problem and fills the loan's name.
    QCOMPARE(desk.readerExit(), std::nullopt);
}

// Steps an operator takes: "COLUMN=value" types a value, "book=N" leaves the
// book field with N, "copy=N" chooses a copy, "reader=N" / "employee=N" leaves
// the borrower's code with N.
void apply(LoanDesk &desk, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Text before the first '=' names the step; section(u'=', 1) keeps everything after,
        // including any further '='.
        const QString name = step.section(u'=', 0, 0);
        const QString value = step.section(u'=', 1);
        if (name == u"book"_s)
            desk.bookExit(value.toLongLong());
        else if (name == u"copy"_s)
            desk.chooseCopy(value.toInt());
        else if (name == u"reader"_s) {
            // The code is written first and the exit runs after, as when the operator leaves the
            // field.
            desk.record().setValue(u"COD_ALUNO"_s, value.toInt());
            desk.readerExit();
        } else if (name == u"employee"_s) {
            desk.record().setValue(u"COD_FUNCIONARIO"_s, value.toInt());
            desk.employeeExit();
        } else
            desk.record().setValue(name, value);
    }
}

} // namespace

class TstLoanDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Choosing the book gives the due date, preselects the free copy and offers
    // the book's oldest reservation; confirming stores the loan with the number
    // the database gave it, links the copy and fulfils only the borrower's own
    // oldest reservation.
    void loanOfAReservedBook_data()
    {
        QTest::addColumn<bool>("takeReservation");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("employee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("reservations");
        // Only reservation 1, the holder's oldest, is fulfilled; the same reader's newer
        // reservation 3 stays open.
        QTest::newRow("the holder borrows it")
            << true << QStringList {} << u"L"_s << 12 << 0 << u"LEITOR DOZE"_s
            << QStringList {u"F51"_s, u"A0"_s, u"A0"_s, u"A0"_s};
        // Declining and lending to reader 14 leaves all four reservations open.
        QTest::newRow("another reader borrows it")
            << false << QStringList {u"reader=14"_s} << u"L"_s << 14 << 0 << u"LEITOR QUATORZE"_s
            << QStringList {u"A0"_s, u"A0"_s, u"A0"_s, u"A0"_s};
        // Accepting fills reader 12, but switching to kind F stores reader code 0 and fulfils
        // employee 7's reservation 4 instead.
        QTest::newRow("an employee, with a reader code left behind")
            << true << QStringList {u"TIPO_AF=F"_s, u"employee=7"_s} << u"F"_s << 0 << 7
            << u"FUNCIONÁRIA SETE"_s << QStringList {u"A0"_s, u"A0"_s, u"A0"_s, u"F51"_s};
    }

    void loanOfAReservedBook()
    {
        QFETCH(bool, takeReservation);
        QFETCH(QStringList, steps);
        QFETCH(QString, kind);
        QFETCH(int, reader);
        QFETCH(int, employee);
        QFETCH(QString, name);
        QFETCH(QStringList, reservations);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        LoanDesk desk(db);
        desk.alignSequence();
        desk.Novo(kToday, 3);

        const LoanDesk::BookExit exit = desk.bookExit(20);
        QVERIFY(exit.found);
        QVERIFY(exit.reservation);
        QCOMPARE(exit.reservation->text,
            u"ATENÇÃO: Este livro tem uma reserva para LEITOR DOZE em 02/05/2018"_s);
        // Copy 1 is lent and copy 3 inactive, so copy 2 is preselected.
        QCOMPARE(desk.record().value(u"COD_EXEMPLAR"_s).toInt(), 2);
        // 28/02/2019 plus 15 days.
        QCOMPARE(desk.record().value(u"DT_DEVOLUCAO"_s).toDate(), QDate(2019, 3, 15));
        desk.answerReservation(takeReservation);
        if (takeReservation) {
            QCOMPARE(desk.record().value(u"TIPO_AF"_s).toString(), u"L"_s);
            QCOMPARE(desk.record().value(u"COD_ALUNO"_s).toInt(), 12);
            QCOMPARE(desk.record().value(u"NOME"_s).toString(), u"LEITOR DOZE"_s);
        }
        apply(desk, steps);
        // A lendable copy passes its exit with no problem.
        QCOMPARE(desk.copyExit(), std::nullopt);
        desk.record().setValue(u"DT_RETIRADA"_s, QDate(2019, 3, 1));
        // The exit recomputes the due date from the new withdrawal date: 01/03/2019 plus 15 is
        // 16/03/2019.
        desk.withdrawalDateExit();
        QCOMPARE(desk.record().value(u"DT_DEVOLUCAO"_s).toDate(), QDate(2019, 3, 16));

        const LoanDesk::Confirmation confirmation = desk.confirm();
        QCOMPARE(confirmation.problem, std::nullopt);
        // The loan number is the one the database gave the stored row.
        QCOMPARE(confirmation.loanNumber, 51);
        QVERIFY(confirmation.receipt);
        QCOMPARE(confirmation.receipt->text, u"Imprime recibo de Empréstimo?"_s);
        QCOMPARE(confirmation.receipt->title, u"ATENÇÃO"_s);
        QCOMPARE(desk.loanNumber(), 51);

        const QSqlRecord loan = test::loanRow(db, 51);
        QCOMPARE(loan.value(u"DATA"_s).toDate(), kToday);
        QCOMPARE(loan.value(u"USUARIO"_s).toInt(), 3);
        QCOMPARE(loan.value(u"TIPO_AF"_s).toString(), kind);
        QCOMPARE(loan.value(u"COD_ALUNO"_s).toInt(), reader);
        QCOMPARE(loan.value(u"COD_FUNCIONARIO"_s).toInt(), employee);
        QCOMPARE(loan.value(u"NOME"_s).toString(), name);
        QCOMPARE(loan.value(u"COD_LIVRO"_s).toInt(), 20);
        QCOMPARE(loan.value(u"COD_EXEMPLAR"_s).toInt(), 2);
        QCOMPARE(loan.value(u"DT_RETIRADA"_s).toDate(), QDate(2019, 3, 1));
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), QDate(2019, 3, 16));
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"N"_s);
        QCOMPARE(test::copyLink(db, 20, 2).toInt(), 51);
        QCOMPARE(reservationStates(db), reservations);

        // The next loan of the book sees the copy lent.
        desk.Novo(kToday, 3);
        // Copy 2 now links loan 51, so it shows as lent in the picked book.
        desk.bookExit(20);
        QCOMPARE(desk.book().copies.at(1).text, u"02 Ativo=(S) Locado"_s);
        // With no copy lendable, the preselection falls back to the first entry, copy 1, and its
        // exit refuses it.
        QCOMPARE(desk.record().value(u"COD_EXEMPLAR"_s).toInt(), 1);
        QCOMPARE(desk.copyExit()->text, u"Este exemplar está inativo e ou Emprestado."_s);
    }

    // The checks in their order: the first that fails refuses the loan and
    // nothing is stored.
    void confirmationChecksInOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The name is checked first, so six characters are refused even though the book is also
        // missing; an empty field means the cursor is not moved.
        QTest::newRow("name of 6") << QStringList {u"NOME=ABCDEF"_s, u"COD_LIVRO=0"_s}
                                   << u"Nome não informado !!!"_s << QString();
        // Seven blanks are refused like a short name.
        QTest::newRow("name of 7 blanks")
            << QStringList {u"NOME=       "_s} << u"Nome não informado !!!"_s << QString();
        // The book is checked before the copy.
        QTest::newRow("no book") << QStringList {u"COD_LIVRO=0"_s, u"COD_EXEMPLAR=0"_s}
                                 << u"Código do Livro não informado !!!"_s << u"GCodLivro"_s;
        // The copy is checked before the reader.
        QTest::newRow("no copy") << QStringList {u"COD_EXEMPLAR=0"_s, u"COD_ALUNO=0"_s}
                                 << u"Código do Exemplar do Livro não informado !!!"_s
                                 << u"GCodLivro"_s;
        // chooseCopy with a lent copy is refused at confirm before the missing reader is reached.
        QTest::newRow("lent copy")
            << QStringList {u"copy=1"_s, u"COD_ALUNO=0"_s}
            << u"Este exemplar está inativo e ou Emprestado."_s << u"GCodLivro"_s;
        QTest::newRow("inactive copy")
            << QStringList {u"copy=3"_s} << u"Este exemplar está inativo e ou Emprestado."_s
            << u"GCodLivro"_s;
        // Copy 9 does not exist for book 20 and gets the same refusal as a lent or inactive copy.
        QTest::newRow("a copy the book does not have")
            << QStringList {u"copy=9"_s} << u"Este exemplar está inativo e ou Emprestado."_s
            << u"GCodLivro"_s;
        // A missing borrower sends the cursor to the kind field GTipo.
        QTest::newRow("no reader")
            << QStringList {u"COD_ALUNO=0"_s} << u"Leitor não informado !!!"_s << u"GTipo"_s;
        // Kind F with only a reader code counts as no borrower at all.
        QTest::newRow("employee kind, reader code only")
            << QStringList {u"TIPO_AF=F"_s} << u"Leitor não informado !!!"_s << u"GTipo"_s;
        // An unknown code after a book was picked offers none of its copies.
        QTest::newRow("unknown book after a picked one")
            << QStringList {u"book=777"_s, u"COD_LIVRO=20"_s, u"COD_EXEMPLAR=2"_s}
            << u"Este exemplar está inativo e ou Emprestado."_s << u"GCodLivro"_s;
        // Setting COD_LIVRO without bookExit does not match the picked book, so the book counts as
        // not given.
        QTest::newRow("book code changed without picking it")
            << QStringList {u"COD_LIVRO=777"_s} << u"Código do Livro não informado !!!"_s
            << u"GCodLivro"_s;
        // A name left from a checked reader never goes with another code.
        QTest::newRow("unknown reader after a found one")
            << QStringList {u"reader=99"_s} << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        // An inactive reader is refused with the same text as an unknown one.
        QTest::newRow("inactive reader")
            << QStringList {u"reader=15"_s} << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        // The employee code is set without employeeExit, so confirm itself rechecks the borrower.
        QTest::newRow("inactive employee") << QStringList {u"TIPO_AF=F"_s, u"COD_FUNCIONARIO=8"_s}
                                           << u"Funcionário não encontrado!!!"_s << u"GFunc"_s;
        // Reader 16's seven-character name passes every check and the loan is stored.
        QTest::newRow("name of 7 passes") << QStringList {u"reader=16"_s} << QString() << QString();
    }

    void confirmationChecksInOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        QFETCH(QString, field);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        LoanDesk desk(db);
        // prepareLoan builds a loan that would pass; each row's steps then spoil one thing.
        prepareLoan(desk);
        apply(desk, steps);

        const LoanDesk::Confirmation confirmation = desk.confirm();
        QCOMPARE(confirmation.problem ? confirmation.problem->text : QString(), message);
        if (!confirmation.problem) {
            // The success row stores reader 16's name on loan 51.
            QCOMPARE(test::loanRow(db, 51).value(u"NOME"_s).toString(), u"MARIANA"_s);
            return;
        }
        QCOMPARE(confirmation.problem->field, field);
        QCOMPARE(confirmation.loanNumber, 0);
        QVERIFY(!confirmation.receipt);
        // After a refusal the record stays new, and the loan rows, copy 2's link and every
        // reservation are as in the fixture.
        QVERIFY(desk.record().isNew());
        QCOMPARE(test::scalarOf(db, u"select count(*) from BIBL_LOCACOES"_s).toInt(), 1);
        QCOMPARE(test::copyLink(db, 20, 2).toInt(), 0);
        QCOMPARE(reservationStates(db), (QStringList {u"A0"_s, u"A0"_s, u"A0"_s, u"A0"_s}));
    }

    // Two workstations lend the same copy: the one that links it second is
    // refused and nothing of its loan is stored, whether the other committed
    // before or while its confirmation ran.
    void copyLentElsewhere_data()
    {
        QTest::addColumn<bool>("whileConfirming");
        QTest::newRow("committed before") << false;
        QTest::newRow("committed while confirming") << true;
    }

    void copyLentElsewhere()
    {
        QFETCH(bool, whileConfirming);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        LoanDesk desk(db);
        prepareLoan(desk);
        desk.answerReservation(false);
        desk.record().setValue(u"COD_ALUNO"_s, 12);
        // A second connection on the same database, standing in for another desk.
        test::OtherWorkstation other(database);

        std::optional<db::Transaction> running;
        if (whileConfirming) {
            running.emplace(db); // its snapshot predates the other's commit
            db::scalar(db, u"select count(*) from BIBL_LIVR_EX"_s);
        }
        // The other desk links copy 2 to loan 99 and commits before this desk confirms.
        other.commit(u"update BIBL_LIVR_EX set SEQ_LOCACAO = 99 where COD_LIVRO = 20 "
                     u"and COD_EXEMPLAR = 2"_s);
        const LoanDesk::Confirmation confirmation = desk.confirm();
        // Ending the held transaction before the checks below lets them read the committed state.
        running.reset();

        QVERIFY(confirmation.problem);
        QCOMPARE(confirmation.problem->text, u"Este exemplar está inativo e ou Emprestado."_s);
        QCOMPARE(confirmation.loanNumber, 0);
        QVERIFY(desk.record().isNew());
        QCOMPARE(test::scalarOf(db, u"select count(*) from BIBL_LOCACOES"_s).toInt(), 1);
        // The other desk's link survives; the refused confirmation wrote nothing over it.
        QCOMPARE(test::copyLink(db, 20, 2).toInt(), 99);
        QCOMPARE(reservationStates(db), (QStringList {u"A0"_s, u"A0"_s, u"A0"_s, u"A0"_s}));
    }

    // Leaving the borrower's code: an active borrower's name, cut to the
    // loan's width; an unknown or inactive one refused; 0 keeps the cursor.
    void borrowerExit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("reader") << u"L"_s << 12 << QString() << QString() << u"LEITOR DOZE"_s;
        QTest::newRow("inactive reader")
            << u"L"_s << 15 << u"Leitor não encontrado!!!"_s << u"GLeitor"_s << QString();
        QTest::newRow("unknown reader")
            << u"L"_s << 99 << u"Leitor não encontrado!!!"_s << u"GLeitor"_s << QString();
        // Code 0 gives no message but still names GLeitor, so the cursor stays in the field.
        QTest::newRow("reader 0") << u"L"_s << 0 << QString() << u"GLeitor"_s << QString();
        // Reader 60's 60-character name is cut to 50 characters in the loan.
        QTest::newRow("long reader name")
            << u"L"_s << 60 << QString() << QString() << QString(50, u'X');
        QTest::newRow("employee") << u"F"_s << 7 << QString() << QString() << u"FUNCIONÁRIA SETE"_s;
        QTest::newRow("inactive employee")
            << u"F"_s << 8 << u"Funcionário não encontrado!!!"_s << u"GFunc"_s << QString();
        // A negative employee code is handled like 0: no message, cursor kept in GFunc.
        QTest::newRow("employee 0") << u"F"_s << -1 << QString() << u"GFunc"_s << QString();
    }

    void borrowerExit()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, field);
        QFETCH(QString, name);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        test::addReader(db, 60, QString(60, u'X'));
        LoanDesk desk(db);
        desk.Novo(kToday, 1);
        desk.record().setValue(u"TIPO_AF"_s, kind);
        // MostraTipo reports whether the reader fields are shown and which field comes first.
        QCOMPARE(desk.MostraTipo().reader, kind == u"L"_s);
        QCOMPARE(desk.MostraTipo().shown.first(), kind == u"L"_s ? u"GLeitor"_s : u"GFunc"_s);
        // The code goes into the column that matches the kind, before that kind's exit runs.
        desk.record().setValue(kind == u"L"_s ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s, code);

        const std::optional<Problem> problem
            = kind == u"L"_s ? desk.readerExit() : desk.employeeExit();
        QCOMPARE(problem.has_value(), !field.isEmpty());
        if (problem) {
            QCOMPARE(problem->text, message);
            QCOMPARE(problem->field, field);
        }
        QCOMPARE(desk.record().value(u"NOME"_s).toString(), name);
    }

    // A loan opened to be viewed: its own copy shown, no check, no save.
    void viewedLoanIsNeverSaved()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        LoanDesk desk(db);
        // Loan 77 does not exist, so open fails.
        QVERIFY(!desk.open(77));
        QVERIFY(desk.open(50));
        QCOMPARE(desk.loanNumber(), 50);
        // A viewed loan selects its own copy although that copy is lent.
        QCOMPARE(desk.book().selectedCopy()->text, u"01 Ativo=(S) Locado"_s);
        QCOMPARE(desk.lendingPeriod(), 15);
        // The copy check is skipped while viewing, so the lent copy raises no problem.
        QCOMPARE(desk.copyExit(), std::nullopt);
        const LoanDesk::BookExit exit = desk.bookExit(20);
        QVERIFY(exit.found);
        // No reservation is offered while viewing, though the fixture holds four open ones for
        // book 20.
        QVERIFY(!exit.reservation);
        QCOMPARE(desk.record().value(u"DT_DEVOLUCAO"_s).toDate(), QDate(2019, 2, 27));
        desk.record().setValue(u"OBSERVACAO"_s, u"MUDADO"_s);
        // Confirming a viewed loan only returns the viewing notice.
        QCOMPARE(desk.confirm().problem->text, u"Atenção: Somente é permitida a visualização."_s);
        // The changed remark never reaches the stored row.
        QCOMPARE(test::loanRow(db, 50).value(u"OBSERVACAO"_s).toString(), QString());
    }

    // The copy-link repair: every copy an open loan holds is linked to it
    // again (the latest open loan when two name it); other copies keep theirs.
    void copyLinkRepair()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        // Copy 2 is linked to 77, a loan that no open row names; copy 4 has no link and no loan.
        test::addBook(db, 30, {}, {{1}, {2, u"S"_s, 77}, {3}, {4}});
        test::addOpenLoan(db, 5, 30, 1, QDate(2019, 3, 1));
        test::addOpenLoan(db, 6, 30, 3, QDate(2019, 3, 1));
        // Loans 6 and 8 both hold copy 3 open; the repair links it to 8.
        test::addOpenLoan(db, 8, 30, 3, QDate(2019, 3, 2));
        // Clearing the links of copies 1 and 3 leaves the repair something to restore.
        test::execute(
            db, u"update BIBL_LIVR_EX set SEQ_LOCACAO = 0 where COD_EXEMPLAR in (1, 3)"_s);
        // A returned loan of copy 2 must not replace its existing link 77.
        test::insertRow(db, u"BIBL_LOCACOES"_s,
            {{u"SEQUENCIA"_s, 7}, {u"COD_ALUNO"_s, 1}, {u"COD_LIVRO"_s, 30}, {u"COD_EXEMPLAR"_s, 2},
                {u"DEVOLVIDO"_s, u"S"_s}});

        // The repair runs on the connection alone, needs no desk, and reports an Information
        // notice when done.
        const Problem notice = LoanDesk::repairCopyLinks(db);
        QCOMPARE(notice.text, u"Fim de verificação!!!"_s);
        QCOMPARE(notice.kind, Problem::Kind::Information);
        QCOMPARE(test::copyLink(db, 30, 1).toInt(), 5);
        QCOMPARE(test::copyLink(db, 30, 2).toInt(), 77);
        QCOMPARE(test::copyLink(db, 30, 3).toInt(), 8);
        QCOMPARE(test::copyLink(db, 30, 4).toInt(), 0);
    }
};

// LoanDesk needs no widgets, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TstLoanDesk)
#include "tst_loan_desk.moc"
