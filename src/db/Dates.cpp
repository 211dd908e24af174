/*
 * Converts dates between QDate and text: a dotted day.month.year form for SQL, and a slashed
 * day/month/year form for display that is parsed from trimmed input.
 */
#include "Dates.h"

using namespace Qt::StringLiterals;

namespace livrana::db {

QString sqlDate(const QDate &date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}

QString displayDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : QString();
}

QDate parseDisplayDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, u"dd/MM/yyyy"_s);
    if (!date.isValid())
        date = QDate::fromString(trimmed, u"d/M/yyyy"_s);
    return date;
}

} // namespace livrana::db
