/*
 * Runs one title record through its registration: a new BIBL_LIVROS record is filled with defaults
 * after the code sequence is aligned, the typed title and bar code are judged as their fields are
 * left, and the confirmation checks the title and four codes, then writes the chosen names beside
 * them. The shared db::RecordWriter holds the values between calls, so check() must come before
 * save(). Each database read runs in its own short transaction, committed before the method
 * returns. save() hands the writer a callback that adds the missing copy rows once the title's key
 * is known.
 */
#include "TitleRegistration.h"

#include "registers/CodeTables.h"

#include "Catalogue.h"
#include "TitleRecord.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::collection {

namespace {

// A code the title takes from a code table, with the name copied beside it.
struct CodedColumn
{
    QString codeColumn; // in BIBL_LIVROS
    QString nameColumn; // in BIBL_LIVROS
    const registers::CodeTableDescription &table;
    const QString &missing;
};

const QList<CodedColumn> &codedColumns()
{
    // Built on the first call. Its order is the order check() tests the codes in, and check()
    // pairs its collected names with these entries by index.
    static const QList<CodedColumn> columns = {
        {u"COD_AUTOR"_s, u"AUTOR"_s, registers::authorsTable(), kAuthorMissing},
        {u"COD_CLASSLIT"_s, u"GENERO"_s, registers::literaryClassesTable(), kClassMissing},
        {u"COD_EDITORA"_s, u"EDITORA"_s, registers::publishersTable(), kPublisherMissing},
        {u"COD_IDIOMA"_s, u"IDIOMA"_s, registers::languagesTable(), kLanguageMissing},
    };
    return columns;
}

// The rows of a code table in name order, as (name, code) entries.
TitleRegistration::Entries entriesOf(
    const QSqlDatabase &db, const registers::CodeTableDescription &table)
{
    TitleRegistration::Entries entries;
    for (const registers::CodeRow &row : registers::loadCodeTable(db, table, QString(), true))
        entries.append({row.name, QString::number(row.code.toLongLong())});
    return entries;
}

} // namespace

db::RecordWriter TitleRegistration::newRecord(const QSqlDatabase &db)
{
    // The key is left to the database, so no COD_LIVRO is chosen here; save() passes the key the
    // title ends up with to its callback.
    return db::RecordWriter(
        db, u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, db::RecordWriter::KeySource::Database);
}

// Only a reference to the writer is kept, so the writer must outlive this object.
TitleRegistration::TitleRegistration(db::RecordWriter &record, QString aspas)
    : m_record(record)
    , m_aspas(std::move(aspas))
{ }

TitleRegistration::Choices TitleRegistration::choices() const
{
    const QSqlDatabase db = m_record.database();
    // The four lists are read in one transaction. A read that throws skips the commit.
    db::Transaction transaction(db);
    Choices choices;
    choices.languages = entriesOf(db, registers::languagesTable());
    choices.authors = entriesOf(db, registers::authorsTable());
    choices.classes = entriesOf(db, registers::literaryClassesTable());
    choices.publishers = entriesOf(db, registers::publishersTable());
    transaction.commit();
    return choices;
}

void TitleRegistration::prepareNew(const QDate &today)
{
    const QSqlDatabase db = m_record.database();
    db::Transaction transaction(db);
    // The sequence is aligned and committed before the record is reset, so a DbError here leaves
    // the record's current values as they were.
    db::alignSequence(db, u"GEN_LIVROS"_s, u"COD_LIVRO"_s, u"BIBL_LIVROS"_s);
    transaction.commit();
    m_record.prepareNew();
    // The defaults are written after prepareNew(), over whatever it set.
    for (const auto &[column, value] : newTitleDefaults(today))
        m_record.setValue(column, value);
}

