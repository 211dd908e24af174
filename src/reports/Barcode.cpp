/*
 * Produces an Interleaved 2 of 5 bar code as rectangles for the report painter. interleavedDigits
 * prepares the digit string. interleaved2of5Bars has the zint library encode it as a vector
 * symbol, then scales that symbol's rectangles onto the target.
 */
#include "Barcode.h"

#include <zint.h>

#include <memory>

namespace livrana::reports {

QString interleavedDigits(const QString &number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    if (digits.size() % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

QList<QRectF> interleaved2of5Bars(const QString &digits, const QRectF &target)
{
    QList<QRectF> bars;
    if (digits.isEmpty())
        return bars;
    // The deleter frees the symbol on every return below, the early ones included.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(
        ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return bars;
    symbol->symbology = BARCODE_C25INTER;
    symbol->show_hrt = 0;
    const QByteArray data = digits.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
            int(data.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return bars;
    const double width = symbol->vector->width;
    const double height = symbol->vector->height;
    if (width <= 0 || height <= 0)
        return bars;
    // x and y scale separately, so the bars stretch to fill the target whatever its proportions.
    const double sx = target.width() / width;
    const double sy = target.height() / height;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        bars.append(QRectF(
            target.left() + r->x * sx, target.top() + r->y * sy, r->width * sx, r->height * sy));
    return bars;
}

} // namespace livrana::reports
