#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace livrana::reports {

// The digits an Interleaved 2 of 5 bar code of `number` encodes: the digits of
// the number, with a leading 0 when their count is odd (the symbology encodes
// digits in pairs). Empty when the number holds no digit.
QString interleavedDigits(const QString &number);

// The bars of an Interleaved 2 of 5 symbol of `digits`, without
// human-readable text or quiet zone, scaled onto `target`. Empty when the
// digits cannot be encoded.
QList<QRectF> interleaved2of5Bars(const QString &digits, const QRectF &target);

} // namespace livrana::reports
