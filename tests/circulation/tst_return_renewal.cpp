/*
 * Tests returning and renewing a loan against a test database seeded by loanFixture. The return
 * tests check the due date, closing the loan and freeing its copy, and the limits on the return
 * date. Two further cases cover a refusal when the loan changed elsewhere and a copy that another
 * loan still holds. The renewal tests check the notice, the due date, the counter, the remark
 * history and the RENOVACAO row, and that of two renewals prepared together only the first
 * confirmed is saved. Each test builds its own TestDatabase, opens a desk on loan 1 with a date,
 * may edit the record, then confirms and reads the stored rows back.
 */
#include "CirculationFixture.h"
#include "TestDatabase.h"
#include "circulation/RenewalDesk.h"
#include "circulation/ReturnDesk.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::RenewalDesk;
using circulation::ReturnDesk;
using Outcome = db::SaveResult::Outcome;

namespace {

// Date loan 1 is taken out; due dates count from it, and it is the earliest return date kept.
const QDate kTaken(2019, 3, 1);

// Loan 1 of book 10 (lent for 7 days), copy 1, taken out on 01/03/2019, with
// renewals of 7 days on the given dates; an open reservation of the book.
void loanFixture(const QSqlDatabase &db, const QVariant &remark, const QList<QDate> &renewals)
{
    // Book 10 gets copies 1 and 2; loan 1 holds copy 1, so copy 2 stays free.
    test::addBook(db, 10, {}, {{1}, {2}});
    test::addOpenLoan(db, 1, 10, 1, kTaken, remark);
    // Renewal rows are numbered 1, 2, … in date order, so a new renewal should take the next
    // number once the sequence is aligned.
    int sequencia = 0;
    for (const QDate &date : renewals)
        test::insertRow(db, u"RENOVACAO"_s,
            {{u"SEQUENCIA"_s, ++sequencia}, {u"DATA"_s, date}, {u"SEQ_LOCACAO"_s, 1},
                {u"QTD_DIAS"_s, 7}});
    // An open ('A') reservation of the same book, so the tests can check that a return leaves it
    // open.
    test::insertRow(db, u"RESERVA"_s,
        {{u"COD_RESERVA"_s, 1}, {u"DATA"_s, kTaken}, {u"TIPO_AF"_s, u"L"_s}, {u"COD_ALUNO"_s, 13},
            {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 10}, {u"SITUACAO"_s, u"A"_s}});
}

} // namespace

