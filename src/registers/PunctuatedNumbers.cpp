/*
 * Brings documents, postal codes and telephones typed by operators to the form their column
 * stores, and back to the form a field shows. normaliseNumber works in a fixed order. It refuses
 * any character outside the accepted set, reduces the text to its digits, refuses more digits than
 * a document or postal code has, rewrites telephones, and last refuses a value wider than the
 * column. Every refusal returns the typed text untouched, with a message naming the field.
 * shownNumber reverses only the telephone kept as digits, through the same writtenPhone used when
 * storing.
 */
#include "PunctuatedNumbers.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {
bool isPhone(NumberKind kind)
{
    return kind == NumberKind::PhoneDigits || kind == NumberKind::PhoneText;
}

QString defaultLabel(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Cpf:
        return u"CPF"_s;
    case NumberKind::Cnpj:
        return u"CNPJ"_s;
    case NumberKind::Cep:
        return u"CEP"_s;
    case NumberKind::PhoneDigits:
    case NumberKind::PhoneText:
        break;
    }
    // Both telephone kinds fall through the switch to this label; returning after the switch also
    // gives a value for any kind the switch does not list.
    return u"Telefone"_s;
}

// The digits of a document or a postal code; 0 for a telephone.
int digitCount(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Cpf:
        return 11;
    case NumberKind::Cnpj:
        return 14;
    case NumberKind::Cep:
        return 8;
    case NumberKind::PhoneDigits:
    case NumberKind::PhoneText:
        break;
    }
    // 0 makes normaliseNumber skip its too-many-digits check, so a telephone's length is bounded
    // only by the column width.
    return 0;
}

bool acceptedCharacter(QChar c, NumberKind kind)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'/' || c == u'-' || c == u'(' || c == u')'
        || c.isSpace() || (c == u'+' && isPhone(kind));
}

// A telephone's digits without Brazil's country code, when it was typed with
// one ("+55 11 99999-0000").
QString nationalDigits(const QString &digits)
{
    // Only 12 or 13 digits lose the "55": "5511999990000" becomes "11999990000". An 11-digit
    // number beginning with 55 (area code 55 plus nine digits) stays whole.
    if (digits.startsWith(u"55"_s) && (digits.size() == 12 || digits.size() == 13))
        return digits.mid(2);
    return digits;
}

// The usual writing of a Brazilian telephone ("(11) 99999-0000", "3333-4444"),
// or the empty text when the digits are not one (0800 numbers, numbers abroad,
// too few or too many digits).
QString writtenPhone(const QString &digits)
{
    // Digits starting with 0, as 0800 numbers do, get no usual writing and fall back to the
    // operator's text.
    if (digits.startsWith(u'0'))
        return {};
    const auto number
        = [](const QString &local) { return local.left(local.size() - 4) + u'-' + local.right(4); };
    switch (digits.size()) {
    case 8:
    case 9:
        return number(digits);
    case 10:
    case 11:
        // The first two digits are the area code: "1133334444" gives "(11) 3333-4444".
        return u'(' + digits.left(2) + u") "_s + number(digits.mid(2));
    default:
        return {};
    }
}
} // namespace

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

NormalisedNumber normaliseNumber(
    NumberKind kind, const QString &typed, int width, const QString &label)
{
    const QString name = label.isEmpty() ? defaultLabel(kind) : label;
    // Checked before anything else, so one stray letter refuses the whole text even when its
    // digits would fit.
    for (const QChar c : typed) {
        if (!acceptedCharacter(c, kind))
            return {typed,
                u"%1 inválido: o caractere \"%2\" não é aceito. Digite os números; pontos, "
                u"barras, traços, parênteses e espaços são aceitos."_s.arg(name, c)};
    }
    const QString digits = digitsOf(typed);
    const int expected = digitCount(kind);
    // Fewer digits pass here; only an excess is refused. With 12 digits typed for a CPF, the
    // message reads "CPF com dígitos demais: foram digitados 12 dígitos e o CPF tem 11."
    if (expected > 0 && digits.size() > expected)
        return {typed,
            u"%1 com dígitos demais: foram digitados %2 dígitos e o %1 tem %3."_s.arg(name)
                .arg(digits.size())
                .arg(expected)};

    // Blank text or punctuation alone leaves no digits, skips the telephone branch, and is
    // accepted as the empty value for every kind.
    QString value = digits;
    if (isPhone(kind) && !digits.isEmpty()) {
        // "+" before another country's code: a number abroad, kept as it is.
        const bool abroad = typed.trimmed().startsWith(u'+') && !digits.startsWith(u"55"_s);
        const QString national = abroad ? digits : nationalDigits(digits);
        value = national;
        // PhoneDigits stops at the national digits; only PhoneText tries the usual writing.
        if (kind == NumberKind::PhoneText) {
            value = abroad ? QString() : writtenPhone(national);
            if (value.isEmpty()) {
                // Not a usual Brazilian number: written as typed, or as its
                // digits when the writing does not fit.
                value = typed.simplified();
                // With width 15, "+1 (212) 555-0100" simplifies to 17 characters, so its 11 digits
                // "12125550100" are kept instead.
                if (width > 0 && value.size() > width)
                    value = digits;
            }
        }
    }
    // Applies to every kind after the telephone fallback; when even the digits do not fit, the
    // text is refused rather than cut.
    if (width > 0 && value.size() > width)
        return {typed,
            u"%1 longo demais: \"%2\" não cabe no campo, que guarda até %3 caracteres."_s
                .arg(name, typed.simplified())
                .arg(width)};
    return {value, QString()};
}

QString shownNumber(NumberKind kind, const QString &stored)
{
    // Only a PhoneDigits value made purely of digits is rewritten; anything holding punctuation,
    // or of another kind, is shown exactly as stored.
    if (kind != NumberKind::PhoneDigits || stored.isEmpty() || digitsOf(stored) != stored)
        return stored;
    const QString written = writtenPhone(stored);
    // Stored digits with no usual writing (a number abroad, a 0800 number) are shown as the bare
    // digits.
    return written.isEmpty() ? stored : written;
}

int punctuatedWidth(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Cpf:
        return 14; // 123.456.789-09
    case NumberKind::Cnpj:
        return 18; // 11.222.333/0001-81
    case NumberKind::Cep:
        return 9; // 12245-000
    case NumberKind::PhoneDigits:
    case NumberKind::PhoneText:
        break;
    }
    return 19; // +55 (11) 99999-0000
}

} // namespace livrana::registers
