// Times what the operator of the reservation list waits for: a change of the
// filters, of the order or a keystroke in the search, until the grid's model
// holds its first page of rows and the list knows how many rows it has. Two
// ways are timed on the same database, one after the other:
//
// - "statement": the list's statement over P_RELRESERVAS with the period,
//   filters, search and order (circulation::reservationListStatement), its
//   first page read with "rows 1 to 100", and a count of the same rows;
// - "screen": what the reservation list does, circulation::listedReservations
//   (the reservation numbers in their order, their number being the count),
//   and the first page read by key. The holders' names and the titles are
//   kept in memory: the first listing of the process reads them, which the
//   "first" figure of the opening shows.
//
// Each figure gives the wall time and the process's CPU time (the embedded
// engine's included), steadier on a machine shared with others.
//
// With --keep PATH the database is kept in the folder PATH: seeded there when
// it holds none, reused as it is otherwise.

#include "BenchSupport.h"

#include "circulation/ReservationRegister.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/PagedQueryModel.h"

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::ReservationChoices;

namespace {

const QString kConnection = u"bench-reservations"_s;

struct Case
{
    QString name;
    ReservationChoices choices;
};

struct Result
{
    bench::Timings timings;
    bench::Timings cpu;
    qint64 count = 0;
    int rows = 0;
};

Result timeStatement(const QSqlDatabase &db, const Case &c, int runs)
{
    const circulation::LoanKeysStatement list = circulation::reservationListStatement(c.choices);
    const qsizetype where = list.sql.indexOf(u" where "_s);
    const qsizetype order = list.sql.indexOf(u" order by "_s);
    const QString count
        = u"select count(*) from P_RELRESERVAS"_s + list.sql.mid(where, order - where);
    Result result;
    lists::PagedQueryModel model;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = bench::processCpuMs();
        db::Transaction t(db);
        result.count = db::scalar(db, count, list.binds).toLongLong();
        t.commit();
        model.setQuery(db, list.sql, list.binds);
        result.timings.ms.push_back(bench::elapsedMs(timer));
        result.cpu.ms.push_back(bench::processCpuMs() - cpu);
        result.rows = model.rowCount();
    }
    return result;
}

Result timeScreen(const QSqlDatabase &db, const Case &c, int runs)
{
    Result result;
    lists::PagedQueryModel model;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = bench::processCpuMs();
        std::vector<qint64> keys = circulation::listedReservations(db, c.choices);
        result.count = qint64(keys.size());
        model.setKeys(db, u"P_RELRESERVAS"_s, u"COD_RESERVA"_s, std::move(keys));
        result.timings.ms.push_back(bench::elapsedMs(timer));
        result.cpu.ms.push_back(bench::processCpuMs() - cpu);
        result.rows = model.rowCount();
    }
    return result;
}

QString describe(const Result &r)
{
    return u"median %1 ms (CPU %2 ms), first %3 ms, max %4 ms, %5 rows listed, %6 on the "
           u"first page"_s.arg(r.timings.median(), 0, 'f', 1)
               .arg(r.cpu.median(), 0, 'f', 1)
               .arg(r.timings.ms.empty() ? 0 : r.timings.ms.front(), 0, 'f', 1)
               .arg(r.timings.max(), 0, 'f', 1)
               .arg(r.count)
               .arg(r.rows);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString keep = bench::takeTextOption(arguments, u"--keep"_s);
    const bench::Options options(arguments,
        {{u"titles"_s, 20'000}, {u"readers"_s, 5'000}, {u"employees"_s, 100}, {u"loans"_s, 300'000},
            {u"reservations"_s, 200'000}, {u"runs"_s, 10}, {u"seed"_s, 1}},
        u"bench_reservation_list [--titles N] [--readers N] [--employees N] [--loans N] "
        u"[--reservations N] [--runs N] [--seed N] [--keep PASTA]"_s);

    const bench::BenchDatabase database(kConnection, keep);
    const QSqlDatabase db = database.db();
    if (database.isNew()) {
        try {
            bench::seedAndReport(db, bench::demoSize(options));
        } catch (const db::DbError &e) {
            bench::out() << e.message() << u'\n';
            return 1;
        }
    }

    const QDate today = QDate::currentDate();
    const ReservationChoices opening = circulation::initialReservationChoices(today);
    QString holder;
    {
        db::Transaction t(db);
        bench::out() << u"%1 reservations, %2 open, %3 in the default period\n"_s
                            .arg(db::scalar(db, u"select count(*) from RESERVA"_s).toLongLong())
                            .arg(db::scalar(
                                db, u"select count(*) from RESERVA where SITUACAO = 'A'"_s)
                                     .toLongLong())
                            .arg(db::scalar(db,
                                u"select count(*) from RESERVA where DATA between :I and :F"_s,
                                {{u"I"_s, opening.period.from}, {u"F"_s, opening.period.to}})
                                     .toLongLong());
        // The reader of the latest open reservation: the operator types the
        // name to find that reader's reservations.
        holder = db::scalar(db,
            u"select first 1 A.NOME from RESERVA R join ALUNO A on A.COD_ALUNO = R.COD_ALUNO "
            u"where R.SITUACAO = 'A' and R.TIPO_AF = 'L' order by R.COD_RESERVA desc"_s)
                     .toString()
                     .trimmed();
        t.commit();
    }

    QList<Case> cases;
    cases << Case {u"default opening (open, last year, Reserva)"_s, opening};
    const QStringList orders = {u"Nome/Data"_s, u"Titulo/Data"_s, u"Data/Titulo"_s};
    for (int order = 1; order <= 3; ++order) {
        Case c {u"order %1"_s.arg(orders.at(order - 1)), opening};
        c.choices.list.order = order;
        cases << c;
    }
    // A keystroke each: the holder's name typed letter by letter.
    for (qsizetype length = 1; length <= std::min<qsizetype>(holder.size(), 8); ++length) {
        Case c {u"search '%1' (typing)"_s.arg(holder.left(length)), opening};
        c.choices.list.searchText = holder.left(length);
        cases << c;
    }
    Case nothing {u"search 'zzzz' (nothing)"_s, opening};
    nothing.choices.list.searchText = u"zzzz"_s;
    cases << nothing;
    Case all {u"Situação Todos (Reserva)"_s, opening};
    all.choices.list.filters[circulation::kSituationFilter] = 0;
    cases << all;

    const int runs = options.value(u"runs"_s);
    try {
        for (const Case &c : cases) {
            bench::out() << u"\n"_s << c.name << u'\n';
            bench::out() << u"  screen:    "_s << describe(timeScreen(db, c, runs)) << u'\n';
            bench::out() << u"  statement: "_s << describe(timeStatement(db, c, runs)) << u'\n';
            bench::out().flush();
        }
    } catch (const db::DbError &e) {
        bench::out() << e.message() << u'\n';
        return 1;
    }
    return 0;
}
