// Times the catalogue listing over a large catalogue: reading the listed
// titles (title order), laying them out into pages and writing the PDF, and
// reports the process's peak memory.

#include "BenchSupport.h"

#include "db/DbError.h"
#include "reports/Listings.h"
#include "reports/ReportPainter.h"

#include <QGuiApplication>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

double peakMemoryMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bench::Options options(QCoreApplication::arguments(),
        {{u"titles"_s, 10'000}, {u"runs"_s, 3}, {u"seed"_s, 1}},
        u"bench_catalogue_listing [--titles N] [--runs N] [--seed N]"_s);

    bench::ScratchDatabase database(u"bench-catalogue-listing"_s);
    const QSqlDatabase db = database.db();
    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = 10;
    size.employees = 2;
    size.loans = 0;
    size.seed = quint32(options.value(u"seed"_s));
    try {
        bench::seedAndReport(db, size);
        bench::out() << u"peak memory after seeding: %1 MB\n"_s.arg(peakMemoryMb(), 0, 'f', 1);
        bench::out().flush();

        const QString pdf = QDir(QDir::tempPath()).filePath(u"bench_catalogue_listing.pdf"_s);
        bench::Timings read, layout, write, total;
        int pages = 0;
        qsizetype rows = 0;
        for (int run = 0; run < options.value(u"runs"_s); ++run) {
            QElapsedTimer all;
            all.start();
            QElapsedTimer step;
            step.start();
            const QList<reports::Row> titles = reports::readRows(
                db, u"select * from BIBL_LIVROS where COD_LIVRO>0 order by NOME, COD_LIVRO"_s);
            const reports::Row institution = reports::institutionRow(db);
            read.ms.push_back(bench::elapsedMs(step));
            step.restart();
            const reports::LaidOutReport report = reports::layOut(
                reports::catalogueListingTemplate(), titles, institution, QDate::currentDate());
            layout.ms.push_back(bench::elapsedMs(step));
            step.restart();
            if (!reports::writePdf(report, pdf))
                qFatal("Could not write %s", qPrintable(pdf));
            write.ms.push_back(bench::elapsedMs(step));
            total.ms.push_back(bench::elapsedMs(all));
            pages = int(report.pages.size());
            rows = titles.size();
        }
        bench::out() << u"%1 titles, %2 pages, PDF %3 KB\n"_s.arg(rows).arg(pages).arg(
            QFileInfo(pdf).size() / 1024);
        const auto line = [](const QString &name, const bench::Timings &t) {
            bench::out() << u"%1: median %2 ms, max %3 ms\n"_s.arg(name, -22)
                                .arg(t.median(), 0, 'f', 0)
                                .arg(t.max(), 0, 'f', 0);
        };
        line(u"read rows"_s, read);
        line(u"lay out"_s, layout);
        line(u"write PDF"_s, write);
        line(u"lay out + PDF"_s, [&] {
            bench::Timings t;
            for (std::size_t i = 0; i < layout.ms.size(); ++i)
                t.ms.push_back(layout.ms[i] + write.ms[i]);
            return t;
        }());
        line(u"total"_s, total);
        bench::out() << u"peak memory: %1 MB\n"_s.arg(peakMemoryMb(), 0, 'f', 1);
        QFile::remove(pdf);
    } catch (const db::DbError &e) {
        bench::out() << u"Erro: "_s << e.message() << u'\n';
        return 1;
    }
    return 0;
}
