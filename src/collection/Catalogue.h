#pragma once

#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace livrana::collection {

// The catalogue of titles (BIBL_LIVROS, key COD_LIVRO) and its copies
// (BIBL_LIVR_EX): what the catalogue list and lookup search, show and
// delete, and the catalogue repair.

inline const QString kCatalogueCaption = QStringLiteral("Consulta de Acervo de Livros");
inline const QString kTitleHasLoans
    = QStringLiteral("Este Livro tem locações registradas e não pode ser excluído...");
inline const QString kDeleteTitleQuestion = QStringLiteral("Exclui este Livro e seus exemplares?");
inline const QString kRepairFinished = QStringLiteral("Fim de verificação!!!");

// The names the "Autor" and "Class." filters offer after "Todos", in name
// order. Throws DbError.
QStringList authorNames(const QSqlDatabase &db);
QStringList literaryClassNames(const QSqlDatabase &db);

// Search text over title, code, class, bar code, publisher, author, subject
// and language; the author and class filters as patterns; "Ativo"; six orders.
// Filters in the order GAutor, GClass, GAti.
lists::ListQueryDescription catalogueQuery(const QStringList &authors, const QStringList &classes);
// The lookup has no "V" column.
QList<lists::GridColumn> catalogueColumns(bool lookup);
// "Tp" by TIPO, "At" by ATIVO and "Idiona" by COD_IDIOMA.
lists::ColourRule catalogueColours();
// Refused while the title has any loan; otherwise the title and its copy rows
// go in one transaction.
lists::DeleteRule catalogueDeletion();

// What the repair changed.
struct RepairResult
{
    int titlesLinked = 0; // titles of the first pass that got at least one code
    int namesCreated = 0; // rows added to the code tables
    int titlesCompleted = 0; // titles that got copy rows or a copy count
    int copiesCreated = 0;
    int failures = 0; // titles left as they were after a database error
};

// Called once per title of either pass with the titles done and the total of
// both passes; false stops the repair after that title.
using RepairProgress = std::function<bool(int done, int total)>;

// The catalogue repair, over the whole catalogue and whatever the filters:
// 1. Titles whose COD_AUTOR is 0, in title order, get the codes of their
//    author, class, publisher and language names (whole name, case ignored);
//    a name not yet in its code table is added to it.
// 2. Every title gets copy rows 1..QTD_EXEMPLARES that it lacks (a null count
//    becomes 1); no copy row is ever changed or removed.
// Each title is one transaction; a title whose statements fail is left as it
// was and the repair goes on. Throws DbError only when the catalogue cannot
// be read.
RepairResult repairCatalogue(const QSqlDatabase &db, const RepairProgress &progress = {});

// The code of `name` in a code table, matched whole and case-insensitively
// (the lowest code when several match), added to the table when absent.
// Blanks at both ends do not count; an empty name gives 0. Runs in the
// caller's transaction. Throws DbError.
enum class CodeTableKind { Authors, LiteraryClasses, Publishers, Languages };
qint64 codeForName(
    const QSqlDatabase &db, CodeTableKind table, const QString &name, bool *created = nullptr);

// Adds the copy rows 1..copies that the title lacks (ATIVO as given, "S"
// when empty; SEQ_LOCACAO 0). Runs in the caller's transaction. Returns the
// number of rows added. Throws DbError.
int completeCopies(const QSqlDatabase &db, qint64 title, qint64 copies, const QString &ativo);

} // namespace livrana::collection
