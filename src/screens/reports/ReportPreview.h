#pragma once

#include "reports/ReportLayout.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPrinter;

namespace livrana::reports {

class PageView;

// The report preview: the pages as they will print, with print, page setup,
// zoom, page navigation, search in the text and the PDF, CSV and JPEG
// exports, whose dialogs start in the given folder. Pages are placed and drawn
// as they come into sight; what the preview holds goes with it.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(LaidOutReport report, QString exportFolder, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const LaidOutReport &report() const { return m_report; }
    QString exportFolder() const { return m_exportFolder; }
    int currentPage() const; // 0-based
    void goToPage(int page);
    // Shows the next page (from the current one, wrapping) whose text holds
    // `text`, case-insensitively; false when no page holds it.
    bool find(const QString &text);

    PageView *preview() const { return m_preview; }
    QLineEdit *GBusca = nullptr;

private:
    void print();
    void pageSetup();
    void exportPdf();
    void exportCsv();
    void exportJpeg();
    void updatePageLabel();
    QString askFile(const QString &filter, const QString &suffix);

    LaidOutReport m_report;
    QString m_exportFolder;
    std::unique_ptr<QPrinter> m_printer;
    PageView *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Shows a prepared report in the preview (modal). Does nothing for a report
// without pages.
void showPreview(const LaidOutReport &report, const QString &exportFolder, QWidget *parent);

} // namespace livrana::reports
