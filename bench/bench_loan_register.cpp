// Times what the operator of the loan register waits for: a change of the
// filters, of the order or of the search text, until the grid's model holds
// its first page of rows and the list knows how many rows it has. Two ways
// are timed on the same database, one after the other:
//
// - "statement": the list's statement over P_RELLOCACOES with the period,
//   filters, search and order, its first page read with "rows 1 to 100", and
//   a count of the same rows (the way the register listed before);
// - "keys": the loan numbers of the listed rows in their order (their number
//   is the count), and the first page read by key: what the loan register
//   does now, circulation::listedLoans. A search or the title order reads the
//   loans let through from the loan table and takes the books' titles and bar
//   codes from those kept in memory (the first listing reads them);
// - "keys stmt": for those, the keys from one statement doing the search and
//   the title order itself (circulation::loanKeysStatement), reading each
//   loan's book, as the register did before keeping the titles.
//
// Prints the optimizer's plan of the statements.
//
// With --keep PATH the database is kept in the folder PATH: seeded there when
// it holds none, reused as it is otherwise (seeding a million loans takes
// minutes).

#include "BenchSupport.h"

#include "circulation/LoanRegister.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/PagedQueryModel.h"

#include <QDir>
#include <QSqlResult>

#include <ibase.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::LoanChoices;
using circulation::LoanList;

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

QString planOf(const QSqlDatabase &db, const QString &sql, const db::Binds &binds)
{
    db::Transaction t(db);
    QSqlQuery query = db::run(db, sql, binds);
    const QString plan = planOf(query);
    query.finish();
    t.commit();
    return plan;
}

// The list as one statement: "select * ... order by", its count, as the
// register listed before.
struct ListStatement
{
    QString list;
    QString count;
    db::Binds binds;
};

ListStatement asStatement(const LoanChoices &choices)
{
    const circulation::LoanKeysStatement list
        = circulation::loanListStatement(LoanList::Register, choices);
    const qsizetype where = list.sql.indexOf(u" where "_s);
    const qsizetype order = list.sql.indexOf(u" order by "_s);
    return {list.sql, u"select count(*) from P_RELLOCACOES"_s + list.sql.mid(where, order - where),
        list.binds};
}

struct Case
{
    QString name;
    LoanChoices choices;
};

struct Result
{
    bench::Timings timings;
    qint64 count = 0;
    int rows = 0;
};

Result timeStatement(const QSqlDatabase &db, const Case &c, int runs)
{
    const ListStatement statement = asStatement(c.choices);
    Result result;
    lists::PagedQueryModel model;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        db::Transaction t(db);
        result.count = db::scalar(db, statement.count, statement.binds).toLongLong();
        t.commit();
        model.setQuery(db, statement.list, statement.binds);
        result.timings.ms.push_back(bench::elapsedMs(timer));
        result.rows = model.rowCount();
    }
    return result;
}

Result timeKeys(const QSqlDatabase &db, const Case &c, int runs)
{
    Result result;
    lists::PagedQueryModel model;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::vector<qint64> keys = circulation::listedLoans(db, LoanList::Register, c.choices);
        result.count = qint64(keys.size());
        model.setKeys(db, u"P_RELLOCACOES"_s, u"SEQUENCIA"_s, std::move(keys));
        result.timings.ms.push_back(bench::elapsedMs(timer));
        result.rows = model.rowCount();
    }
    return result;
}

Result timeKeysStatement(const QSqlDatabase &db, const Case &c, int runs)
{
    const circulation::LoanKeysStatement statement
        = circulation::loanKeysStatement(LoanList::Register, c.choices);
    Result result;
    lists::PagedQueryModel model;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::vector<qint64> keys;
        db::Transaction t(db);
        QSqlQuery query = db::run(db, statement.sql, statement.binds);
        while (query.next())
            keys.push_back(query.value(0).toLongLong());
        query.finish();
        t.commit();
        result.count = qint64(keys.size());
        model.setKeys(db, u"P_RELLOCACOES"_s, u"SEQUENCIA"_s, std::move(keys));
        result.timings.ms.push_back(bench::elapsedMs(timer));
        result.rows = model.rowCount();
    }
    return result;
}

