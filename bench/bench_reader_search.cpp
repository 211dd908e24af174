// Times one keystroke in the readers' list: the count and the first screenful
// of the list, through the same search index and model the screen uses, over
// a register of many readers. Each keystroke of a few typed words is timed,
// and so is the first reading of the register when the list opens.

#include "BenchSupport.h"

#include "registers/Readers.h"
#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"
#include "db/lists/SearchIndex.h"

using namespace Qt::StringLiterals;
using namespace livrana;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bench::Options options(QCoreApplication::arguments(), {{u"readers"_s, 50'000}, {u"rounds"_s, 5}},
                                 u"bench_reader_search [--readers N] [--rounds N]"_s);

    bench::ScratchDatabase database(u"bench"_s);
    db::DemoSize size;
    size.titles = 10;
    size.readers = options.value(u"readers"_s);
    size.employees = 1;
    size.loans = 0;
    const db::DemoCounts counts = bench::seedAndReport(database.db(), size);

    const lists::ListQueryDescription readers = registers::readersQuery();
    lists::ListChoices choices = lists::initialChoices(readers);
    lists::PagedQueryModel model;
    model.setColumns(registers::readersColumns());

    const double before = bench::residentMemoryMb();
    lists::SearchIndex index(readers);
    index.load(database.db());
    bench::out() << u"Memória do índice (residente, antes e depois): %1 MB -> %2 MB\n"_s
                        .arg(before, 0, 'f', 1).arg(bench::residentMemoryMb(), 0, 'f', 1);
    bench::Timings loads;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        lists::SearchIndex opening(readers);
        opening.load(database.db());
        loads.ms.push_back(bench::elapsedMs(timer));
    }
    bench::out() << u"Leitura do cadastro ao abrir a lista: mediana %1 ms, máximo %2 ms\n"_s
                        .arg(loads.median(), 0, 'f', 1).arg(loads.max(), 0, 'f', 1);


    const QStringList words = {u"maria"_s, u"silva"_s, u"23"_s, u"são paulo"_s, u"xyz"_s};
    bench::Timings all;
    for (int round = 0; round < options.value(u"rounds"_s); ++round) {
        for (const QString &word : words) {
            for (qsizetype typed = 1; typed <= word.size(); ++typed) {
                QElapsedTimer timer;
                timer.start();
                index.update(database.db());
                choices.searchText = word.left(typed);
                std::vector<qint64> keys = index.search(readers, choices);
                const qint64 count = qint64(keys.size());
                model.setKeys(database.db(), readers.table, readers.key, std::move(keys));
                const double ms = bench::elapsedMs(timer);
                all.ms.push_back(ms);
                if (round == 0)
                    bench::out() << u"  \"%1\": %2 leitores, %3 linhas lidas, %4 ms\n"_s.arg(word.left(typed))
                                        .arg(count).arg(model.rowCount()).arg(ms, 0, 'f', 1);
            }
        }
    }
    bench::out() << u"Tecla (contagem + primeira tela) sobre %1 leitores: mediana %2 ms, máximo %3 ms "
                    u"em %4 medições\n"_s.arg(counts.readers)
                        .arg(all.median(), 0, 'f', 1).arg(all.max(), 0, 'f', 1).arg(all.ms.size());
    return 0;
}
