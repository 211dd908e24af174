// Times the demonstration data: a new database per run, seeded from scratch.

#include "BenchSupport.h"

#include "db/DbError.h"

using namespace Qt::StringLiterals;
using namespace livrana;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Defaults are 100,000 titles, 5,000 readers, 100 employees, 20,000 loans, 3 runs and seed 1;
    // each flag overrides its default.
    const bench::Options options(QCoreApplication::arguments(),
        {{u"titles"_s, 100'000}, {u"readers"_s, 5'000}, {u"employees"_s, 100}, {u"loans"_s, 20'000},
            {u"runs"_s, 3}, {u"seed"_s, 1}},
        u"bench_seed [--titles N] [--readers N] [--employees N] [--loans N] [--runs N] [--seed N]"_s);

    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = options.value(u"readers"_s);
    size.employees = options.value(u"employees"_s);
    size.loans = options.value(u"loans"_s);
    // Every run uses the same size and seed.
    size.seed = quint32(options.value(u"seed"_s));

    bench::Timings seeding;
    for (int run = 0; run < options.value(u"runs"_s); ++run) {
        // A new scratch database for each run means seeding always starts from empty, and the
        // timer, started afterwards, covers only seedDemo.
        bench::ScratchDatabase database(u"bench-seed"_s);
        QElapsedTimer timer;
        timer.start();
        try {
            const db::DemoCounts counts = db::seedDemo(database.db(), size);
            // A run's time is recorded only when seeding succeeds; a DbError ends the whole bench
            // with status 1.
            seeding.ms.push_back(bench::elapsedMs(timer));
            bench::out() << u"run %1: %2 ms (%3)\n"_s.arg(run + 1)
                                .arg(seeding.ms.back(), 0, 'f', 0)
                                .arg(bench::describe(counts));
        } catch (const db::DbError &e) {
            bench::out() << e.message() << u'\n';
            return 1;
        }
        // Flushing after each run shows progress while long runs are still going.
        bench::out().flush();
    }
    // The median and maximum cover the recorded runs, in whole milliseconds.
    bench::out() << u"seedDemo: median %1 ms, max %2 ms over %3 runs\n"_s
                        .arg(seeding.median(), 0, 'f', 0)
                        .arg(seeding.max(), 0, 'f', 0)
                        .arg(seeding.ms.size());
    return 0;
}
