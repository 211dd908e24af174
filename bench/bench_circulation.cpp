// Times what the desk waits for after "&Confirma": a loan's confirmation (its
// checks, the loan row, the borrower's reservation and the copy link in one
// transaction), a return's and a renewal's, on a database with a catalogue,
// readers and many loans already stored.

#include "BenchSupport.h"

#include "circulation/LoanDesk.h"
#include "circulation/RenewalDesk.h"
#include "circulation/ReturnDesk.h"
#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// Reads the first column of every row as qint64 inside its own transaction. The query is finished
// before the commit.
std::vector<qint64> column(const QSqlDatabase &db, const QString &sql)
{
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, sql);
    std::vector<qint64> values;
    while (query.next())
        values.push_back(query.value(0).toLongLong());
    query.finish();
    transaction.commit();
    return values;
}

// Prints how many timings were kept, with the median and the maximum to two decimals.
void report(const QString &what, const bench::Timings &timings)
{
    bench::out() << what << u": "_s << timings.ms.size() << u" vezes, mediana "_s
                 << QString::number(timings.median(), 'f', 2) << u" ms, máximo "_s
                 << QString::number(timings.max(), 'f', 2) << u" ms\n"_s;
    bench::out().flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Unlike the other options, the seed is not offered here, so the DemoSize default is used.
    const bench::Options options(QCoreApplication::arguments(),
        {{u"titles"_s, 20'000}, {u"readers"_s, 5'000}, {u"loans"_s, 100'000}, {u"runs"_s, 200}},
        u"bench_circulation [--titles N] [--readers N] [--loans N] [--runs N]"_s);

    bench::ScratchDatabase database(u"bench"_s);
    const QSqlDatabase db = database.db();
    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = options.value(u"readers"_s);
    size.employees = 100;
    size.loans = options.value(u"loans"_s);
    bench::seedAndReport(db, size);

    const QDate today = QDate::currentDate();
    // Only active titles and readers are used, in key order, so the same seed leads to the same
    // sequence of loans.
    const std::vector<qint64> titles
        = column(db, u"select COD_LIVRO from BIBL_LIVROS where ATIVO = 'S' order by COD_LIVRO"_s);
    const std::vector<qint64> readers
        = column(db, u"select COD_ALUNO from ALUNO where ATIVO = 'S' order by COD_ALUNO"_s);
    const int runs = options.value(u"runs"_s);

    // Loans: the next title with a copy on the shelf, to the next reader.
    bench::Timings loanTimes;
    // Loan numbers of the confirmed loans, kept so the same loans can be renewed or returned
    // below.
    std::vector<int> lent;
    circulation::LoanDesk loans(db);
    loans.alignSequence();
    std::size_t reader = 0;
    // The loop stops after `runs` confirmed loans or when the titles run out, so fewer loans are
    // timed if not enough titles can be lent.
    for (std::size_t t = 0; t < titles.size() && int(lent.size()) < runs; ++t) {
        loans.Novo(today, 1);
        // A title is skipped when bookExit does not find it or copyExit returns true. Either way
        // the desk's checks are not timed.
        if (!loans.bookExit(titles[t]).found || loans.copyExit())
            continue;
        loans.answerReservation(false);
        // Readers are taken in turn. With 5,000 readers, the 5,001st loan goes back to the first
        // one.
        loans.record().setValue(u"COD_ALUNO"_s, readers[reader++ % readers.size()]);
        if (loans.readerExit())
            continue;
        // Only confirm() is timed, so the lookups and checks before it are left out of the
        // measurement.
        QElapsedTimer timer;
        timer.start();
        const circulation::LoanDesk::Confirmation confirmation = loans.confirm();
        const double ms = bench::elapsedMs(timer);
        // A confirmation with a problem is dropped from both the timings and `lent`.
        if (confirmation.problem)
            continue;
        loanTimes.ms.push_back(ms);
        lent.push_back(confirmation.loanNumber);
    }
    report(u"empréstimo confirmado"_s, loanTimes);

    // Renewals of the first half of those loans, returns of the second half.
    bench::Timings renewalTimes;
    bench::Timings returnTimes;
    circulation::RenewalDesk renewals(db);
    renewals.alignSequence();
    for (std::size_t i = 0; i < lent.size(); ++i) {
        QElapsedTimer timer;
        // With 7 loans, indexes 0 to 2 are renewed and 3 to 6 are returned.
        if (i < lent.size() / 2) {
            if (!renewals.open(lent[i], today))
                continue;
            timer.start();
            // Only confirmations that were saved count. A failed open skips the loan without a
            // timing.
            if (renewals.confirm().saved())
                renewalTimes.ms.push_back(bench::elapsedMs(timer));
        } else {
            // A new ReturnDesk is built for each return, while the single RenewalDesk is reused.
            // Only open() and confirm() are called on it.
            circulation::ReturnDesk returns(db);
            if (!returns.open(lent[i], today))
                continue;
            timer.start();
            if (returns.confirm().saved())
                returnTimes.ms.push_back(bench::elapsedMs(timer));
        }
    }
    report(u"renovação confirmada"_s, renewalTimes);
    report(u"devolução confirmada"_s, returnTimes);
    return 0;
}
