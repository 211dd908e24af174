// Times the loan register listing over a large loan table: one month of
// P_RELLOCACOES in SEQUENCIA order, first screenful of rows, with and without
// the search box's condition. Prints the optimizer's plan of every statement.
//
// Three months are timed: one well inside the data (--months-back), the
// current one and one before the first loan. The plan walks the primary key
// in SEQUENCIA order and filters it with the DATA index, so the later the
// month in SEQUENCIA order, or the emptier, the longer the walk.

#include "BenchSupport.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlResult>

#include <ibase.h>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// The plan Firebird chose for a prepared statement.
QString planOf(const QSqlQuery &query)
{
    const QVariant handle = query.result()->handle();
    if (!handle.isValid())
        return u"(sem plano)"_s;
    isc_stmt_handle statement = *static_cast<const isc_stmt_handle *>(handle.constData());
    ISC_STATUS_ARRAY status = {};
    char item = isc_info_sql_get_plan;
    std::vector<char> buffer(32'000);
    if (isc_dsql_sql_info(status, &statement, 1, &item, short(buffer.size()), buffer.data())
        || buffer[0] != isc_info_sql_get_plan)
        return u"(sem plano)"_s;
    const int length = int(isc_vax_integer(buffer.data() + 1, 2));
    return QString::fromUtf8(buffer.data() + 3, length).trimmed();
}

struct Variant
{
    QString name;
    QString sql;
    bool search;
};

// Runs every variant over the month that starts on `first`, each run in a
// transaction of its own, fetching the first `rows` rows.
void timeMonth(
    const QSqlDatabase &db, const QList<Variant> &variants, const QDate &first, int runs, int rows)
{
    const QDate last = first.addMonths(1).addDays(-1);
    {
        db::Transaction t(db);
        const qint64 inMonth = db::scalar(db,
            u"select count(*) from BIBL_LOCACOES where DATA between :INI and :FIM"_s,
            {{u"INI"_s, first},
                {u"FIM"_s, last}}).toLongLong();
        t.commit();
        bench::out() << u"\nmonth %1 to %2: %3 loans\n"_s
                            .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
                            .arg(inMonth);
    }
    for (const Variant &variant : variants) {
        db::Binds binds = {{u"ini"_s, first}, {u"fim"_s, last}};
        if (variant.search)
            binds.push_back({u"txt"_s, u"%SILVA%"_s});
        bench::Timings timings;
        QString plan;
        int fetched = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            db::Transaction t(db);
            QSqlQuery query = db::run(db, variant.sql, binds);
            fetched = 0;
            while (fetched < rows && query.next())
                ++fetched;
            timings.ms.push_back(bench::elapsedMs(timer));
            if (plan.isEmpty())
                plan = planOf(query);
            query.finish();
            t.commit();
        }
        bench::out() << variant.name
                     << u": median %1 ms, max %2 ms over %3 runs, %4 rows\n"_s
                            .arg(timings.median(), 0, 'f', 2)
                            .arg(timings.max(), 0, 'f', 2)
                            .arg(timings.ms.size())
                            .arg(fetched)
                     << u"  "_s << plan << u'\n';
        bench::out().flush();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bench::Options options(QCoreApplication::arguments(),
        {{u"titles"_s, 20'000}, {u"readers"_s, 5'000}, {u"employees"_s, 100},
            {u"loans"_s, 1'000'000}, {u"runs"_s, 20}, {u"rows"_s, 50}, {u"months-back"_s, 6},
            {u"seed"_s, 1}},
        u"bench_loan_register [--titles N] [--readers N] [--employees N] [--loans N] [--runs N] "
        u"[--rows N] [--months-back N] [--seed N]"_s);

    bench::ScratchDatabase database(u"bench-loans"_s);
    const QSqlDatabase db = database.db();
    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = options.value(u"readers"_s);
    size.employees = options.value(u"employees"_s);
    size.loans = options.value(u"loans"_s);
    size.seed = quint32(options.value(u"seed"_s));
    try {
        QElapsedTimer timer;
        timer.start();
        const db::DemoCounts counts = db::seedDemo(db, size);
        bench::out() << u"seedDemo: %1 ms (%2)\n"_s.arg(bench::elapsedMs(timer), 0, 'f', 0)
                            .arg(bench::describe(counts));
    } catch (const db::DbError &e) {
        bench::out() << e.message() << u'\n';
        return 1;
    }

    const QDate today = QDate::currentDate();
    const QDate thisMonth(today.year(), today.month(), 1);
    QDate beforeAll;
    {
        db::Transaction t(db);
        beforeAll = db::scalar(db, u"select min(DATA) from BIBL_LOCACOES"_s).toDate();
        t.commit();
    }
    beforeAll = beforeAll.isValid() ? beforeAll.addMonths(-2) : thisMonth.addYears(-5);
    const QList<QDate> months = {thisMonth.addMonths(-options.value(u"months-back"_s)), thisMonth,
        QDate(beforeAll.year(), beforeAll.month(), 1)};

    const QString search
        = u" and (upper(coalesce(NOME,'')||coalesce(SEQUENCIA,'')||coalesce(NOME_LIVRO,'')||"
          u"coalesce(OBSERVACAO,'')||coalesce(COD_BARRAS,'')||coalesce(ATRASO,'')) like upper(:txt))"_s;
    const QString listing = u"select * from P_RELLOCACOES where Data between :ini and :fim"_s;
    const QList<Variant> variants = {
        {u"register"_s, listing + u" order by SEQUENCIA"_s, false},
        {u"register + search '%SILVA%'"_s, listing + search + u" order by SEQUENCIA"_s, true},
    };

    for (const QDate &month : months)
        timeMonth(db, variants, month, options.value(u"runs"_s), options.value(u"rows"_s));
    return 0;
}
