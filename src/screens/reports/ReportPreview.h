#pragma once

#include "reports/ReportLayout.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace livrana::reports {

// The report preview: the pages as they will print, with print, page setup,
// zoom, page navigation, search in the text and the PDF, CSV and JPEG
// exports, whose dialogs start in the given folder.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(LaidOutReport report, QString exportFolder, QWidget *parent = nullptr);
    // The preview widget goes first, then the printer it drew on (and the
    // pages the printer keeps for the preview).
    ~ReportPreview() override;

    const LaidOutReport &report() const { return m_report; }
    QString exportFolder() const { return m_exportFolder; }
    int currentPage() const; // 0-based
    void goToPage(int page);
    // Shows the next page (from the current one, wrapping) whose text holds
    // `text`, case-insensitively; false when no page holds it.
    bool find(const QString &text);

    QPrintPreviewWidget *preview() const { return m_preview; }
    QLineEdit *GBusca = nullptr;

private:
    void paintRequested(QPrinter *printer);
    void print();
    void pageSetup();
    void exportPdf();
    void exportCsv();
    void exportJpeg();
    void updatePageLabel();
    QString askFile(const QString &filter, const QString &suffix);

    LaidOutReport m_report;
    QString m_exportFolder;
    QPrintPreviewWidget *m_preview = nullptr;
    QPrinter *m_printer = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Shows a prepared report in the preview (modal). Does nothing for a report
// without pages.
void showPreview(const LaidOutReport &report, const QString &exportFolder, QWidget *parent);

} // namespace livrana::reports
