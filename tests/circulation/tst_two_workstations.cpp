// Two workstations on one server racing at the desk: this process is the
// first workstation, a second copy of it started with --workstation is the
// other one, each with its own connection. The server and its database come
// from tests/circulation/server/run-two-workstations.sh (LIVRANA_TEST_SERVER,
// LIVRANA_TEST_SERVER_DATABASE, ISC_USER, ISC_PASSWORD).
#include "CirculationFixture.h"
#include "circulation/LoanDesk.h"
#include "circulation/RenewalDesk.h"
#include "circulation/ReservationDesk.h"
#include "circulation/ReturnDesk.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <iostream>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::LoanDesk;
using circulation::RenewalDesk;
using circulation::ReservationDesk;
using circulation::ReturnDesk;

namespace {

const QDate kToday(2024, 5, 10);
constexpr int kReaderA = 1;
constexpr int kReaderB = 2;
constexpr int kLoanBook = 100; // 5 copies, reservations of both readers
constexpr int kReturnBook = 200; // 3 copies
constexpr int kRenewalBook = 300; // 2 copies

// Loans, reservations and fulfilled reservations, as the database holds them.
QString counts(const QSqlDatabase &db)
{
    const QSqlRecord row = test::rowOf(db,
        u"select (select count(*) from BIBL_LOCACOES), (select count(*) from RESERVA), "
        u"(select count(*) from RESERVA where SITUACAO = 'F'), "
        u"(select count(*) from RENOVACAO) from RDB$DATABASE"_s);
    QStringList values;
    for (int i = 0; i < row.count(); ++i)
        values << row.value(i).toString();
    return values.join(u' ');
}

// One workstation: a connection of its own and one desk operation at a time,
// prepared by one command and confirmed by "go". Replies are one line:
// "ready", "not-ready TEXT", "saved KEY", "refused TEXT", "changed",
// "deleted" or "error TEXT".
class Workstation
{
public:
    explicit Workstation(const QString &connection)
        : m_connection(connection)
    {
        QString reason;
        if (!db::openConnection(m_connection,
                db::targetFor(qEnvironmentVariable("LIVRANA_TEST_SERVER"),
                    qEnvironmentVariable("LIVRANA_TEST_SERVER_DATABASE")),
                &reason))
            m_failure = reason.isEmpty() ? u"no connection"_s : reason;
    }
    ~Workstation()
    {
        m_loan.reset();
        m_return.reset();
        m_renewal.reset();
        m_reservation.reset();
        db::closeConnection(m_connection);
    }
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    QString failure() const { return m_failure; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

    QString handle(const QString &line)
    {
        try {
            return run(line.split(u' ', Qt::SkipEmptyParts));
        } catch (const db::DbError &error) {
            return u"error "_s + error.message().simplified();
        }
    }

private:
    enum class Operation { None, Lend, Return, Renew, Reservation };

    QString run(const QStringList &words)
    {
        const QString command = words.value(0);
        if (command == u"open"_s) {
            // Opening the screens: the sequences follow the stored rows.
            LoanDesk(db()).alignSequence();
            RenewalDesk(db()).alignSequence();
            return u"ready"_s;
        }
        if (command == u"lend"_s) {
            m_operation = Operation::Lend;
            m_loan = std::make_unique<LoanDesk>(db());
            m_loan->Novo(kToday, 3);
            if (!m_loan->bookExit(words.value(1).toLongLong()).found)
                return u"not-ready book"_s;
            m_loan->answerReservation(false);
            m_loan->record().setValue(u"COD_ALUNO"_s, words.value(3).toInt());
            if (const std::optional<Problem> problem = m_loan->readerExit())
                return u"not-ready "_s + problem->text;
            m_loan->chooseCopy(words.value(2).toInt());
            if (const std::optional<Problem> problem = m_loan->copyExit())
                return u"not-ready "_s + problem->text;
            return u"ready"_s;
        }
        if (command == u"return"_s) {
            m_operation = Operation::Return;
            m_return = std::make_unique<ReturnDesk>(db());
            return m_return->open(words.value(1).toInt(), kToday) ? u"ready"_s : u"not-ready"_s;
        }
        if (command == u"renew"_s) {
            m_operation = Operation::Renew;
            m_renewal = std::make_unique<RenewalDesk>(db());
            return m_renewal->open(words.value(1).toInt(), kToday) ? u"ready"_s : u"not-ready"_s;
        }
        if (command == u"reservation"_s) {
            // "reservation CODE SITUATION DAYS": the stored reservation
            // finished or cancelled by hand, dated DAYS before today.
            m_operation = Operation::Reservation;
            m_reservation = std::make_unique<ReservationDesk>(db());
            if (!m_reservation->open(words.value(1).toLongLong()))
                return u"not-ready"_s;
            m_reservation->record().setValue(u"SITUACAO"_s, words.value(2));
            m_reservation->record().setValue(u"DATA"_s, kToday.addDays(-words.value(3).toInt()));
            return u"ready"_s;
        }
        if (command == u"reservation-shown"_s) {
            // What the reservation screen shows now: "SITUATION DATE".
            if (!m_reservation)
                return u"error no reservation"_s;
            return m_reservation->record().value(u"SITUACAO"_s).toString() + u' '
                + m_reservation->record().value(u"DATA"_s).toDate().toString(Qt::ISODate);
        }
        if (command == u"go"_s) {
            QThread::usleep(words.value(1).toULong());
            return confirm();
        }
        if (command == u"go-until-lent"_s)
            return lendUntilFree(words.value(1).toInt(), words.value(2).toULong());
        return u"error unknown command "_s + command;
    }

    QString confirm()
    {
        switch (m_operation) {
        case Operation::Lend: {
            const LoanDesk::Confirmation confirmation = m_loan->confirm();
            if (confirmation.problem)
                return u"refused "_s + confirmation.problem->text;
            return u"saved "_s + QString::number(confirmation.loanNumber);
        }
        case Operation::Return:
            return reply(m_return->confirm());
        case Operation::Renew:
            return reply(m_renewal->confirm());
        case Operation::Reservation: {
            const ReservationDesk::Confirmation confirmation = m_reservation->confirm();
            if (confirmation.problem)
                return u"refused "_s + confirmation.problem->text;
            return u"saved "_s + QString::number(confirmation.number);
        }
        case Operation::None:
            break;
        }
        return u"error nothing prepared"_s;
    }

    static QString reply(const db::SaveResult &result)
    {
        switch (result.outcome) {
        case db::SaveResult::Outcome::Saved:
            return u"saved "_s + result.key.toString();
        case db::SaveResult::Outcome::ChangedElsewhere:
            return u"changed"_s;
        case db::SaveResult::Outcome::DeletedElsewhere:
            return u"deleted"_s;
        }
        return u"error"_s;
    }

    // Confirms the prepared loan again and again while `holder` keeps the
    // copy: each refusal must leave the loans and reservations as they were.
    // "saved KEY REFUSALS HOLDER-RETURNED DIRTY-REFUSALS".
    QString lendUntilFree(int holder, unsigned long delay)
    {
        if (m_operation != Operation::Lend)
            return u"error no loan prepared"_s;
        QThread::usleep(delay);
        int refusals = 0;
        int dirty = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            const QString before = counts(db());
            const QString result = confirm();
            if (!result.startsWith(u"refused "_s)) {
                if (!result.startsWith(u"saved "_s))
                    return result;
                const QVariant returned = test::scalarOf(db(),
                    u"select DEVOLVIDO from BIBL_LOCACOES where SEQUENCIA = :S"_s,
                    {{u"S"_s, holder}});
                return u"%1 %2 %3 %4"_s.arg(result)
                    .arg(refusals)
                    .arg(returned.toString() == u"S"_s ? 1 : 0)
                    .arg(dirty);
            }
            ++refusals;
            if (counts(db()) != before)
                ++dirty;
        }
        return u"error still refused after %1 attempts"_s.arg(refusals);
    }

