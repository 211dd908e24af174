#include "Pictures.h"

namespace livrana::pictures {

QPixmap logo(const QSize &size) { QPixmap p(size); p.fill(Qt::darkBlue); return p; }
QPixmap background(const QSize &size) { QPixmap p(size); p.fill(Qt::white); return p; }
QPixmap calendarBand(const QSize &size) { QPixmap p(size); p.fill(Qt::darkBlue); return p; }
QIcon windowIcon() { return QIcon(logo(QSize(32, 32))); }
QIcon calculator() { return windowIcon(); }
QIcon notes() { return windowIcon(); }
QIcon calendar() { return windowIcon(); }
QIcon logOff() { return windowIcon(); }
QIcon about() { return windowIcon(); }
QIcon exit() { return windowIcon(); }
QIcon menuItem() { return windowIcon(); }
QIcon internetSearch() { return windowIcon(); }
QIcon versionNotes() { return windowIcon(); }

} // namespace livrana::pictures
