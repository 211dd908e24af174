/*
 * Tests the reservation logic without screens: the list query, the grid colours, and
 * ReservationDesk, which creates, checks and stores a reservation, plus one LoanDesk loan that
 * takes up a reservation. Each listing case is checked twice, through listedReservations and by
 * running the view's own statement from reservationListStatement inside a transaction, and both
 * must give the same keys in the same order. ReservationDesk is used in call order: Novo or open
 * loads a record; bookExit, readerExit and employeeExit check a field as the entry does when the
 * cursor leaves it; confirm checks again and stores, returning a problem or the stored number.
 * stored() turns a row into one line, so each case compares a whole reservation at once.
 */
#include "ReservationFixture.h"
#include "TestDatabase.h"
#include "circulation/LoanDesk.h"
#include "circulation/ReservationDesk.h"
#include "circulation/ReservationRegister.h"

#include <QSqlField>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::ReservationChoices;
using circulation::ReservationDesk;

namespace {

using test::kToday;
using test::reservationListFixture;

// Copies the vector into a QList so that QCOMPARE can print both sides.
QList<qint64> listed(const QSqlDatabase &db, const ReservationChoices &choices)
{
    const std::vector<qint64> keys = circulation::listedReservations(db, choices);
    return QList<qint64>(keys.begin(), keys.end());
}

// Runs the view's statement with its binds and reads COD_RESERVA row by row.
QList<qint64> viewKeys(const QSqlDatabase &db, const ReservationChoices &choices)
{
    const circulation::LoanKeysStatement view = circulation::reservationListStatement(choices);
    QList<qint64> keys;
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, view.sql, view.binds);
    while (query.next())
        keys << query.value(u"COD_RESERVA"_s).toLongLong();
    // Finished before the commit, releasing its result set.
    query.finish();
    transaction.commit();
    return keys;
}

// One line per reservation: kind L, reader 12, employee 0, book 20, situation A and date
// 2019-03-15 give "L 12/0 livro 20 A 15/03/2019"; a number that is not stored gives "-".
QString stored(const QSqlDatabase &db, int code)
{
    const QSqlRecord row = test::rowOf(db,
        u"select TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, COD_LIVRO, SITUACAO, DATA from RESERVA"
        u" where COD_RESERVA = :C"_s,
        {{u"C"_s, code}});
    if (row.isEmpty())
        return u"-"_s;
    return u"%1 %2/%3 livro %4 %5 %6"_s.arg(row.value(0).toString(), row.value(1).toString(),
        row.value(2).toString(), row.value(3).toString(), row.value(4).toString(),
        row.value(5).toDate().toString(u"dd/MM/yyyy"_s));
}

qint64 reservationCount(const QSqlDatabase &db)
{
    return test::scalarOf(db, u"select count(*) from RESERVA"_s).toLongLong();
}

// Book 20 with copy 1 lent and copy 2 on the shelf, book 21 inactive; readers
// 12 and 15 (inactive), employees 7 and 8 (inactive); reader 12's two open
// reservations of book 20, reader 13's in between.
void deskFixture(const QSqlDatabase &db)
{
    test::addBook(db, 20, {{u"DIASDEVOL"_s, 15}}, {{1}, {2}});
    test::addOpenLoan(db, 50, 20, 1, QDate(2019, 2, 20));
    test::addBook(db, 21, {{u"ATIVO"_s, u"N"_s}}, {{1}});
    test::addReader(db, 12, u"LEITOR DOZE"_s);
    test::addReader(db, 13, u"LEITOR TREZE"_s);
    test::addReader(db, 15, u"LEITOR INATIVO"_s, u"N"_s);
    test::addEmployee(db, 7, u"FUNCIONÁRIA SETE"_s);
    test::addEmployee(db, 8, u"FUNCIONÁRIO INATIVO"_s, u"N"_s);
    // With numbers 1 to 3 taken, the desk's first number after alignSequence is 4.
    test::insertRows(db, u"RESERVA"_s,
        {
            {{u"COD_RESERVA"_s, 1}, {u"DATA"_s, QDate(2019, 1, 2)}, {u"TIPO_AF"_s, u"L"_s},
                {u"COD_ALUNO"_s, 12}, {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 20},
                {u"SITUACAO"_s, u"A"_s}},
            {{u"COD_RESERVA"_s, 2}, {u"DATA"_s, QDate(2019, 1, 3)}, {u"TIPO_AF"_s, u"L"_s},
                {u"COD_ALUNO"_s, 13}, {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 20},
                {u"SITUACAO"_s, u"A"_s}},
            {{u"COD_RESERVA"_s, 3}, {u"DATA"_s, QDate(2019, 1, 4)}, {u"TIPO_AF"_s, u"L"_s},
                {u"COD_ALUNO"_s, 12}, {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 20},
                {u"SITUACAO"_s, u"A"_s}},
        });
}

} // namespace

