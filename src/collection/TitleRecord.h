#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <utility>

namespace livrana::collection {

// The rules of one title's record: defaults, the title and bar-code checks,
// the clamps of the loan period and the number of copies.

inline const QString kTitleEditCaption = QStringLiteral("Cadastro de Livros");
inline const QString kTitleTooShort
    = QStringLiteral("Nome não informado, deve ter no minimo 6 caracteres !!!");
inline const QString kBarcodeNot13 = QStringLiteral("Este código de barras não tem 13 dígitos!!!");
inline const QString kBarcodeTaken = QStringLiteral("Este código de barras já foi cadastrado!!!");
inline const QString kAuthorMissing = QStringLiteral("Autor não informado !!!");
inline const QString kClassMissing = QStringLiteral("Class.Literária não informada !!!");
inline const QString kPublisherMissing = QStringLiteral("Editora não informada !!!");
inline const QString kLanguageMissing = QStringLiteral("Idioma não informado !!!");

inline constexpr int kShortestTitle = 6;
inline constexpr int kFewestDays = 1;
inline constexpr int kMostDays = 60;
inline constexpr int kFewestCopies = 1;
inline constexpr int kMostCopies = 50;

// Every column of a new title: a book, active, in Portuguese, lent for 7
// days, one copy, acquired today; codes 0 and texts empty.
QList<std::pair<QString, QVariant>> newTitleDefaults(const QDate &today);

// Leading blanks, double quotes and every occurrence of `aspas` removed.
QString cleanTitle(const QString &title, const QString &aspas);
bool titleInformed(const QString &title);

// The digits of a typed bar code, in their order.
QString SoNum(const QString &text);

enum class BarcodeVerdict {
    Empty, // no bar code: it is optional
    WrongLength, // not 13 digits
    Taken, // another title has it
    Free // 13 digits, no other title has it
};
// Judges the cleaned bar code of the title `ownCode` (0 for a new title).
// Throws DbError.
BarcodeVerdict checkBarcode(const QSqlDatabase &db, const QString &digits, qint64 ownCode);
// The ISBN-10 part of a 13-digit bar code: its last ten digits.
QString isbnFromBarcode(const QString &digits);

// Empty, 0 or less gives the lowest value; above the highest, the highest.
int clampDays(const QVariant &days);
int clampCopies(const QVariant &copies);

} // namespace livrana::collection
