// Times the catalogue over a large collection: the first reading of the
// catalogue when the list opens, one keystroke of the catalogue search (the
// search and the first screenful, through the index and model the list screen
// uses) and the catalogue repair over every title, once on the catalogue as
// seeded and once after some titles lost codes and copies.

#include "BenchSupport.h"

#include "collection/Catalogue.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"
#include "db/lists/SearchIndex.h"

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// Runs the catalogue repair once and prints its wall time with the counts it returns. The total
// printed is the last second argument the progress callback received, so it stays 0 if the
// callback is never called.
void timeRepair(const QSqlDatabase &db, const QString &name)
{
    QElapsedTimer timer;
    timer.start();
    int total = 0;
    // The callback only records the latest total and returns true on every call.
    const collection::RepairResult result = collection::repairCatalogue(db, [&total](int, int all) {
        total = all;
        return true;
    });
    bench::out()
        << name
        << u": %1 ms (%2 passos nas duas passagens, %3 ligados, %4 nomes criados, %5 títulos "
           u"completados, %6 exemplares criados, %7 falhas)\n"_s
               .arg(bench::elapsedMs(timer), 0, 'f', 0)
               .arg(total)
               .arg(result.titlesLinked)
               .arg(result.namesCreated)
               .arg(result.titlesCompleted)
               .arg(result.copiesCreated)
               .arg(result.failures);
    bench::out().flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Each option falls back to these defaults. "--repair 0" ends the program after the searches.
    // "--loads" sets how many fresh indexes are timed.
    const bench::Options options(QCoreApplication::arguments(),
        {{u"titles"_s, 100'000}, {u"runs"_s, 20}, {u"seed"_s, 1}, {u"damaged-every"_s, 10},
            {u"repair"_s, 1}, {u"loads"_s, 3}},
        u"bench_catalogue [--titles N] [--runs N] [--seed N] [--damaged-every N] [--repair 0|1] [--loads N]"_s);

    bench::ScratchDatabase database(u"bench-catalogue"_s);
    const QSqlDatabase db = database.db();
    // The size is filled in here rather than through demoSize. With no loans and only 100 readers
    // and 10 employees, the catalogue holds nearly all of the data. Reservations keep the DemoSize
    // default.
    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = 100;
    size.employees = 10;
    size.loans = 0;
    size.seed = quint32(options.value(u"seed"_s));
    try {
        bench::seedAndReport(db, size);

        QStringList authors, classes;
        authors = collection::authorNames(db);
        classes = collection::literaryClassNames(db);
        const lists::ListQueryDescription query = collection::catalogueQuery(authors, classes);
        lists::ListChoices opening = lists::initialChoices(query);

        // Resident memory is taken around the first index's load and search. That index is kept,
        // and the keystroke loop below reuses it.
        const double before = bench::residentMemoryMb();
        lists::SearchIndex index(query);
        index.load(db);
        index.search(query, opening);
        bench::out()
            << u"memória do índice do acervo (residente, antes e depois): %1 MB -> %2 MB\n"_s
                   .arg(before, 0, 'f', 1)
                   .arg(bench::residentMemoryMb(), 0, 'f', 1);
        bench::Timings loads;
        // Every run builds a new SearchIndex, so each timing covers the full read of the catalogue
        // plus the initial order, as when the list opens.
        for (int run = 0; run < options.value(u"loads"_s); ++run) {
            QElapsedTimer timer;
            timer.start();
            lists::SearchIndex reading(query);
            reading.load(db);
            reading.search(query, opening);
            loads.ms.push_back(bench::elapsedMs(timer));
        }
        bench::out() << u"leitura do acervo ao abrir a lista (e ordem inicial): mediana %1 ms, "
                        u"máx %2 ms\n"_s.arg(loads.median(), 0, 'f', 1)
                            .arg(loads.max(), 0, 'f', 1);

        // Letters typed one by one, as the search field runs them.
        const QStringList texts
            = {u"r"_s, u"ro"_s, u"ros"_s, u"rosa"_s, u"9"_s, u"97"_s, u"zzzz"_s, QString()};
        // A single model is reused for every text, as the list screen keeps its model between
        // keystrokes.
        lists::PagedQueryModel model;
        for (const QString &text : texts) {
            bench::Timings timings;
            int rows = 0;
            for (int run = 0; run < options.value(u"runs"_s); ++run) {
                QElapsedTimer timer;
                timer.start();
                // The update is inside the timed part because the search field refreshes the index
                // before each search. The search text stays in `opening`, and the final empty text
                // clears it again.
                index.update(db);
                opening.searchText = text;
                model.setKeys(db, query.table, query.key, index.search(query, opening));
                // This is read after setKeys, so it is the number of rows on the first page.
                rows = model.rowCount();
                timings.ms.push_back(bench::elapsedMs(timer));
            }
            bench::out() << u"busca '%1' (Ativos, Título/Class.): mediana %2 ms, máx %3 ms, %4 "
                            u"linhas na primeira página\n"_s.arg(text)
                                .arg(timings.median(), 0, 'f', 2)
                                .arg(timings.max(), 0, 'f', 2)
                                .arg(rows);
            bench::out().flush();
        }

        if (options.value(u"repair"_s) == 0)
            return 0;
        timeRepair(db, u"reparo, acervo semeado"_s);
        // The minimum of 1 keeps the `mod` below from dividing by zero. With N = 10, titles 10,
        // 20, 30 and so on are damaged.
        const int every = std::max(1, options.value(u"damaged-every"_s));
        {
            // Both changes commit together, so the second repair sees titles that have lost their
            // author code and their copy 1 at the same time.
            db::Transaction t(db);
            db::run(db, u"update BIBL_LIVROS set COD_AUTOR = 0 where mod(COD_LIVRO, :N) = 0"_s,
                {{u"N"_s, every}});
            db::run(db,
                u"delete from BIBL_LIVR_EX where COD_EXEMPLAR = 1 and "
                u"mod(COD_LIVRO, :N) = 0"_s,
                {{u"N"_s, every}});
            t.commit();
        }
        // This is the same repair, now on the damaged catalogue, so its counts can be compared
        // with the first line.
        timeRepair(db, u"reparo, 1 em %1 títulos sem códigos e sem o exemplar 1"_s.arg(every));
    } catch (const db::DbError &e) {
        bench::out() << e.message() << u'\n';
        return 1;
    }
    return 0;
}
