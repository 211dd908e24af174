// Times one keystroke in the readers' list: the count and the first screenful
// of the list, through the same search index and model the screen uses, over
// a register of many readers. Each keystroke of a few typed words is timed,
// and so is the first reading of the register when the list opens. Last, a
// list opened while a transaction that changed a reader stays open and many
// changes commit meanwhile: its keystrokes look for what that transaction may
// still commit.

#include "BenchSupport.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"
#include "db/lists/SearchIndex.h"
#include "registers/Readers.h"

using namespace Qt::StringLiterals;
using namespace livrana;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Defaults are 50,000 readers, 5 rounds of typing and 5,000 changes committed while a
    // transaction stays open; each flag overrides its default.
    const bench::Options options(QCoreApplication::arguments(),
        {{u"readers"_s, 50'000}, {u"rounds"_s, 5}, {u"open-changes"_s, 5'000}},
        u"bench_reader_search [--readers N] [--rounds N] [--open-changes N]"_s);

    bench::ScratchDatabase database(u"bench"_s);
    // Only the readers are seeded in bulk: 10 titles, one employee and no loans keep the other
    // tables small, so the timings reflect the size of the readers' register.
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

    // Resident memory is read just before and just after the index loads, so the difference
    // approximates the index's own footprint, though anything else allocated in between counts
    // too.
    const double before = bench::residentMemoryMb();
    lists::SearchIndex index(readers);
    index.load(database.db());
    bench::out() << u"Memória do índice (residente, antes e depois): %1 MB -> %2 MB\n"_s
                        .arg(before, 0, 'f', 1)
                        .arg(bench::residentMemoryMb(), 0, 'f', 1);
    // Three throwaway indexes are loaded to time the reading of the register when the list opens;
    // the index used for the keystrokes below is the one already loaded.
    bench::Timings loads;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        lists::SearchIndex opening(readers);
        opening.load(database.db());
        loads.ms.push_back(bench::elapsedMs(timer));
    }
    bench::out() << u"Leitura do cadastro ao abrir a lista: mediana %1 ms, máximo %2 ms\n"_s
                        .arg(loads.median(), 0, 'f', 1)
                        .arg(loads.max(), 0, 'f', 1);

    // Each word is typed one letter at a time, so the list gives 5 + 5 + 2 + 9 + 3 = 24 keystrokes
    // per round, 120 timings with the default 5 rounds; "são paulo" adds a space and an accented
    // letter.
    const QStringList words = {u"maria"_s, u"silva"_s, u"23"_s, u"são paulo"_s, u"xyz"_s};
    bench::Timings all;
    for (int round = 0; round < options.value(u"rounds"_s); ++round) {
        for (const QString &word : words) {
            for (qsizetype typed = 1; typed <= word.size(); ++typed) {
                QElapsedTimer timer;
                timer.start();
                // Bringing the index up to date runs inside the timed span, so each keystroke's
                // figure includes it along with the search and the first screenful.
                index.update(database.db());
                choices.searchText = word.left(typed);
                std::vector<qint64> keys = index.search(readers, choices);
                // The count is taken before the keys are moved into the model, which then reads
                // only the rows its first page needs.
                const qint64 count = qint64(keys.size());
                model.setKeys(database.db(), readers.table, readers.key, std::move(keys));
                const double ms = bench::elapsedMs(timer);
                all.ms.push_back(ms);
                // Only the first round prints each keystroke; the later rounds only add to the
                // timings.
                if (round == 0)
                    bench::out() << u"  \"%1\": %2 leitores, %3 linhas lidas, %4 ms\n"_s
                                        .arg(word.left(typed))
                                        .arg(count)
                                        .arg(model.rowCount())
                                        .arg(ms, 0, 'f', 1);
            }
        }
    }
    bench::out()
        << u"Tecla (contagem + primeira tela) sobre %1 leitores: mediana %2 ms, máximo %3 ms "
           u"em %4 medições\n"_s.arg(counts.readers)
               .arg(all.median(), 0, 'f', 1)
               .arg(all.max(), 0, 'f', 1)
               .arg(all.ms.size());

    // Changed codes run from 2 to changes + 1, code 1 being held by the open transaction, so the
    // cap of readers - 1 keeps the highest code within the register; 50,000 readers allow at most
    // 49,999 changes.
    const int changes = std::min(options.value(u"open-changes"_s), int(counts.readers) - 1);
    // With a single reader or no changes asked for, the open-transaction part is skipped.
    if (changes <= 0)
        return 0;
    const db::ConnectionTarget target = db::targetFor(QString(), database.path());
    // Two more connections to the same database file: one keeps a transaction open, the other
    // commits the changes, while the bench's own connection does the searching.
    if (!db::openConnection(u"lenta"_s, target) || !db::openConnection(u"ocupada"_s, target))
        qFatal("Could not open the other connections");
    {
        QSqlDatabase slow = QSqlDatabase::database(u"lenta"_s, false);
        const QSqlDatabase busy = QSqlDatabase::database(u"ocupada"_s, false);
        try {
            // The update sets NOME to itself, so no value changes, but reader 1's row is written
            // by a transaction left open for the whole timing.
            slow.transaction();
            db::run(slow, u"update ALUNO set NOME = NOME where COD_ALUNO = 1"_s);
            // Changes commit in batches of 100, one transaction each; the default 5,000 changes
            // make 50 commits over codes 2 to 5,001.
            for (int first = 0; first < changes; first += 100) {
                db::Transaction transaction(busy);
                for (int code = first; code < std::min(changes, first + 100); ++code)
                    db::run(busy, u"update ALUNO set CIDADE = CIDADE where COD_ALUNO = :COD"_s,
                        {{u"COD"_s, code + 2}});
                transaction.commit();
            }
            // This index loads only after every batch has committed, while the first transaction
            // is still open.
            lists::SearchIndex opened(readers);
            opened.load(database.db());
            bench::Timings waiting;
            for (const QString &word : words) {
                for (qsizetype typed = 1; typed <= word.size(); ++typed) {
                    QElapsedTimer timer;
                    timer.start();
                    opened.update(database.db());
                    choices.searchText = word.left(typed);
                    model.setKeys(
                        database.db(), readers.table, readers.key, opened.search(readers, choices));
                    waiting.ms.push_back(bench::elapsedMs(timer));
                }
            }
            bench::out() << u"Tecla numa lista aberta com uma transação anterior ainda aberta e %1 "
                            u"alterações gravadas depois dela (%2): mediana %3 ms, máximo %4 ms\n"_s
                                .arg(changes)
                                .arg(opened.awaitsOpenTransactions()
                                        ? u"acompanhando a transação aberta"_s
                                        : u"registro sem transações"_s)
                                .arg(waiting.median(), 0, 'f', 1)
                                .arg(waiting.max(), 0, 'f', 1);
            // Rolling back ends the open transaction and leaves reader 1 as it was before the
            // connections close.
            slow.rollback();
        } catch (const db::DbError &e) {
            // A database error prints its message and ends the bench with status 1.
            bench::out() << e.message() << u'\n';
            return 1;
        }
    }
    db::closeConnection(u"lenta"_s);
    db::closeConnection(u"ocupada"_s);
    return 0;
}