class TstReservations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reservations the list shows, in its order: the same as the view's
    // own statement.
    void listedReservations_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("situation"); // Todos, Aberta, Finalizada, Cancelada
        QTest::addColumn<int>("kind"); // Todos, Leitores, Funcionários
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order"); // Reserva, Nome/Data, Titulo/Data, Data/Titulo
        QTest::addColumn<QList<qint64>>("reservations");
        const QDate from(2018, 3, 1);
        // 2018-03-01 is the period start the list opens with.
        QTest::newRow("opening: open ones, both ends of the period")
            << from << 1 << 0 << u""_s << 0 << QList<qint64> {2, 5, 7, 8};
        QTest::newRow("Todos") << from << 0 << 0 << u""_s << 0 << QList<qint64> {2, 3, 4, 5, 7, 8};
        QTest::newRow("Finalizada") << from << 2 << 0 << u""_s << 0 << QList<qint64> {3};
        QTest::newRow("Cancelada") << from << 3 << 0 << u""_s << 0 << QList<qint64> {4};
        QTest::newRow("Funcionários") << from << 0 << 2 << u""_s << 0 << QList<qint64> {3, 7};
        QTest::newRow("Leitores, open") << from << 1 << 1 << u""_s << 0 << QList<qint64> {2, 5, 8};
        QTest::newRow("a shorter period")
            << QDate(2019, 1, 1) << 0 << 0 << u""_s << 0 << QList<qint64> {5, 7};
        QTest::newRow("holder, accents and quote")
            << from << 0 << 0 << u"d'ávila"_s << 0 << QList<qint64> {2};
        QTest::newRow("employee's name")
            << from << 0 << 0 << u"carlos"_s << 0 << QList<qint64> {3, 7};
        QTest::newRow("title") << from << 0 << 0 << u"casmurro"_s << 0 << QList<qint64> {2, 4};
        QTest::newRow("number") << from << 0 << 0 << u"7"_s << 0 << QList<qint64> {7};
        QTest::newRow("situation") << from << 0 << 0 << u"cancel"_s << 0 << QList<qint64> {4};
        QTest::newRow("name beyond 50 characters is not searched")
            << from << 0 << 0 << u"XFIM"_s << 0 << QList<qint64> {};
        QTest::newRow("never across two columns")
            << from << 0 << 0 << u"ana8vidas"_s << 0 << QList<qint64> {};
        QTest::newRow("without accents")
            << from << 0 << 0 << u"alvaro d'avila"_s << 0 << QList<qint64> {2};
        QTest::newRow("accents typed, none stored")
            << from << 0 << 0 << u"CÁRLÔS"_s << 0 << QList<qint64> {3, 7};
        QTest::newRow("LIKE's _ and %")
            << from << 0 << 0 << u"d_m%ro"_s << 0 << QList<qint64> {2, 4};
        QTest::newRow("nothing") << from << 0 << 0 << u"zzzz"_s << 0 << QList<qint64> {};
        QTest::newRow("Nome/Data: Portuguese order, Á with the A's")
            << from << 0 << 0 << u""_s << 1 << QList<qint64> {2, 4, 8, 5, 3, 7};
        QTest::newRow("Titulo/Data: no title, no book first")
            << from << 0 << 0 << u""_s << 2 << QList<qint64> {7, 5, 2, 4, 3, 8};
        QTest::newRow("Data/Titulo")
            << from << 0 << 0 << u""_s << 3 << QList<qint64> {2, 4, 3, 8, 7, 5};
    }

    void listedReservations()
    {
        QFETCH(QDate, from);
        QFETCH(int, situation);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QList<qint64>, reservations);
        test::TestDatabase database;
        reservationListFixture(database.db());
        // Starts from the list's opening choices, then overrides each part the data row sets.
        ReservationChoices choices = circulation::initialReservationChoices(kToday);
        choices.period.from = from;
        // filters holds {situation, kind}, by the indexes noted on the columns.
        choices.list.filters = {situation, kind};
        choices.list.searchText = text;
        choices.list.order = order;
        QCOMPARE(listed(database.db(), choices), reservations);
        // The view's own statement must agree key for key.
        QCOMPARE(viewKeys(database.db(), choices), reservations);
    }

    // Names and titles kept in memory follow changes made at another
    // workstation.
    void namesAndTitlesFollowChanges()
    {
        test::TestDatabase database;
        // db is this side's connection; OtherWorkstation commits on its own.
        const QSqlDatabase db = database.db();
        reservationListFixture(db);
        ReservationChoices choices = circulation::initialReservationChoices(kToday);
        choices.list.filters = {0, 0};
        choices.list.order = 1;
        // Nome/Data with no filter and no text.
        QCOMPARE(listed(db, choices), (QList<qint64> {2, 4, 8, 5, 3, 7}));
        choices.list.searchText = u"vidas"_s;
        QCOMPARE(listed(db, choices), (QList<qint64> {8, 3}));

        test::OtherWorkstation other(database);
        // Each change is committed on the other connection, one statement at a time.
        other.commit(u"update ALUNO set NOME = 'ZULEICA' where COD_ALUNO = 12"_s);
        other.commit(u"update BIBL_LIVROS set NOME = 'Vidas' where COD_LIVRO = 11"_s);
        other.commit(
            u"insert into BIBL_LIVROS (COD_LIVRO, ATIVO, NOME) values (99, 'S', 'Avidas')"_s);
        // Both ways now agree on five matches, in the order the new names give.
        QCOMPARE(listed(db, choices), (QList<qint64> {2, 3, 7, 4, 8}));
        QCOMPARE(viewKeys(db, choices), (QList<qint64> {2, 3, 7, 4, 8}));
        choices.list.searchText.clear();
        // Without text all six show again, in the order the new names give.
        QCOMPARE(listed(db, choices), (QList<qint64> {2, 5, 3, 7, 4, 8}));
        QCOMPARE(viewKeys(db, choices), (QList<qint64> {2, 5, 3, 7, 4, 8}));

        // Reservations added, changed and removed there follow too.
        other.commit(u"insert into RESERVA (COD_RESERVA, DATA, TIPO_AF, COD_ALUNO,"
                     u" COD_FUNCIONARIO, COD_LIVRO, SITUACAO) values (9, '2019-03-10', 'L', 13,"
                     u" 0, 10, 'A')"_s);
        other.commit(u"update RESERVA set SITUACAO = 'C' where COD_RESERVA = 2"_s);
        other.commit(u"delete from RESERVA where COD_RESERVA = 5"_s);
        QCOMPARE(listed(db, choices), (QList<qint64> {2, 9, 3, 7, 4, 8}));
        QCOMPARE(viewKeys(db, choices), (QList<qint64> {2, 9, 3, 7, 4, 8}));
        // Cancelada gives the fixture's 4 and the 2 just cancelled.
        choices.list.filters = {3, 0};
        QCOMPARE(listed(db, choices), (QList<qint64> {2, 4}));
        QCOMPARE(viewKeys(db, choices), (QList<qint64> {2, 4}));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QColor>("text"); // invalid: the grid's own colours
        QTest::addColumn<QColor>("background");
        const QColor blue(0, 0, 255);
        const QColor green(0, 128, 0);
        QTest::newRow("reader") << u"Tp"_s << u"L"_s << u"A"_s << blue << QColor(Qt::white);
        QTest::newRow("employee") << u"Tp"_s << u"F"_s << u"A"_s << green << QColor(Qt::white);
        QTest::newRow("open") << u"Situação"_s << u"F"_s << u"A"_s << blue << QColor(Qt::white);
        QTest::newRow("finished") << u"Situação"_s << u"L"_s << u"F"_s << green
                                  << QColor(Qt::white);
        QTest::newRow("cancelled")
            << u"Situação"_s << u"L"_s << u"C"_s << QColor(Qt::black) << QColor(255, 255, 0);
        QTest::newRow("other column") << u"Título"_s << u"L"_s << u"C"_s << QColor() << QColor();
    }

    void colours()
    {
        QFETCH(QString, column);
        QFETCH(QString, kind);
        QFETCH(QString, situation);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        // The grid's column list, searched by title just as the screen's header shows it.
        const QList<lists::GridColumn> columns = circulation::reservationGridColumns();
        int index = -1;
        // The last column with the title wins; index stays -1 when none has it.
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).title == column)
                index = i;
        QVERIFY(index >= 0);
        // A record holding only TIPO_AF and SITUACAO is enough for the colour function.
        QSqlRecord row;
        for (const auto &[name, value] :
            {std::pair {u"TIPO_AF"_s, kind}, std::pair {u"SITUACAO"_s, situation}}) {
            QSqlField field(name, QMetaType(QMetaType::QString));
            field.setValue(value);
            row.append(field);
        }
        // reservationColours builds a function of a record and a column index; nullopt means the
        // grid keeps its own colours.
        const auto colours = circulation::reservationColours(columns)(row, index);
        QCOMPARE(colours.has_value(), text.isValid());
        if (colours) {
            QCOMPARE(colours->text, text);
            QCOMPARE(colours->background, background);
        }
    }

    // A new reservation: no rule refuses a book with a copy on the shelf (the
    // entry only warns) nor a second reservation of the same person; its
    // number comes from the database.
    void newReservation()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        ReservationDesk desk(db);
        // Aligns the desk's numbering with the table, so after the fixture's 1 to 3 the first
        // confirmation gets 4.
        desk.alignSequence();
        // Novo fills the record's defaults in memory only; stored(db, 0) shows that nothing is
        // stored yet.
        desk.Novo(kToday);
        QCOMPARE(stored(db, 0), u"-"_s);
        QCOMPARE(desk.record().value(u"SITUACAO"_s).toString(), u"A"_s);
        QCOMPARE(desk.record().value(u"TIPO_AF"_s).toString(), u"L"_s);

        // bookExit(20) finds the book, builds its summary and reports the free copy 2 as a
        // warning, not a refusal.
        const ReservationDesk::BookExit exit = desk.bookExit(20);
        QVERIFY(exit.found);
        QVERIFY(exit.available);
        QCOMPARE(exit.available->text, u"ATENÇÃO: Há pelo menos um exemplar disponível."_s);
        QCOMPARE(desk.book().summary.mid(desk.book().summary.size() - 2),
            (QStringList {u"Exemplar..: (1) devolução em 27/02/2019"_s,
                u"Exemplar..: (2) *** Disponível ***"_s}));
        // The holder is set directly in the record, where the entry's field would put it.
        desk.record().setValue(u"COD_ALUNO"_s, 12);
        QCOMPARE(desk.readerExit(), std::nullopt);
        QCOMPARE(desk.holderName(), u"LEITOR DOZE"_s);

        // A further open reservation of book 20 for reader 12 is accepted.
        const ReservationDesk::Confirmation confirmation = desk.confirm();
        QCOMPARE(confirmation.problem, std::nullopt);
        QCOMPARE(confirmation.number, 4);
        QCOMPARE(stored(db, 4), u"L 12/0 livro 20 A 15/03/2019"_s);
        // Confirming with no book and no holder stores it as entered.
        desk.Novo(kToday);
        // The same desk is reused: Novo resets the record, and the numbering goes on from 4 to 5.
        QCOMPARE(desk.confirm().number, 5);
        QCOMPARE(stored(db, 5), u"L 0/0 livro 0 A 15/03/2019"_s);
    }

    // A book or a holder that is not active is refused, on leaving its field
    // and on confirming, and nothing is stored.
    void inactiveRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("holder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("inactive book")
            << u"L"_s << 21 << 12 << u"Código do Livro não informado !!!"_s << u"GCodLivro"_s;
        QTest::newRow("unknown book")
            << u"L"_s << 77 << 12 << u"Código do Livro não informado !!!"_s << u"GCodLivro"_s;
        QTest::newRow("inactive reader")
            << u"L"_s << 20 << 15 << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        QTest::newRow("unknown reader")
            << u"L"_s << 20 << 16 << u"Leitor não encontrado!!!"_s << u"GLeitor"_s;
        QTest::newRow("inactive employee")
            << u"F"_s << 20 << 8 << u"Funcionário não encontrado!!!"_s << u"GFunc"_s;
    }

    void inactiveRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, book);
        QFETCH(int, holder);
        QFETCH(QString, message);
        QFETCH(QString, field);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        ReservationDesk desk(db);
        desk.Novo(kToday);
        // The row's kind decides which code field and which exit check are used.
        const bool reader = kind == u"L"_s;
        // Only book 20 is found: 21 is inactive and 77 unknown.
        QCOMPARE(desk.bookExit(book).found, book == 20);
        desk.record().setValue(u"TIPO_AF"_s, kind);
        // An active holder first: a refused one after it leaves no name behind.
        desk.record().setValue(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s, reader ? 12 : 7);
        QCOMPARE(reader ? desk.readerExit() : desk.employeeExit(), std::nullopt);
        QVERIFY(!desk.holderName().isEmpty());
        desk.record().setValue(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s, holder);
        const std::optional<Problem> left = reader ? desk.readerExit() : desk.employeeExit();
        // On the book rows the holder is still the active 12, so only the holder rows give a
        // problem here.
        QCOMPARE(left.has_value(), book == 20);
        // A refused holder clears the name the active one left.
        QCOMPARE(desk.holderName().isEmpty(), book == 20);
        // The book field keeps the code typed; the confirmation checks it.
        desk.record().setValue(u"COD_LIVRO"_s, book);
        const ReservationDesk::Confirmation confirmation = desk.confirm();
        // The confirmation checks book and holder again and names the field that refuses.
        QVERIFY(confirmation.problem);
        QCOMPARE(confirmation.problem->text, message);
        QCOMPARE(confirmation.problem->field, field);
        // Only the fixture's three reservations.
        QCOMPARE(reservationCount(db), qint64(3));
    }

    // Cancelled or finished by hand; a reservation of a reader who is no
    // longer active can still be cancelled. A cancelled one is no longer
    // taken up by a loan: the loan of the book to reader 12 fulfils the next
    // open one.
    void cancelledByHand()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        test::execute(db, u"update ALUNO set ATIVO = 'N' where COD_ALUNO = 12"_s);
        ReservationDesk desk(db);
        QVERIFY(desk.open(1));
        // Reader 12 is inactive, so no name is loaded, yet the reservation still opens.
        QCOMPARE(desk.holderName(), QString());
        desk.record().setValue(u"SITUACAO"_s, u"C"_s);
        const ReservationDesk::Confirmation confirmation = desk.confirm();
        QCOMPARE(confirmation.problem, std::nullopt);
        // An existing reservation keeps its number.
        QCOMPARE(confirmation.number, 1);
        QCOMPARE(stored(db, 1), u"L 12/0 livro 20 C 02/01/2019"_s);
        // This fixture has no reservation 9.
        QVERIFY(!desk.open(9));

        // Reader 12 is made active again so the loan can go to them.
        test::execute(db, u"update ALUNO set ATIVO = 'S' where COD_ALUNO = 12"_s);
        circulation::LoanDesk loans(db);
        loans.alignSequence();
        loans.Novo(kToday, 1);
        const circulation::LoanDesk::BookExit offer = loans.bookExit(20);
        // Lending book 20 offers reader 13's reservation 2, not the cancelled 1.
        QVERIFY(offer.reservation);
        QVERIFY(offer.reservation->text.contains(u"LEITOR TREZE"_s));
        // Declining the offer lets the loan go to another reader.
        loans.answerReservation(false);
        loans.record().setValue(u"COD_ALUNO"_s, 12);
        QCOMPARE(loans.readerExit(), std::nullopt);
        const circulation::LoanDesk::Confirmation loan = loans.confirm();
        QCOMPARE(loan.problem, std::nullopt);
        QCOMPARE(stored(db, 1), u"L 12/0 livro 20 C 02/01/2019"_s);
        // Reader 13's reservation stays open; the loan to reader 12 fulfils 3, reader 12's
        // remaining open one, and records its loan number in SEQ_LOCACAO.
        QCOMPARE(stored(db, 2), u"L 13/0 livro 20 A 03/01/2019"_s);
        QCOMPARE(stored(db, 3), u"L 12/0 livro 20 F 04/01/2019"_s);
        QCOMPARE(
            test::scalarOf(db, u"select SEQ_LOCACAO from RESERVA where COD_RESERVA = 3"_s).toInt(),
            loan.loanNumber);
    }

    // Finished at another workstation after this one opened it: refused,
    // nothing of this one stored, and the stored situation shown.
    void changedElsewhere()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        deskFixture(db);
        ReservationDesk desk(db);
        // Loaded while still open.
        QVERIFY(desk.open(2));
        test::OtherWorkstation other(database);
        other.commit(u"update RESERVA set SITUACAO = 'F' where COD_RESERVA = 2"_s);
        desk.record().setValue(u"SITUACAO"_s, u"C"_s);
        const ReservationDesk::Confirmation confirmation = desk.confirm();
        QVERIFY(confirmation.problem);
        // The shared text db::kRecordChangedElsewhere, the same message the entry screen shows.
        QCOMPARE(confirmation.problem->text, db::kRecordChangedElsewhere);
        QCOMPARE(stored(db, 2), u"L 13/0 livro 20 F 03/01/2019"_s);
        // After the refusal the desk holds the stored record again.
        QCOMPARE(desk.record().value(u"SITUACAO"_s).toString(), u"F"_s);
    }
};

QTEST_MAIN(TstReservations)
#include "tst_reservations.moc"
