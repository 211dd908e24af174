#include "DocumentValidators.h"

#include "PunctuatedNumbers.h"

#include <span>

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {
// Modulo 11 check digit of the leading digits of `number`, one weight each:
// 0 when the remainder is 0 or 1, else 11 - remainder.
QChar checkDigit(const QString &number, std::span<const int> weights)
{
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += number.at(qsizetype(i)).digitValue() * weights[i];
    const int remainder = sum % 11;
    return QChar(u'0' + (remainder < 2 ? 0 : 11 - remainder));
}
} // namespace

QString cpfFailure(const QString &text)
{
    if (text.isEmpty() || text == QStringView(kCpfBareMask))
        return {};
    const QString digits = digitsOf(text);
    if (digits.size() < 9)
        return QString::fromUtf16(kCpfTooShort);

    static constexpr int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    QString number = digits.left(9);
    number += checkDigit(number, first);
    number += checkDigit(number, second);
    return digits == number ? QString() : QString::fromUtf16(kCpfInvalid);
}

QString cnpjFailure(const QString &text)
{
    if (text.isEmpty() || text == QStringView(kCnpjBareMask))
        return {};
    const QString digits = digitsOf(text);

    static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // Fewer than 12 digits are completed with zeros; such a number can never
    // equal the digits typed.
    QString number = (digits + u"000000000000"_s).left(12);
    number += checkDigit(number, first);
    number += checkDigit(number, second);
    return digits == number ? QString() : QString::fromUtf16(kCnpjInvalid);
}

} // namespace livrana::registers
