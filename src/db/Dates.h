#pragma once

#include <QDate>
#include <QString>

namespace livrana::db {

// 5 March 2018 -> "05.03.2018", the form the database reads in SQL text.
QString sqlDate(const QDate &date);
// 5 March 2018 -> "05/03/2018", the form the screens and reports show.
QString displayDate(const QDate &date);
// "05/03/2018" (or "5/3/2018") -> the date; an invalid QDate otherwise.
QDate parseDisplayDate(const QString &text);

} // namespace livrana::db