    QString m_connection;
    QString m_failure;
    Operation m_operation = Operation::None;
    std::unique_ptr<LoanDesk> m_loan;
    std::unique_ptr<ReturnDesk> m_return;
    std::unique_ptr<RenewalDesk> m_renewal;
    std::unique_ptr<ReservationDesk> m_reservation;
};

// The second workstation's process: commands on stdin, replies on stdout.
int runWorkstation()
{
    Workstation station(u"estacao-b"_s);
    if (!station.failure().isEmpty()) {
        std::cout << "error " << station.failure().simplified().toStdString() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        std::cout << station.handle(QString::fromStdString(line)).toStdString() << std::endl;
    }
    return 0;
}

// The other workstation seen from this process.
class OtherProcess
{
public:
    OtherProcess()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {u"--workstation"_s});
    }
    ~OtherProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    void send(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(10000);
    }
    QString receive()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return u"error the other workstation does not answer"_s;
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QString ask(const QString &command)
    {
        send(command);
        return receive();
    }
    // Ends the process; its exit code (-1 when it did not end).
    int finish()
    {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

// The key of a "saved KEY ..." reply; 0 otherwise.
int savedKey(const QString &reply)
{
    return reply.startsWith(u"saved "_s) ? reply.section(u' ', 1, 1).toInt() : 0;
}

} // namespace

