#pragma once

#include <QString>

namespace livrana::registers {

// Numbers that operators type or paste with punctuation: documents, postal
// codes and telephones. What is typed is brought to the form its column
// stores; a value that does not fit that form is refused with a message, never
// cut.
//
// Accepted besides the digits: dots, slashes, dashes, parentheses and blanks
// (a telephone also takes "+" for the country code). Any other character is
// refused.
enum class NumberKind {
    Cpf, // 11 digits, stored as the digits
    Cnpj, // 14 digits, stored as the digits
    Cep, // 8 digits, stored as the digits
    // A telephone stored as its digits ("1133334444"): the institution's.
    PhoneDigits,
    // A telephone stored as written ("(11) 3333-4444"): the readers' and the
    // employees'. A Brazilian number of 8 to 11 digits is written in that
    // form; anything else keeps the operator's writing, blanks tidied.
    PhoneText,
};

struct NormalisedNumber
{
    // The stored form when accepted; the typed text when refused.
    QString value;
    // The message for the operator, empty when accepted.
    QString failure;

    bool accepted() const { return failure.isEmpty(); }
};

// The stored form of `typed`. `width` is the column's width (0 when it has
// none); `label` names the field in the messages (by default "CPF", "CNPJ",
// "CEP", "Telefone"). Blank text, or punctuation only, is the empty value.
// Fewer digits than a document or a postal code has are not judged here: the
// screens' own checks do that.
NormalisedNumber normaliseNumber(
    NumberKind kind, const QString &typed, int width = 0, const QString &label = QString());

// How a stored value is shown in its field: a telephone stored as digits in
// its written form, every other value as stored.
QString shownNumber(NumberKind kind, const QString &stored);

// The widest usual writing of the kind ("11.222.333/0001-81"), in characters:
// the room its field is given.
int punctuatedWidth(NumberKind kind);

// The digits 0-9 of `text`, in order.
QString digitsOf(const QString &text);

} // namespace livrana::registers
