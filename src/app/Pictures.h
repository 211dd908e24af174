#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's built-in pictures, drawn in code (no picture files).
namespace livrana::pictures {

QPixmap logo(const QSize &size); // the program's mark
QPixmap background(const QSize &size); // main window background when none is stored
QPixmap calendarBand(const QSize &size); // the band across the top of the calendar

QIcon windowIcon();
QIcon calculator();
QIcon notes();
QIcon calendar();
QIcon logOff();
QIcon about();
QIcon exit();
QIcon menuItem(); // the small picture of every menu entry
QIcon internetSearch(); // the menu entry that searches books on the internet
QIcon versionNotes(); // the "Versão" button of the About window

} // namespace livrana::pictures
