/*
 * Describes the code tables that titles refer to by code, and fills the publishers table from the
 * publisher texts the titles carry. Each description is a function-local static, built on its
 * first call and then shared through a const reference for the rest of the program.
 * importPublishers first collects the distinct texts into a list and only then inserts rows. Each
 * insertion first looks the name up by exact match in the same description, so a publisher already
 * stored is never inserted again.
 */
#include "CodeTables.h"

#include "db/Sql.h"
#include "db/Text.h"
#include "db/Transaction.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace livrana::registers {

const registers::CodeTableDescription &authorsTable()
{
    // Built once, on the first call; C++ makes that first construction thread-safe, and every
    // later call returns the same object.
    static const registers::CodeTableDescription table {
        .objectName = u"FCadAutores"_s,
        .caption = u"Manutenção de Autores"_s,
        .table = u"AUTORES"_s,
        .codeColumn = u"COD_AUTOR"_s,
        .codeTitle = u"Cod.Autor"_s,
        .nameColumn = u"NOM_AUTOR"_s,
        .nameTitle = u"Nome do Autor"_s,
        .sequence = u"GEN_AUTORES_ID"_s,
        .inUse = u"Existem Livros deste Autor."_s,
    };
    return table;
}

const registers::CodeTableDescription &publishersTable()
{
    static const registers::CodeTableDescription table {
        .objectName = u"FCadEditoras"_s,
        .caption = u"Manutenção de Editoras"_s,
        .table = u"EDITORAS"_s,
        .codeColumn = u"COD_EDITORA"_s,
        .codeTitle = u"Código"_s,
        .nameColumn = u"NOM_EDITORA"_s,
        .nameTitle = u"Nome da Editora"_s,
        .sequence = u"GEN_EDITORAS_ID"_s,
        .inUse = u"Existem Livros desta Editora."_s,
    };
    return table;
}

const registers::CodeTableDescription &literaryClassesTable()
{
    static const registers::CodeTableDescription table {
        .objectName = u"FCadClassLiter"_s,
        .caption = u"Manutenção de Classificação Literária"_s,
        .table = u"CLASSLITERARIA"_s,
        .codeColumn = u"COD_CLASSLIT"_s,
        .codeTitle = u"Código"_s,
        .nameColumn = u"NOM_CLASS"_s,
        .nameTitle = u"Nome da Classificação Literária"_s,
        .sequence = u"GEN_CLASSLITERARIA_ID"_s,
        .inUse = u"Existem Livros nesta Classificação."_s,
    };
    return table;
}

const registers::CodeTableDescription &languagesTable()
{
    // Only the table, columns and sequence are set; the screen texts and the in-use message stay
    // empty strings.
    static const registers::CodeTableDescription table {
        .table = u"IDIOMAS"_s,
        .codeColumn = u"COD_IDIOMA"_s,
        .nameColumn = u"IDIOMA"_s,
        .sequence = u"GEN_IDIOMAS_ID"_s,
    };
    return table;
}

int importPublishers(const QSqlDatabase &db)
{
    // The read and every insert share this transaction, and commit is only reached when no call
    // before it has thrown.
    db::Transaction transaction(db);
    QStringList texts;
    {
        QSqlQuery query = db::run(db,
            u"select EDITORA from BIBL_LIVROS where EDITORA <> '' "
            u"group by EDITORA order by EDITORA"_s);
        while (query.next())
            texts << query.value(0).toString();
    }
    int added = 0;
    for (const QString &text : std::as_const(texts)) {
        // A text of only blanks or control characters trims to empty and is skipped. Two texts
        // that differ only in trailing blanks, such as "Ática" and "Ática ", both survive the
        // group by. The first is inserted, and the second then finds that name stored and is
        // skipped.
        const QString name = db::trimBlanksAndControls(text);
        if (name.isEmpty())
            continue;
        // Exact comparison: a name differing only in case is another publisher.
        if (codeOfName(db, publishersTable(), name, NameMatch::Exactly))
            continue;
        insertCodeRow(db, publishersTable(), 0, name);
        // Counts only rows actually inserted, not texts read.
        ++added;
    }
    transaction.commit();
    return added;
}

} // namespace livrana::registers