class TstTwoWorkstations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Workstation> m_here;
    std::unique_ptr<OtherProcess> m_other;
    QRandomGenerator m_random;

    QSqlDatabase db() const { return m_here->db(); }

    // Up to 2 ms, so that either workstation may be the first to write.
    unsigned long jitter() { return m_random.bounded(2000u); }

    // Both workstations confirm what they prepared at the same time.
    std::pair<QString, QString> race(const QString &otherGo = u"go"_s)
    {
        m_other->send(otherGo + u' ' + QString::number(jitter()));
        const QString here = m_here->handle(u"go "_s + QString::number(jitter()));
        return {here, m_other->receive()};
    }

    int lendHere(int book, int copy)
    {
        const QString ready = m_here->handle(u"lend %1 %2 %3"_s.arg(book).arg(copy).arg(kReaderA));
        if (ready != u"ready"_s) {
            qWarning("lend: %s", qPrintable(ready));
            return 0;
        }
        return savedKey(m_here->handle(u"go"_s));
    }

    bool returnHere(int loan)
    {
        return m_here->handle(u"return "_s + QString::number(loan)) == u"ready"_s
            && savedKey(m_here->handle(u"go"_s)) == loan;
    }

    // The open loans of a copy, and its link: exactly `loan` (0: none).
    void expectHeldBy(int book, int copy, int loan)
    {
        const QSqlRecord open = test::rowOf(db(),
            u"select count(*), max(SEQUENCIA) from BIBL_LOCACOES where COD_LIVRO = :L "
            u"and COD_EXEMPLAR = :E and DEVOLVIDO = 'N'"_s,
            {{u"L"_s, book}, {u"E"_s, copy}});
        QCOMPARE(open.value(0).toInt(), loan ? 1 : 0);
        if (loan)
            QCOMPARE(open.value(1).toInt(), loan);
        QCOMPARE(test::copyLink(db(), book, copy).toInt(), loan);
    }

    int loansOf(int reader)
    {
        return test::scalarOf(
            db(), u"select count(*) from BIBL_LOCACOES where COD_ALUNO = :R"_s, {{u"R"_s, reader}})
            .toInt();
    }

    int fulfilledOf(int reader)
    {
        return test::scalarOf(db(),
            u"select count(*) from RESERVA where SITUACAO = 'F' and COD_ALUNO = :R"_s,
            {{u"R"_s, reader}})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("LIVRANA_TEST_SERVER"))
            QFAIL("No server: run this through tests/circulation/server/run-two-workstations.sh");
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("jitter seed %u", seed);
        m_random.seed(seed);
        m_here = std::make_unique<Workstation>(u"estacao-a"_s);
        QVERIFY2(m_here->failure().isEmpty(), qPrintable(m_here->failure()));

        const QSqlDatabase db = m_here->db();
        test::addReader(db, kReaderA, u"LEITORA DA ESTACAO A"_s);
        test::addReader(db, kReaderB, u"LEITOR DA ESTACAO B"_s);
        test::addBook(db, kLoanBook, {}, {{1}, {2}, {3}, {4}, {5}});
        test::addBook(db, kReturnBook, {}, {{1}, {2}, {3}});
        test::addBook(db, kRenewalBook, {}, {{1}, {2}});
        QList<QVariantMap> reservations;
        for (int i = 1; i <= 400; ++i)
            reservations << QVariantMap {{u"COD_RESERVA"_s, i}, {u"DATA"_s, kToday.addDays(-1)},
                {u"TIPO_AF"_s, u"L"_s}, {u"COD_ALUNO"_s, i % 2 ? kReaderA : kReaderB},
                {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, kLoanBook}, {u"SITUACAO"_s, u"A"_s},
                {u"SEQ_LOCACAO"_s, 0}};
        test::insertRows(db, u"RESERVA"_s, reservations);
        QCOMPARE(m_here->handle(u"open"_s), u"ready"_s);

        m_other = std::make_unique<OtherProcess>();
        QCOMPARE(m_other->receive(), u"ready"_s);
        QCOMPARE(m_other->ask(u"open"_s), u"ready"_s);
    }

    void cleanupTestCase()
    {
        m_here.reset();
        if (m_other)
            QCOMPARE(m_other->finish(), 0);
        m_other.reset();
    }

    // Both workstations lend the same free copy at once, 200 times over 5
    // copies: exactly one loan is stored, the copy is linked to it and the
    // winner's reservation is fulfilled; the refused loan stores nothing.
    void loansRaceForTheSameCopy()
    {
        const QString copyRefused = u"refused "_s + circulation::kCopyRefused;
        QHash<int, int> holders;
        int winsHere = 0;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int copy = attempt % 5 + 1;
            if (holders.contains(copy))
                QVERIFY(returnHere(holders.take(copy)));
            const int loansA = loansOf(kReaderA);
            const int loansB = loansOf(kReaderB);
            const int fulfilledA = fulfilledOf(kReaderA);
            const int fulfilledB = fulfilledOf(kReaderB);
            QCOMPARE(m_other->ask(u"lend %1 %2 %3"_s.arg(kLoanBook).arg(copy).arg(kReaderB)),
                u"ready"_s);
            QCOMPARE(m_here->handle(u"lend %1 %2 %3"_s.arg(kLoanBook).arg(copy).arg(kReaderA)),
                u"ready"_s);

            const auto [here, other] = race();
            const bool hereWon = here.startsWith(u"saved "_s);
            QVERIFY2(hereWon != other.startsWith(u"saved "_s),
                qPrintable(u"attempt %1: %2 / %3"_s.arg(attempt).arg(here, other)));
            QCOMPARE(hereWon ? other : here, copyRefused);
            const int loan = savedKey(hereWon ? here : other);
            winsHere += hereWon ? 1 : 0;
            holders.insert(copy, loan);

            expectHeldBy(kLoanBook, copy, loan);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(loansOf(kReaderA), loansA + (hereWon ? 1 : 0));
            QCOMPARE(loansOf(kReaderB), loansB + (hereWon ? 0 : 1));
            QCOMPARE(fulfilledOf(kReaderA), fulfilledA + (hereWon ? 1 : 0));
            QCOMPARE(fulfilledOf(kReaderB), fulfilledB + (hereWon ? 0 : 1));
            QCOMPARE(test::scalarOf(db(), u"select COD_ALUNO from RESERVA where SEQ_LOCACAO = :S"_s,
                         {{u"S"_s, loan}})
                         .toInt(),
                hereWon ? kReaderA : kReaderB);
        }
        qInfo("loans won here: %d of 200", winsHere);
        QCOMPARE(test::scalarOf(db(), u"select count(*) from BIBL_LOCACOES"_s).toInt(), 200);
        QCOMPARE(test::scalarOf(db(), u"select count(*) from RESERVA"_s).toInt(), 400);
        QCOMPARE(
            test::scalarOf(db(), u"select count(*) from RESERVA where SITUACAO = 'F'"_s).toInt(),
            200);
        for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
            expectHeldBy(kLoanBook, it.key(), it.value());
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A return of loan X races a new loan of its copy, prepared while the
    // copy was on the shelf and confirmed again until it is taken: the new
    // loan is stored only once X is returned, and each refusal stores nothing.
    void returnRacesALoanOfTheSameCopy()
    {
        int refusals = 0;
        for (int round = 0; round < 30; ++round) {
            const int copy = round % 3 + 1;
            QCOMPARE(m_other->ask(u"lend %1 %2 %3"_s.arg(kReturnBook).arg(copy).arg(kReaderB)),
                u"ready"_s);
            const int held = lendHere(kReturnBook, copy);
            QVERIFY(held > 0);
            QCOMPARE(m_here->handle(u"return "_s + QString::number(held)), u"ready"_s);

            const auto [here, other] = race(u"go-until-lent "_s + QString::number(held));
            QCOMPARE(savedKey(here), held);
            const QStringList words = other.split(u' ');
            QVERIFY2(words.size() == 5 && words.at(0) == u"saved"_s, qPrintable(other));
            const int loan = words.at(1).toInt();
            refusals += words.at(2).toInt();
            QVERIFY2(words.at(3) == u"1"_s, "a loan was stored while the copy was still lent");
            QVERIFY2(words.at(4) == u"0"_s, "a refused loan stored something");
            QCOMPARE(test::loanRow(db(), held).value(u"DEVOLVIDO"_s).toString(), u"S"_s);
            expectHeldBy(kReturnBook, copy, loan);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(returnHere(loan));
        }
        qInfo("loans refused while the copy was still lent: %d", refusals);
        QVERIFY2(refusals > 0, "the loans never met the copy still lent: no race took place");
    }

    // A renewal of loan X races its return, each side at either workstation:
    // exactly one is saved, the other is refused as changed elsewhere, and
    // the loan, its renewal rows and its copy show the one that was saved.
    void renewalRacesAReturn()
    {
        int renewed = 0;
        for (int round = 0; round < 40; ++round) {
            const int copy = round % 2 + 1;
            const int loan = lendHere(kRenewalBook, copy);
            QVERIFY(loan > 0);
            const bool renewHere = round % 2 == 0;
            const QString renew = u"renew "_s + QString::number(loan);
            const QString giveBack = u"return "_s + QString::number(loan);
            QCOMPARE(m_other->ask(renewHere ? giveBack : renew), u"ready"_s);
            QCOMPARE(m_here->handle(renewHere ? renew : giveBack), u"ready"_s);

            const auto [here, other] = race();
            const QString renewal = renewHere ? here : other;
            const QString returned = renewHere ? other : here;
            const bool renewalSaved = savedKey(renewal) == loan;
            QVERIFY2(renewalSaved != (savedKey(returned) == loan),
                qPrintable(u"round %1: renewal %2, return %3"_s.arg(round).arg(renewal, returned)));
            QCOMPARE(renewalSaved ? returned : renewal, u"changed"_s);

            const QSqlRecord row = test::loanRow(db(), loan);
            const int renewals = test::scalarOf(db(),
                u"select count(*) from RENOVACAO where SEQ_LOCACAO = :S"_s,
                {{u"S"_s, loan}}).toInt();
            QCOMPARE(row.value(u"DEVOLVIDO"_s).toString(), renewalSaved ? u"N"_s : u"S"_s);
            QCOMPARE(row.value(u"QTD_RENOV"_s).toInt(), renewalSaved ? 1 : 0);
            QCOMPARE(renewals, renewalSaved ? 1 : 0);
            QCOMPARE(row.value(u"DT_RETORNO"_s).isNull(), renewalSaved);
            expectHeldBy(kRenewalBook, copy, renewalSaved ? loan : 0);
            if (QTest::currentTestFailed())
                return;
            if (renewalSaved) {
                ++renewed;
                QVERIFY(returnHere(loan));
            }
        }
        qInfo("renewals saved: %d of 40", renewed);
    }

    // A renewal of loan X races a loan of its copy prepared while the copy
    // was on the shelf: the renewal is saved, the loan refused and not stored.
    void renewalRacesALoanOfTheSameCopy()
    {
        for (int round = 0; round < 20; ++round) {
            const int copy = round % 2 + 1;
            QCOMPARE(m_other->ask(u"lend %1 %2 %3"_s.arg(kRenewalBook).arg(copy).arg(kReaderB)),
                u"ready"_s);
            const int loan = lendHere(kRenewalBook, copy);
            QVERIFY(loan > 0);
            QCOMPARE(m_here->handle(u"renew "_s + QString::number(loan)), u"ready"_s);
            const int loansB = loansOf(kReaderB);
            const QString before = counts(db());

            const auto [here, other] = race();
            QCOMPARE(savedKey(here), loan);
            QCOMPARE(other, u"refused "_s + circulation::kCopyRefused);
            QCOMPARE(loansOf(kReaderB), loansB);
            // One renewal row more, nothing else.
            const QStringList was = before.split(u' ');
            const QStringList expected {
                was.at(0), was.at(1), was.at(2), QString::number(was.at(3).toInt() + 1)};
            QCOMPARE(counts(db()), expected.join(u' '));
            QCOMPARE(test::loanRow(db(), loan).value(u"QTD_RENOV"_s).toInt(), 1);
            expectHeldBy(kRenewalBook, copy, loan);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(returnHere(loan));
        }
    }

    // Both workstations open the same open reservation, one finishes it and
    // the other cancels it (each also changing its date), and both confirm:
    // one after the other in either order, and at the same time. Exactly one
    // is saved; the other is refused as changed elsewhere, stores nothing
    // and shows the stored reservation again.
    void reservationFinishedAndCancelledAtOnce()
    {
        enum Order { HereFirst, OtherFirst, AtOnce };
        const QString changed = u"refused "_s + db::kRecordChangedElsewhere;
        const int reservations = test::scalarOf(db(), u"select count(*) from RESERVA"_s).toInt();
        int code = 1000;
        int winsHere = 0;
        for (int round = 0; round < 150; ++round) {
            const Order order = Order(round % 3);
            ++code;
            test::insertRows(db(), u"RESERVA"_s,
                {QVariantMap {{u"COD_RESERVA"_s, code}, {u"DATA"_s, kToday.addDays(-1)},
                    {u"TIPO_AF"_s, u"L"_s}, {u"COD_ALUNO"_s, kReaderA}, {u"COD_FUNCIONARIO"_s, 0},
                    {u"COD_LIVRO"_s, kLoanBook}, {u"SITUACAO"_s, u"A"_s}, {u"SEQ_LOCACAO"_s, 0}}});
            // Which side finishes alternates every three rounds, so that
            // each order meets both assignments; the dates tell them apart.
            const bool finishHere = round / 3 % 2 == 0;
            const QString situationHere = finishHere ? u"F"_s : u"C"_s;
            const QString situationOther = finishHere ? u"C"_s : u"F"_s;
            QCOMPARE(
                m_other->ask(u"reservation %1 %2 3"_s.arg(code).arg(situationOther)), u"ready"_s);
            QCOMPARE(
                m_here->handle(u"reservation %1 %2 2"_s.arg(code).arg(situationHere)), u"ready"_s);

            QString here;
            QString other;
            switch (order) {
            case HereFirst:
                here = m_here->handle(u"go"_s);
                other = m_other->ask(u"go"_s);
                break;
            case OtherFirst:
                other = m_other->ask(u"go"_s);
                here = m_here->handle(u"go"_s);
                break;
            case AtOnce:
                std::tie(here, other) = race();
                break;
            }
            const bool hereWon = savedKey(here) == code;
            QVERIFY2(hereWon != (savedKey(other) == code),
                qPrintable(u"round %1: %2 / %3"_s.arg(round).arg(here, other)));
            if (order != AtOnce)
                QCOMPARE(hereWon, order == HereFirst);
            QCOMPARE(hereWon ? other : here, changed);
            winsHere += hereWon ? 1 : 0;

            const QSqlRecord row = test::rowOf(db(),
                u"select SITUACAO, DATA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, COD_LIVRO, "
                u"SEQ_LOCACAO from RESERVA where COD_RESERVA = :R"_s,
                {{u"R"_s, code}});
            const QString winner = hereWon ? situationHere : situationOther;
            const QDate winnersDate = kToday.addDays(hereWon ? -2 : -3);
            QCOMPARE(row.value(u"SITUACAO"_s).toString(), winner);
            QCOMPARE(row.value(u"DATA"_s).toDate(), winnersDate);
            QCOMPARE(row.value(u"TIPO_AF"_s).toString(), u"L"_s);
            QCOMPARE(row.value(u"COD_ALUNO"_s).toInt(), kReaderA);
            QCOMPARE(row.value(u"COD_FUNCIONARIO"_s).toInt(), 0);
            QCOMPARE(row.value(u"COD_LIVRO"_s).toInt(), kLoanBook);
            QCOMPARE(row.value(u"SEQ_LOCACAO"_s).toInt(), 0);
            QCOMPARE(test::scalarOf(db(), u"select count(*) from RESERVA"_s).toInt(),
                reservations + round + 1);
            // The refused screen reads the reservation again.
            const QString shown = winner + u' ' + winnersDate.toString(Qt::ISODate);
            QCOMPARE(hereWon ? m_other->ask(u"reservation-shown"_s)
                             : m_here->handle(u"reservation-shown"_s),
                shown);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("reservations saved here: %d of 150", winsHere);
    }

    // One workstation opens the loan and renewal screens while the other has
    // confirmed a loan and a renewal in a transaction not yet committed: the
    // sequences do not move back below the numbers the other took, so its
    // next loan and renewal get new ones.
    void openingTheScreensWhileTheOtherConfirms()
    {
        int held = 0;
        {
            // The desk's confirmations join this transaction: nothing is
            // committed until it is.
            db::Transaction confirming(db());
            held = lendHere(kReturnBook, 1);
            QVERIFY(held > 0);
            QCOMPARE(m_here->handle(u"renew "_s + QString::number(held)), u"ready"_s);
            QCOMPARE(savedKey(m_here->handle(u"go"_s)), held);
            QCOMPARE(m_other->ask(u"open"_s), u"ready"_s);
            confirming.commit();
        }
        const int renewals = test::scalarOf(db(), u"select count(*) from RENOVACAO"_s).toInt();
        QCOMPARE(m_other->ask(u"lend %1 2 %2"_s.arg(kReturnBook).arg(kReaderB)), u"ready"_s);
        const QString lent = m_other->ask(u"go"_s);
        const int loan = savedKey(lent);
        QVERIFY2(loan > held, qPrintable(lent));
        QCOMPARE(m_other->ask(u"renew "_s + QString::number(loan)), u"ready"_s);
        QCOMPARE(m_other->ask(u"go"_s), u"saved "_s + QString::number(loan));
        QCOMPARE(test::scalarOf(db(), u"select count(*) from RENOVACAO"_s).toInt(), renewals + 1);
        QVERIFY(returnHere(held));
        QVERIFY(returnHere(loan));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--workstation") == 0)
        return runWorkstation();
    TstTwoWorkstations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_two_workstations.moc"
