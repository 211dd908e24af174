/*
 * Turns grid values into display text and builds the colour rule of the people registers. Both run
 * per cell and keep no state beyond the captured column count and one shared locale.
 */
#include "ListColumns.h"

#include "db/Dates.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace livrana::lists {

ColourRule activeRowColours(int firstColumns)
{
    return [firstColumns](const QSqlRecord &row, int column) -> std::optional<CellColours> {
        if (column >= firstColumns)
            return std::nullopt;
        const QString active = row.value(u"ATIVO"_s).toString();
        if (active == u"S"_s)
            return CellColours {QColor(0, 0, 255), QColor(Qt::white)};
        if (active == u"N"_s)
            return CellColours {QColor(255, 0, 0), QColor(Qt::white)};
        return std::nullopt;
    };
}

QString formatCell(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return {};
    // With no format, only date values are reshaped, through displayDate; anything else shows as
    // its own text.
    if (format.isEmpty()) {
        if (value.metaType().id() == QMetaType::QDate)
            return db::displayDate(value.toDate());
        return value.toString();
    }
    if (format == u"date"_s)
        return db::displayDate(value.toDate());
    // Any format with a comma groups thousands the Brazilian way on the integer value: 1234567
    // shows as "1.234.567".
    if (format.contains(u',')) {
        static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        return brazil.toString(value.toLongLong());
    }
    // The zero count is the format's length: "000000" turns 42 into "000042"; a longer number is
    // shown whole, not cut.
    if (format.startsWith(u'0'))
        return QString::number(value.toLongLong()).rightJustified(format.size(), u'0');
    return QString::number(value.toLongLong());
}

} // namespace livrana::lists
