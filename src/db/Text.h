#pragma once

#include <QString>

namespace livrana::db {

// Upper case of the letters a to z only; every other character stays.
QString asciiUpper(const QString &text);

// Cleans a text taken from outside (internet answers, spreadsheet cells):
// trims blanks, removes every occurrence of `aspas` and every double quote,
// drops leading blanks, and keeps at most 500 characters.
QString TiraAspas(const QString &text, const QString &aspas);

// Cuts a text to a column's width (widths are characters).
QString cutToWidth(const QString &text, int width);

// Delphi-style trim: removes blanks and control characters at both ends.
QString trimBlanksAndControls(const QString &text);

} // namespace livrana::db
