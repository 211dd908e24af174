#pragma once

#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <utility>

namespace livrana::registers {

// The readers (table ALUNO, key COD_ALUNO): what their list and lookup search,
// show and delete, and what their edit screen proposes and checks.

inline const QString kReadersListCaption = QStringLiteral("Consulta de Leitores");
inline const QString kReaderEditCaption = QStringLiteral("Cadastro de Leitores");

// Search text, "Ativo" and "Sexo" filters, "Matrícula" / "Nome" order.
lists::ListQueryDescription readersQuery();
QList<lists::GridColumn> readersColumns();
// The first four columns show whether the reader is active.
lists::ColourRule readersColours();
// A reader with any loan, open or returned, is never deleted.
lists::DeleteRule readersDeletion();

// A new reader: active, male, from "SP", registered today; texts empty.
QList<std::pair<QString, QVariant>> newReaderDefaults(const QDate &today);

// The checks the registers of people share: a name needs at least seven
// characters besides blanks at its ends, and a code must be above 0.
inline constexpr int kShortestName = 7;
inline const QString kNameMissing = QStringLiteral("Nome não informado !!!");
bool nameInformed(const QString &name);
bool codeInformed(const QVariant &code);

inline const QString kReaderCodeMissing = QStringLiteral("Código não informado !!!");
// Codes are typed with at most six digits.
inline constexpr int kHighestCode = 999999;

} // namespace livrana::registers