QString describe(const Result &r)
{
    return u"median %1 ms, max %2 ms, %3 rows listed, %4 on the first page"_s
        .arg(r.timings.median(), 0, 'f', 1)
        .arg(r.timings.max(), 0, 'f', 1)
        .arg(r.count)
        .arg(r.rows);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QString keep;
    bool statementToo = true;
    bool keysToo = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--keep"_s && i + 1 < arguments.size()) {
            keep = arguments.at(i + 1);
            arguments.remove(i, 2);
            --i;
        } else if (arguments.at(i) == u"--keys-only"_s) {
            statementToo = false;
            arguments.remove(i);
            --i;
        } else if (arguments.at(i) == u"--statement-only"_s) {
            keysToo = false;
            arguments.remove(i);
            --i;
        }
    }
    const bench::Options options(arguments,
        {{u"titles"_s, 20'000}, {u"readers"_s, 5'000}, {u"employees"_s, 100},
            {u"loans"_s, 1'000'000}, {u"runs"_s, 10}, {u"seed"_s, 1}},
        u"bench_loan_register [--titles N] [--readers N] [--employees N] [--loans N] [--runs N] "
        u"[--seed N] [--keep PASTA] [--keys-only | --statement-only]"_s);

    std::unique_ptr<bench::ScratchDatabase> scratch;
    QSqlDatabase db;
    bool seed = true;
    if (keep.isEmpty()) {
        scratch = std::make_unique<bench::ScratchDatabase>(u"bench-loans"_s);
        db = scratch->db();
    } else {
        const QString path = QDir(keep).filePath(QString::fromLatin1(db::kDatabaseFileName));
        QString error;
        seed = !QFile::exists(path);
        if (seed && (!QDir().mkpath(keep) || !db::createDatabaseInFolder(keep, &error)))
            qFatal("Could not create a database: %s", qPrintable(error));
        QString reason;
        if (!db::openConnection(u"bench-loans"_s, db::targetFor(QString(), path), &reason))
            qFatal("Could not open %s: %s", qPrintable(path), qPrintable(reason));
        db = QSqlDatabase::database(u"bench-loans"_s, false);
    }
    if (seed) {
        db::DemoSize size;
        size.titles = options.value(u"titles"_s);
        size.readers = options.value(u"readers"_s);
        size.employees = options.value(u"employees"_s);
        size.loans = options.value(u"loans"_s);
        size.seed = quint32(options.value(u"seed"_s));
        try {
            bench::seedAndReport(db, size);
        } catch (const db::DbError &e) {
            bench::out() << e.message() << u'\n';
            return 1;
        }
    }

    const QDate today = QDate::currentDate();
    const LoanChoices opening = circulation::initialLoanChoices(LoanList::Register, today);
    QString oneReader;
    {
        db::Transaction t(db);
        bench::out()
            << u"%1 loans, %2 open, %3 in the default period\n"_s
                   .arg(db::scalar(db, u"select count(*) from BIBL_LOCACOES"_s).toLongLong())
                   .arg(
                       db::scalar(db, u"select count(*) from BIBL_LOCACOES where DEVOLVIDO = 'N'"_s)
                           .toLongLong())
                   .arg(db::scalar(db,
                       u"select count(*) from BIBL_LOCACOES where DATA between :I and "
                       u":F"_s,
                       {{u"I"_s, opening.period.from}, {u"F"_s, opening.period.to}})
                            .toLongLong());
        // A reader with an open loan: typing the name finds that reader's loans.
        oneReader = db::scalar(db,
            u"select first 1 A.NOME from BIBL_LOCACOES L join ALUNO A on A.COD_ALUNO = "
            u"L.COD_ALUNO where L.DEVOLVIDO = 'N' and L.TIPO_AF = 'L' order by L.SEQUENCIA desc"_s)
                        .toString()
                        .trimmed();
        t.commit();
    }

    QList<Case> cases;
    cases << Case {u"default opening (open loans, Sequencia)"_s, opening};
    const QStringList orders = {u"Nome Leitor"_s, u"Nome do Livro"_s, u"Data Emprést."_s};
    for (int order = 1; order <= 3; ++order) {
        Case c {u"order %1"_s.arg(orders.at(order - 1)), opening};
        c.choices.list.order = order;
        cases << c;
    }
    Case nothing {u"search 'zzzz' (nothing)"_s, opening};
    nothing.choices.list.searchText = u"zzzz"_s;
    cases << nothing;
    Case reader {u"search '%1' (one reader)"_s.arg(oneReader), opening};
    reader.choices.list.searchText = oneReader;
    cases << reader;
    // Beyond the targets: every loan of the period, and one month by name.
    Case all {u"Devolv. Todos (Sequencia)"_s, opening};
    all.choices.list.filters = {0, 0};
    cases << all;
    Case month {u"one month, Todos, Nome Leitor"_s, opening};
    month.choices.list.filters = {0, 0};
    month.choices.list.order = 1;
    month.choices.period = {today.addMonths(-6), today.addMonths(-5)};
    cases << month;

    const int runs = options.value(u"runs"_s);
    try {
        for (const Case &c : cases) {
            bench::out() << u"\n"_s << c.name << u'\n';
            const circulation::LoanKeysStatement keys
                = circulation::loanKeysStatement(LoanList::Register, c.choices);
            if (statementToo) {
                const ListStatement statement = asStatement(c.choices);
                bench::out() << u"  statement: "_s << describe(timeStatement(db, c, runs))
                             << u"\n    "_s << planOf(db, statement.list, statement.binds) << u'\n';
                bench::out().flush();
            }
            if (!keysToo)
                continue;
            bench::out() << u"  keys:      "_s << describe(timeKeys(db, c, runs)) << u'\n';
            const bool keptTitles
                = !c.choices.list.searchText.isEmpty() || c.choices.list.order == 2;
            if (keptTitles)
                bench::out() << u"  keys stmt: "_s << describe(timeKeysStatement(db, c, runs))
                             << u'\n';
            bench::out() << u"    "_s << planOf(db, keys.sql, keys.binds) << u'\n';
            bench::out().flush();
        }
    } catch (const db::DbError &e) {
        bench::out() << e.message() << u'\n';
        return 1;
    }
    db = QSqlDatabase();
    if (!scratch)
        db::closeConnection(u"bench-loans"_s);
    return 0;
}
