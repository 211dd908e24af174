// The catalogue listing over a large catalogue: reading the listed titles
// (title order), laying them out into pages and writing the PDF, with the
// peak memory of that; then its preview opened (until the first page is
// drawn), and a preview of 2,000 pages or more opened and closed ten times,
// with the resident memory after each close.

#include "BenchSupport.h"

#include "db/DbError.h"
#include "reports/Listings.h"
#include "reports/ReportPainter.h"
#include "screens/reports/PageView.h"
#include "screens/reports/ReportPreview.h"

#include <QApplication>

#include <malloc.h>
#include <time.h>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// A line of /proc/self/status ("VmHWM", "VmRSS") in MB.
double statusMb(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a new peak: the memory freed so far goes back to the system and the
// high-water mark is set to what is resident now.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The CPU time of the process so far, in ms: on a busy machine the wall time
// of a step can be many times its CPU time.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString mb(double value)
{
    return u"%1 MB"_s.arg(value, 0, 'f', 1);
}

// Opens the preview of `rows` as the program does (laying them out first) and
// waits until its first page is drawn.
std::unique_ptr<reports::ReportPreview> openPreview(
    const QList<reports::Row> &rows, const reports::Row &institution)
{
    auto preview = std::make_unique<reports::ReportPreview>(
        reports::layOut(
            reports::catalogueListingTemplate(), rows, institution, QDate::currentDate()),
        QDir::tempPath());
    preview->show();
    for (int i = 0; i < 1000 && preview->preview()->drawnPages().isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (preview->preview()->drawnPages().isEmpty())
        qFatal("The preview drew no page");
    return preview;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString keep = bench::takeTextOption(arguments, u"--keep"_s);
    const bench::Options options(arguments,
        {{u"titles"_s, 10'000}, {u"runs"_s, 3}, {u"seed"_s, 1}, {u"opens"_s, 10},
            {u"pages"_s, 2'000}},
        u"bench_catalogue_listing [--titles N] [--runs N] [--seed N] [--opens N] [--pages N] "
        u"[--keep PASTA]"_s);

    bench::BenchDatabase database(u"bench-catalogue-listing"_s, keep);
    const QSqlDatabase db = database.db();
    db::DemoSize size;
    size.titles = options.value(u"titles"_s);
    size.readers = 10;
    size.employees = 2;
    size.loans = 0;
    size.seed = quint32(options.value(u"seed"_s));
    try {
        if (database.isNew())
            bench::seedAndReport(db, size);
        bench::out() << u"resident after seeding: "_s << mb(statusMb("VmRSS")) << u'\n';
        bench::out().flush();

        // What the listing reads: the statement's columns the template prints.
        const reports::ReportTemplate listing = reports::catalogueListingTemplate();
        const QString statement
            = u"select * from BIBL_LIVROS where COD_LIVRO>0 order by NOME, COD_LIVRO"_s;
        const QString pdf = QDir(QDir::tempPath()).filePath(u"bench_catalogue_listing.pdf"_s);
        bench::Timings read, layout, layoutCpu, write, total;
        int pages = 0;
        qsizetype rows = 0;
        double base = 0;
        double peak = 0;
        for (int run = 0; run < options.value(u"runs"_s); ++run) {
            resetPeak();
            base = std::max(base, statusMb("VmRSS"));
            QElapsedTimer all;
            all.start();
            QElapsedTimer step;
            step.start();
            const QList<reports::Row> titles
                = reports::readRows(db, statement, {}, reports::fieldsOf(listing));
            const reports::Row institution = reports::institutionRow(db);
            read.ms.push_back(bench::elapsedMs(step));
            bench::out() << u"resident with the rows read: "_s << mb(statusMb("VmRSS")) << u'\n';
            step.restart();
            const double cpu = cpuMs();
            const reports::LaidOutReport report
                = reports::layOut(listing, titles, institution, QDate::currentDate());
            pages = int(report.pages.size());
            layout.ms.push_back(bench::elapsedMs(step));
            layoutCpu.ms.push_back(cpuMs() - cpu);
            bench::out() << u"resident laid out: "_s << mb(statusMb("VmRSS")) << u'\n';
            step.restart();
            if (!reports::writePdf(report, pdf))
                qFatal("Could not write %s", qPrintable(pdf));
            write.ms.push_back(bench::elapsedMs(step));
            total.ms.push_back(bench::elapsedMs(all));
            rows = titles.size();
            peak = std::max(peak, statusMb("VmHWM"));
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
        line(u"lay out (CPU)"_s, layoutCpu);
        line(u"write PDF"_s, write);
        line(u"lay out + PDF"_s, [&] {
            bench::Timings t;
            for (std::size_t i = 0; i < layout.ms.size(); ++i)
                t.ms.push_back(layout.ms[i] + write.ms[i]);
            return t;
        }());
        line(u"total"_s, total);
        bench::out() << u"listing to PDF: resident before "_s << mb(base) << u", peak "_s
                     << mb(peak) << u'\n';
        bench::out().flush();
        QFile::remove(pdf);

        // The preview of the listing: laid out and shown with its first page.
        const QList<reports::Row> titles
            = reports::readRows(db, statement, {}, reports::fieldsOf(listing));
        const reports::Row institution = reports::institutionRow(db);
        bench::Timings open, openCpu;
        for (int run = 0; run < options.value(u"runs"_s); ++run) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = cpuMs();
            auto preview = openPreview(titles, institution);
            open.ms.push_back(bench::elapsedMs(timer));
            openCpu.ms.push_back(cpuMs() - cpu);
            preview->close();
        }
        line(u"preview opened"_s, open);
        line(u"preview opened (CPU)"_s, openCpu);

        // A listing of at least --pages pages: the titles again from the
        // start until it is that long.
        QList<reports::Row> many = titles;
        if (!many.isEmpty()) {
            const int wanted = options.value(u"pages"_s);
            while (true) {
                const qsizetype count
                    = reports::layOut(listing, many, institution, QDate::currentDate())
                          .pages.size();
                if (count >= wanted)
                    break;
                const qsizetype more = std::max<qsizetype>(
                    1, qsizetype(double(wanted - count) * many.size() / double(count)) + 10);
                for (qsizetype i = 0; i < more; ++i)
                    many << titles.at(i % titles.size());
            }
        }
        const int opens = options.value(u"opens"_s);
        double first = 0;
        double highest = 0;
        int shownPages = 0;
        for (int run = 0; run < opens; ++run) {
            {
                auto preview = openPreview(many, institution);
                shownPages = int(preview->report().pages.size());
                // Leafs through: the last page, the middle and back.
                for (int page : {shownPages - 1, shownPages / 2, 0}) {
                    preview->goToPage(page);
                    QCoreApplication::processEvents();
                }
                preview->close();
            }
            QCoreApplication::processEvents();
            const double resident = statusMb("VmRSS");
            if (run == 0)
                first = resident;
            highest = std::max(highest, resident);
            bench::out() << u"preview of %1 rows, %2 pages, closed %3: resident %4\n"_s
                                .arg(many.size())
                                .arg(shownPages)
                                .arg(run + 1)
                                .arg(mb(resident));
            bench::out().flush();
        }
        bench::out() << u"after %1 opens: highest %2 over the first\n"_s.arg(opens).arg(
            mb(highest - first));
        bench::out() << u"peak memory of the process: "_s << mb(statusMb("VmHWM")) << u'\n';
    } catch (const db::DbError &e) {
        bench::out() << u"Erro: "_s << e.message() << u'\n';
        return 1;
    }
    return 0;
}