class TstReturnRenewal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A return on 12/03/2019: due date from the lending period and the
    // renewals, loan closed and copy freed together; reservations untouched.
    void returnClosesTheLoan_data()
    {
        QTest::addColumn<QList<QDate>>("renewals");
        QTest::addColumn<QDate>("due");
        // Due date is the taken date plus 7 days per lending and per renewal: 01/03 + 7 = 08/03,
        // and with two renewals 01/03 + 21 = 22/03.
        QTest::newRow("no renewal") << QList<QDate> {} << QDate(2019, 3, 8);
        QTest::newRow("two renewals of 7 days")
            << QList<QDate> {QDate(2019, 3, 5), QDate(2019, 3, 12)} << QDate(2019, 3, 22);
    }

    void returnClosesTheLoan()
    {
        QFETCH(QList<QDate>, renewals);
        QFETCH(QDate, due);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        loanFixture(db, u""_s, renewals);
        ReturnDesk desk(db);
        QVERIFY(desk.open(1, QDate(2019, 3, 12)));
        QCOMPARE(desk.record().value(u"DT_DEVOLUCAO"_s).toDate(), due);
        // Copy 1 is still shown as lent while the return is only prepared.
        QCOMPARE(desk.book().selectedCopy()->text, u"01 Ativo=(S) Locado"_s);
        desk.record().setValue(u"OBSERVACAO"_s, u"Devolvido com a capa solta"_s);

        QVERIFY(desk.confirm().saved());
        const QSqlRecord loan = test::loanRow(db, 1);
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), due);
        QCOMPARE(loan.value(u"DT_RETORNO"_s).toDate(), QDate(2019, 3, 12));
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"S"_s);
        QCOMPARE(loan.value(u"OBSERVACAO"_s).toString(), u"Devolvido com a capa solta"_s);
        // A link of 0 means the copy is on the shelf again.
        QCOMPARE(test::copyLink(db, 10, 1).toInt(), 0);
        QCOMPARE(test::scalarOf(db, u"select SITUACAO from RESERVA"_s).toString(), u"A"_s);
        // Returned: not opened again for a return or a renewal.
        QVERIFY(!ReturnDesk(db).open(1, QDate(2019, 3, 12)));
        QVERIFY(!RenewalDesk(db).open(1, QDate(2019, 3, 12)));
    }

    void returnDateLimits_data()
    {
        QTest::addColumn<QDate>("typed");
        QTest::addColumn<QDate>("kept");
        const QDate today(2019, 3, 12);
        // A date after today, before the loan date or missing falls back to the date given to
        // open; the loan date itself and dates between are kept.
        QTest::newRow("future") << QDate(2019, 3, 13) << today;
        QTest::newRow("before the loan date") << QDate(2019, 2, 28) << today;
        QTest::newRow("the loan date") << kTaken << kTaken;
        QTest::newRow("between") << QDate(2019, 3, 10) << QDate(2019, 3, 10);
        QTest::newRow("today") << today << today;
        QTest::newRow("none") << QDate() << today;
    }

    void returnDateLimits()
    {
        QFETCH(QDate, typed);
        QFETCH(QDate, kept);
        test::TestDatabase database;
        loanFixture(database.db(), u""_s, {});
        ReturnDesk desk(database.db());
        QVERIFY(desk.open(1, QDate(2019, 3, 12)));
        desk.record().setValue(u"DT_RETORNO"_s, typed);
        // The limits apply when the field is left, not when the value is set.
        desk.returnDateExit();
        QCOMPARE(desk.record().value(u"DT_RETORNO"_s).toDate(), kept);
    }

    // A loan returned at another workstation meanwhile is not returned twice;
    // a copy another open loan holds is not freed by this one's return.
    void returnLeavesOthersAlone()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        loanFixture(db, u""_s, {});
        test::addOpenLoan(db, 2, 10, 2, kTaken);
        // Loans 1 and 2 now both name copy 2, whose link points at loan 2.
        test::execute(db, u"update BIBL_LOCACOES set COD_EXEMPLAR = 2 where SEQUENCIA = 1"_s);
        ReturnDesk desk(db);
        QVERIFY(desk.open(1, QDate(2019, 3, 12)));
        QVERIFY(desk.confirm().saved());
        // Returning loan 1 leaves copy 2 linked to loan 2.
        QCOMPARE(test::copyLink(db, 10, 2).toInt(), 2);

        ReturnDesk second(db);
        QVERIFY(second.open(2, QDate(2019, 3, 12)));
        test::OtherWorkstation other(database);
        // The other workstation marks loan 2 returned after second opened it, so second's confirm
        // finds the row changed.
        other.commit(u"update BIBL_LOCACOES set DEVOLVIDO = 'S' where SEQUENCIA = 2"_s);
        QCOMPARE(int(second.confirm().outcome), int(Outcome::ChangedElsewhere));
        // The refused return does not free the copy either.
        QCOMPARE(test::copyLink(db, 10, 2).toInt(), 2);
    }

    // Renewals: the due date counts from the withdrawal date, the count and
    // the notice, and the history in the remark.
    void renewal_data()
    {
        QTest::addColumn<QVariant>("remark");
        QTest::addColumn<QList<QDate>>("earlier");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>(
            "edited"); // the remark as the operator leaves it; null: as prepared
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("count");
        const QDate fifth(2019, 3, 5);
        const QDate twelfth(2019, 3, 12);
        // Rows give the starting remark, earlier renewal dates, renewal date, the remark as
        // edited, the stored remark, the due date and the renewal count.
        QTest::newRow("empty remark") << QVariant(u""_s) << QList<QDate> {} << fifth << QString()
                                      << u"Renov:_(05/03/19 7)"_s << QDate(2019, 3, 15) << 1;
        QTest::newRow("null remark")
            << QVariant(QMetaType(QMetaType::QString)) << QList<QDate> {} << fifth << QString()
            << u"Renov:_(05/03/19 7)"_s << QDate(2019, 3, 15) << 1;
        // A remark that already holds the history is replaced by the history extended with the new
        // renewal.
        QTest::newRow("second renewal")
            << QVariant(u"Renov:_(05/03/19 7)"_s) << QList<QDate> {fifth} << twelfth << QString()
            << u"Renov:_(05/03/19 7)_(12/03/19 7)"_s << QDate(2019, 3, 22) << 2;
        // Any other remark keeps its text, and the history is appended after a comma.
        QTest::newRow("CAPA RASGADA")
            << QVariant(u"CAPA RASGADA"_s) << QList<QDate> {} << fifth << QString()
            << u"CAPA RASGADA,Renov:_(05/03/19 7)"_s << QDate(2019, 3, 15) << 1;
        // Here the remark does not begin with the history, so the whole extended history is
        // appended again after a comma.
        QTest::newRow("CAPA RASGADA again")
            << QVariant(u"CAPA RASGADA,Renov:_(05/03/19 7)"_s) << QList<QDate> {fifth} << twelfth
            << QString() << u"CAPA RASGADA,Renov:_(05/03/19 7),Renov:_(05/03/19 7)_(12/03/19 7)"_s
            << QDate(2019, 3, 22) << 2;
        // 95 characters plus ",Reno" makes 100; the rest of the appended history is cut.
        QTest::newRow("long remark cut at 100")
            << QVariant(QString(95, u'A')) << QList<QDate> {} << fifth << QString()
            << QString(95, u'A') + u",Reno"_s << QDate(2019, 3, 15) << 1;
        // Renewing after the due date still counts from 01/03: 01/03 + 7 + 7 = 15/03, not 20/03 +
        // 7.
        QTest::newRow("overdue") << QVariant(u""_s) << QList<QDate> {} << QDate(2019, 3, 20)
                                 << QString() << u"Renov:_(20/03/19 7)"_s << QDate(2019, 3, 15)
                                 << 1;
        // A remark the operator types is also stored cut to 100 characters.
        QTest::newRow("remark typed past 100")
            << QVariant(u""_s) << QList<QDate> {} << fifth << QString(120, u'B')
            << QString(100, u'B') << QDate(2019, 3, 15) << 1;
    }

    void renewal()
    {
        QFETCH(QVariant, remark);
        QFETCH(QList<QDate>, earlier);
        QFETCH(QDate, today);
        QFETCH(QString, edited);
        QFETCH(QString, stored);
        QFETCH(QDate, due);
        QFETCH(int, count);
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        loanFixture(db, remark, earlier);
        RenewalDesk desk(db);
        // Aligns the renewal sequence with the fixture's rows, so the new row takes number count:
        // after one earlier row it is 2.
        desk.alignSequence();
        QVERIFY(desk.open(1, today));
        QCOMPARE(desk.notice(),
            (QStringList {u"Renovação por"_s, u"mais (7) dias"_s,
                QString::number(count) + u"° Renovação"_s}));
        QCOMPARE(desk.book().selectedCopy()->copy, 1);
        // A null edited value keeps the remark the desk prepared.
        if (!edited.isNull())
            desk.record().setValue(u"OBSERVACAO"_s, edited);

        QVERIFY(desk.confirm().saved());
        const QSqlRecord loan = test::loanRow(db, 1);
        QCOMPARE(loan.value(u"OBSERVACAO"_s).toString(), stored);
        QCOMPARE(loan.value(u"DT_DEVOLUCAO"_s).toDate(), due);
        QCOMPARE(loan.value(u"QTD_RENOV"_s).toInt(), count);
        QCOMPARE(loan.value(u"DEVOLVIDO"_s).toString(), u"N"_s);
        // The row with the highest number is the one this renewal wrote.
        const QSqlRecord renewal = test::rowOf(db,
            u"select * from RENOVACAO where SEQUENCIA = (select max(SEQUENCIA) from RENOVACAO)"_s);
        QCOMPARE(renewal.value(u"SEQUENCIA"_s).toInt(), count);
        QCOMPARE(renewal.value(u"DATA"_s).toDate(), today);
        QCOMPARE(renewal.value(u"SEQ_LOCACAO"_s).toInt(), 1);
        QCOMPARE(renewal.value(u"QTD_DIAS"_s).toInt(), 7);
        QCOMPARE(test::scalarOf(db, u"select count(*) from RENOVACAO"_s).toInt(), count);
    }

    // Two renewals of one loan prepared at once: the second is refused and
    // writes no renewal row. One prepared and closed unconfirmed writes none.
    void renewalChangedMeanwhile()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        loanFixture(db, u""_s, {});
        RenewalDesk first(db);
        RenewalDesk second(db);
        QVERIFY(first.open(1, QDate(2019, 3, 5)));
        QVERIFY(second.open(1, QDate(2019, 3, 5)));
        {
            // This desk opens the loan and is destroyed without confirming; the count of 1 below
            // shows it wrote no renewal row.
            RenewalDesk abandoned(db);
            QVERIFY(abandoned.open(1, QDate(2019, 3, 5)));
        }
        QVERIFY(first.confirm().saved());
        // Second was opened before first saved, so its confirm finds the loan changed and stores
        // nothing.
        QCOMPARE(int(second.confirm().outcome), int(Outcome::ChangedElsewhere));
        QCOMPARE(test::scalarOf(db, u"select count(*) from RENOVACAO"_s).toInt(), 1);
        QCOMPARE(test::loanRow(db, 1).value(u"QTD_RENOV"_s).toInt(), 1);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstReturnRenewal)
#include "tst_return_renewal.moc"
