#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QPageLayout>

class QPainter;
class QPagedPaintDevice;

namespace livrana::reports {

// The A4 page layout of a report, without margins: pages are painted from the
// paper's corner.
QPageLayout pageLayoutFor(const LaidOutReport &report);

// Paints one page; `dotsPerInch` is the painter's device resolution and the
// painter's origin the paper's top-left corner.
void paintPage(QPainter &painter, const LaidOutReport &report, int page, double dotsPerInch);
// The same for a page already placed.
void paintPage(QPainter &painter, const Page &page, double dotsPerInch);

// Paints every page onto a printer or PDF writer already set to the report's
// page layout, placing each page as it goes: one page is held at a time. False
// when painting could not start.
bool paintAll(QPagedPaintDevice &device, const LaidOutReport &report);

// The exports of the preview. Each gives false (or no files) when the file
// could not be written.
bool writePdf(const LaidOutReport &report, const QString &path);
// One line per data row, values separated by ";", quoted only when they hold
// a ";", a quote or a line break; UTF-8 with a byte order mark.
bool writeCsv(const LaidOutReport &report, const QString &path);
QImage renderPage(const LaidOutReport &report, int page, double dotsPerInch);
// One JPEG (quality 95) per page: the chosen name for a one-page report,
// otherwise the name with "_1", "_2"... before the extension. Returns the
// files written.
QStringList writeJpeg(const LaidOutReport &report, const QString &path, double dotsPerInch = 150);

} // namespace livrana::reports