TitleRegistration::TitleExit TitleRegistration::titleExit(const QString &typed) const
{
    // The cleaned title is returned even when it is refused.
    TitleExit exit {cleanTitle(typed, m_aspas), std::nullopt};
    if (!titleInformed(exit.title))
        exit.problem = Problem::error(kTitleTooShort, u"NOME"_s);
    return exit;
}

TitleRegistration::BarcodeExit TitleRegistration::barcodeExit(
    const QString &typed, const QString &isbn) const
{
    BarcodeExit exit {SoNum(typed), isbn, std::nullopt};
    const QSqlDatabase db = m_record.database();
    db::Transaction transaction(db);
    const BarcodeVerdict verdict
        = checkBarcode(db, exit.barcode, m_record.value(u"COD_LIVRO"_s).toLongLong());
    transaction.commit();
    // Empty and WrongLength return before any ISBN is derived. Taken only adds its notice and
    // falls through, so a bar code another title holds still fills an empty ISBN.
    switch (verdict) {
    case BarcodeVerdict::Empty:
        return exit;
    case BarcodeVerdict::WrongLength:
        exit.problem = Problem::information(kBarcodeNot13, u"COD_BARRAS"_s);
        return exit;
    case BarcodeVerdict::Taken:
        exit.problem = Problem::information(kBarcodeTaken, u"COD_BARRAS"_s);
        break;
    case BarcodeVerdict::Free:
        break;
    }
    // An ISBN already given is kept; only an empty one is taken from the bar code.
    if (exit.isbn.isEmpty())
        exit.isbn = isbnFromBarcode(exit.barcode);
    return exit;
}

std::optional<Problem> TitleRegistration::check()
{
    // The title is cleaned again here, since the record may have been filled without titleExit(),
    // as in an import.
    const QString title = cleanTitle(m_record.value(u"NOME"_s).toString(), m_aspas);
    if (!titleInformed(title))
        return Problem::error(kTitleTooShort, u"NOME"_s);

    const QSqlDatabase db = m_record.database();
    QStringList names;
    {
        db::Transaction transaction(db);
        for (const CodedColumn &coded : codedColumns()) {
            const QVariant code = m_record.value(coded.codeColumn);
            // A null code or one at or below zero counts as not chosen and is not looked up.
            // Either way, or when the table has no such code, the first failing column's message
            // is returned, e.g. an author code of 0 gives kAuthorMissing on COD_AUTOR.
            const std::optional<QString> name = code.isNull() || code.toLongLong() <= 0
                ? std::nullopt
                : registers::nameOfCode(db, coded.table, code);
            // Returning here leaves the block without reaching the commit.
            if (!name)
                return Problem::error(coded.missing, coded.codeColumn);
            names << *name;
        }
        transaction.commit();
    }

    // Nothing is written to the record until every check has passed, so a refused confirmation
    // leaves the typed values untouched.
    m_record.setValue(u"NOME"_s, title);
    m_record.setValue(u"DIASDEVOL"_s, clampDays(m_record.value(u"DIASDEVOL"_s)));
    m_record.setValue(u"QTD_EXEMPLARES"_s, clampCopies(m_record.value(u"QTD_EXEMPLARES"_s)));
    for (qsizetype i = 0; i < codedColumns().size(); ++i) {
        const QString &column = codedColumns().at(i).nameColumn;
        // names.at(i) belongs to codedColumns().at(i), e.g. index 2 is the publisher's name, which
        // goes into EDITORA after being passed through cut() for that column.
        m_record.setValue(column, m_record.cut(column, names.at(i)));
    }
    return std::nullopt;
}

db::SaveResult TitleRegistration::save()
{
    return m_record.save([this](const QVariant &key) {
        // The copy count and ATIVO are read from the record when the callback runs, after check()
        // has clamped the count.
        completeCopies(m_record.database(), key.toLongLong(),
            m_record.value(u"QTD_EXEMPLARES"_s).toLongLong(),
            m_record.value(u"ATIVO"_s).toString());
    });
}

} // namespace livrana::collection
