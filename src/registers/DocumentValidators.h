#pragma once

#include <QString>

namespace livrana::registers {

// Check digits of Brazilian taxpayer numbers: the CPF of a person (11 digits)
// and the CNPJ of a company (14 digits). Every character that is not a digit
// 0-9 is ignored, so the numbers may be typed with or without punctuation.
// The functions only judge; the caller shows the message.

// The caption of the validators' message boxes.
inline constexpr auto kValidatorCaption = u"Atenção!";
inline constexpr auto kCpfInvalid = u"C.P.F. Inválido !";
inline constexpr auto kCpfTooShort = u"Valor informado não é válido !";
inline constexpr auto kCnpjInvalid = u"C.N.P.J. Inválido !";

// The empty input masks, accepted like an empty text.
inline constexpr auto kCpfBareMask = u"   .   .   -  ";
inline constexpr auto kCnpjBareMask = u"  .   .   /    -  ";

// The message for a CPF that is not acceptable, or the empty text when it is.
// Empty text and the bare mask are acceptable; fewer than 9 digits give
// kCpfTooShort; anything else but exactly the 11 digits with both check
// digits right gives kCpfInvalid.
QString cpfFailure(const QString &text);

// The message for a CNPJ that is not acceptable, or the empty text when it is.
// Empty text and the bare mask are acceptable; anything else but exactly the
// 14 digits with both check digits right gives kCnpjInvalid.
QString cnpjFailure(const QString &text);

inline bool ValidaCPF(const QString &text)
{
    return cpfFailure(text).isEmpty();
}

inline bool ValidaCNPJ(const QString &text)
{
    return cnpjFailure(text).isEmpty();
}

} // namespace livrana::registers
