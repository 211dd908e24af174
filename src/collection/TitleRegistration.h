#pragma once

#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace livrana::collection {

// The registration of one title and its copies, as the title screen, the
// spreadsheet import and the internet registration do it: a new title with its
// defaults, the checks of its fields and of the confirmation, and the save of
// the title with the copy rows it lacks in one transaction. The rules return
// their verdicts; DbError carries the server's message.
//
// Without a screen: prepareNew(), set the record's values (codes from
// codeForName(), texts cut with record().cut()), barcodeExit() when there is a
// bar code, check(), then save().
class TitleRegistration
{
public:
    // The record of a title: BIBL_LIVROS, COD_LIVRO given by its sequence.
    static db::RecordWriter newRecord(const QSqlDatabase &db);

    // `aspas` is removed from titles (PARAMETROS.ASPAS_SIMPLES).
    TitleRegistration(db::RecordWriter &record, QString aspas);

    db::RecordWriter &record() { return m_record; }

    // The entries of the code tables a title's codes are chosen from, as
    // (name, code) in name order. Throws DbError.
    using Entries = QList<std::pair<QString, QString>>;
    struct Choices
    {
        Entries languages;
        Entries authors;
        Entries classes;
        Entries publishers;
    };
    Choices choices() const;

    // A new title with newTitleDefaults(today). The title sequence is moved
    // past the highest stored code first, so that the code it gives is free.
    // Throws DbError.
    void prepareNew(const QDate &today);

    // Leaving the title: the title as it is kept, and why it is refused.
    struct TitleExit
    {
        QString title;
        std::optional<Problem> problem;
    };
    TitleExit titleExit(const QString &typed) const;

    // Leaving the bar code: its digits, the ISBN (taken from a 13-digit bar
    // code when `isbn` is empty), and the notice for a wrong length or a bar
    // code another title has (which still fills the ISBN). Throws DbError.
    struct BarcodeExit
    {
        QString barcode;
        QString isbn;
        std::optional<Problem> problem;
    };
    BarcodeExit barcodeExit(const QString &typed, const QString &isbn) const;

    // The confirmation's checks in their order: the title, then author,
    // literary class, publisher and language, each a code of its table. When
    // all pass the record holds what is saved: the cleaned title, the loan
    // period and the copies within their limits, and the chosen names in the
    // text columns the catalogue searches and lists. Throws DbError.
    std::optional<Problem> check();

    // Saves the title and adds the copy rows 1..QTD_EXEMPLARES it lacks, in
    // one transaction; a title changed or deleted elsewhere since it was
    // loaded is refused and nothing is written. Throws DbError.
    db::SaveResult save();

private:
    db::RecordWriter &m_record;
    QString m_aspas;
};

} // namespace livrana::collection
