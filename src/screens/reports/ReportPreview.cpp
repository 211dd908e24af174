/*
 * Shows a laid-out report in a modal dialog that owns a copy of the report, a PageView that draws
 * it, and a high-resolution printer whose page layout comes from the report. Toolbar actions drive
 * the view (zoom, fit, page navigation), search the pages' texts, print through the printer, or
 * export to PDF, CSV or JPEG files proposed inside the export folder. The page label follows the
 * view through its currentPageChanged signal and after each goToPage.
 */
#include "ReportPreview.h"

#include "PageView.h"
#include "reports/ReportPainter.h"
#include "screens/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::reports {

ReportPreview::ReportPreview(LaidOutReport report, QString exportFolder, QWidget *parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_exportFolder(std::move(exportFolder))
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(u"Visualização: "_s + m_report.title.trimmed());
    // Within the screen, title bar included (a school PC may have 768 lines).
    QSize size(1000, 760);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - QSize(16, 48));
    resize(size);

    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Full-page mode lets the page layout from the report place the content relative to the paper
    // edge rather than the printable area.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(pageLayoutFor(m_report));
    m_printer->setDocName(m_report.title.trimmed());

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    m_preview = new PageView(m_report, this);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &PageView::currentPageChanged, this, &ReportPreview::updatePageLabel);

    // Each action gets an object name so it can be found by name, and its triggered signal runs
    // the given member or lambda on this dialog.
    auto addAction = [&](const QString &name, const QString &text, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(u"BImprimir"_s, u"Imprimir"_s, &ReportPreview::print);
    addAction(u"BPagina"_s, u"Configurar página"_s, &ReportPreview::pageSetup);
    bar->addSeparator();
    addAction(u"BZoomMais"_s, u"Zoom +"_s, [this] { m_preview->zoomIn(); });
    addAction(u"BZoomMenos"_s, u"Zoom −"_s, [this] { m_preview->zoomOut(); });
    addAction(u"BLargura"_s, u"Largura"_s, [this] { m_preview->fitToWidth(); });
    addAction(u"BPaginaInteira"_s, u"Página inteira"_s, [this] { m_preview->fitInView(); });
    bar->addSeparator();
    addAction(u"BPrimeira"_s, u"|<"_s, [this] { goToPage(0); });
    // Previous and next rely on goToPage to clamp, so they stop at the first and last page.
    addAction(u"BAnterior"_s, u"<"_s, [this] { goToPage(currentPage() - 1); });
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    addAction(u"BProxima"_s, u">"_s, [this] { goToPage(currentPage() + 1); });
    // The empty case is handled by goToPage, which returns before clamping.
    addAction(u"BUltima"_s, u">|"_s, [this] { goToPage(int(m_report.pages.size()) - 1); });
    bar->addSeparator();
    GBusca = new QLineEdit(bar);
    GBusca->setObjectName(u"GBusca"_s);
    GBusca->setPlaceholderText(u"Localizar"_s);
    GBusca->setMaximumWidth(180);
    bar->addWidget(GBusca);
    // Return in the search field looks for the next match; a miss shows an information message and
    // leaves the page unchanged.
    connect(GBusca, &QLineEdit::returnPressed, this, [this] {
        if (!find(GBusca->text()))
            messages().information(u"Texto não encontrado."_s);
    });
    bar->addSeparator();
    addAction(u"BPdf"_s, u"PDF"_s, &ReportPreview::exportPdf);
    addAction(u"BCsv"_s, u"CSV"_s, &ReportPreview::exportCsv);
    addAction(u"BJpeg"_s, u"JPEG"_s, &ReportPreview::exportJpeg);
    addAction(u"BFechar"_s, u"Fechar"_s, &QDialog::accept);
    updatePageLabel();
}

ReportPreview::~ReportPreview()
{
    delete m_preview; // it reads the report, which goes before the children
}

int ReportPreview::currentPage() const
{
    return m_preview->currentPage();
}

void ReportPreview::goToPage(int page)
{
    if (m_report.pages.isEmpty())
        return;
    // The clamp keeps any request inside 0 … pages − 1, e.g. page 7 of a 5-page report goes to
    // page 4.
    m_preview->setCurrentPage(std::clamp(page, 0, int(m_report.pages.size()) - 1));
    updatePageLabel();
}

bool ReportPreview::find(const QString &text)
{
    const int count = int(m_report.pages.size());
    if (text.isEmpty() || count == 0)
        return false;
    const int start = currentPage();
    // Starts one page after the current one and wraps, so the current page is searched last; with
    // 5 pages and page 3 current the order is 4, 0, 1, 2, 3.
    for (int step = 1; step <= count; ++step) {
        const int page = (start + step) % count;
        for (const QString &line : m_report.pages.at(page).texts())
            if (line.contains(text, Qt::CaseInsensitive)) {
                goToPage(page);
                return true;
            }
    }
    return false;
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    // Cancelling the print dialog prints nothing; on acceptance every page is painted with the
    // printer's current settings.
    if (dialog.exec() == QDialog::Accepted)
        paintAll(*m_printer, m_report);
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_preview->viewport()->update();
}

QString ReportPreview::askFile(const QString &filter, const QString &suffix)
{
    // Proposes a file named after the trimmed report title, with the format's suffix, inside the
    // export folder.
    const QString proposed = QDir(m_exportFolder).filePath(m_report.title.trimmed() + suffix);
    return QFileDialog::getSaveFileName(this, u"Exportar"_s, proposed, filter);
}

void ReportPreview::exportPdf()
{
    const QString path = askFile(u"PDF (*.pdf)"_s, u".pdf"_s);
    // An empty path means the save dialog was cancelled, so nothing is written and no error is
    // shown.
    if (!path.isEmpty() && !writePdf(m_report, path))
        messages().error(u"Não foi possível gravar o arquivo "_s + path);
}

void ReportPreview::exportCsv()
{
    const QString path = askFile(u"CSV (*.csv)"_s, u".csv"_s);
    if (!path.isEmpty() && !writeCsv(m_report, path))
        messages().error(u"Não foi possível gravar o arquivo "_s + path);
}

void ReportPreview::exportJpeg()
{
    const QString path = askFile(u"JPEG (*.jpg)"_s, u".jpg"_s);
    // writeJpeg's result must have one entry per page; any other count is reported as a failure
    // for the chosen path.
    if (!path.isEmpty() && writeJpeg(m_report, path).size() != m_report.pages.size())
        messages().error(u"Não foi possível gravar o arquivo "_s + path);
}

void ReportPreview::updatePageLabel()
{
    // Shown 1-based, e.g. the first of three pages reads " 1 / 3 ".
    m_pageLabel->setText(u" %1 / %2 "_s.arg(currentPage() + 1).arg(m_report.pages.size()));
}

void showPreview(const LaidOutReport &report, const QString &exportFolder, QWidget *parent)
{
    if (report.isEmpty())
        return;
    // The dialog takes its own copy of the report and is destroyed when exec returns.
    ReportPreview preview(report, exportFolder, parent);
    preview.exec();
}

} // namespace livrana::reports
