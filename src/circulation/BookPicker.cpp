/*
 * Identifies a book for the circulation screens. PesqLivro normalises the typed code, turns a bar
 * code into a book code, reads the active book's row and builds its summary lines, then adds
 * either the copy list or per-copy availability, with all reads inside one transaction. MostraTipo
 * maps TIPO_AF to the borrower fields to show and hide.
 */
#include "BookPicker.h"

#include "db/Dates.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

// The code of the book with this bar code, an active one first when several
// share it; 0 when none has it.
qint64 codeOfBarcode(const QSqlDatabase &db, qint64 number)
{
    // The bar code is compared as text. Active books sort first, then the lowest code, so a bar
    // code held by inactive book 5 and active book 9 gives 9.
    const QVariant code = db::scalar(db,
        u"select first 1 COD_LIVRO from BIBL_LIVROS where COD_BARRAS = :BARRAS "
        u"order by case when ATIVO = 'S' then 0 else 1 end, COD_LIVRO"_s,
        {{u"BARRAS"_s, QString::number(number)}});
    // An invalid value (no row) and a null column both give 0.
    return code.isValid() && !code.isNull() ? code.toLongLong() : 0;
}

// The labels are padded with dots to equal width, so values line up in the fixed-pitch box. Null
// columns give no line, while empty strings still do.
QStringList summaryOf(const QSqlRecord &book)
{
    QStringList lines;
    const auto text = [&book](const char *column) { return book.value(QLatin1StringView(column)); };
    const auto add = [&](const QString &label, const char *column) {
        if (!text(column).isNull())
            lines << label + text(column).toString();
    };
    add(u"Título....: "_s, "NOME");
    add(u"SubTítulo.: "_s, "SUBTITULO");
    add(u"Autor.....: "_s, "AUTOR");
    add(u"Editora...: "_s, "EDITORA");
    // The page count is shown only beside a language, so a book with pages but no language shows
    // no pages.
    if (!text("IDIOMA").isNull()) {
        QString line = u"Idioma....: "_s + text("IDIOMA").toString();
        if (!text("QPAGINAS").isNull())
            line += u"  "_s + QString::number(text("QPAGINAS").toLongLong()) + u" Pags"_s;
        lines << line;
    }
    // With DIASDEVOL 7 and LOCAL A3 the line is "Dias p/Dev: 7   Local: A3"; with only LOCAL it
    // starts with the three spaces.
    QString last;
    if (!text("DIASDEVOL").isNull())
        last = u"Dias p/Dev: "_s + QString::number(text("DIASDEVOL").toLongLong());
    if (!text("LOCAL").isNull())
        last += u"   Local: "_s + text("LOCAL").toString();
    if (!text("DIASDEVOL").isNull() || !text("LOCAL").isNull())
        lines << last;
    return lines;
}

QString twoDigits(int number)
{
    // Pads to at least two digits: 2 gives "02", 12 stays "12", 123 stays "123".
    return u"%1"_s.arg(number, 2, 10, QChar(u'0'));
}

QList<CopyEntry> copiesOf(const QSqlDatabase &db, qint64 code)
{
    QList<CopyEntry> copies;
    QSqlQuery query = db::run(db,
        u"select COD_EXEMPLAR, ATIVO, SEQ_LOCACAO from BIBL_LIVR_EX where COD_LIVRO = :LIVRO "
        u"order by COD_EXEMPLAR"_s,
        {{u"LIVRO"_s, code}});
    while (query.next()) {
        CopyEntry entry;
        entry.copy = query.value(0).toInt();
        const QString ativo = query.value(1).toString();
        // Only an exact "S" counts as active.
        entry.active = ativo == u"S"_s;
        const QVariant link = query.value(2);
        // SEQ_LOCACAO above 0 means lent and exactly 0 means on the shelf; a null or negative link
        // is neither, so the copy is not lendable.
        entry.lent = !link.isNull() && link.toLongLong() > 0;
        entry.onShelf = !link.isNull() && link.toLongLong() == 0;
        entry.value = twoDigits(entry.copy);
        entry.text = entry.value + u" Ativo=("_s + ativo + u")"_s;
        if (entry.lent)
            entry.text += u" Locado"_s;
        copies << entry;
    }
    // The result set is released before the caller runs further statements in the same
    // transaction.
    query.finish();
    return copies;
}

// One line per copy: the due date of its open loan, or that it is available.
// Judged by the open loans alone, as the reservation screen shows them.
QStringList availabilityOf(const QSqlDatabase &db, qint64 code, bool &someAvailable)
{
    QStringList lines;
    QList<int> copies;
    QSqlQuery query = db::run(db,
        u"select COD_EXEMPLAR from BIBL_LIVR_EX where COD_LIVRO = :LIVRO order by COD_EXEMPLAR"_s,
        {{u"LIVRO"_s, code}});
    // All copy numbers are collected and the query is finished before the per-copy loan queries
    // run, so only one result set is open at a time.
    while (query.next())
        copies << query.value(0).toInt();
    query.finish();
    for (const int copy : copies) {
        QSqlQuery loan = db::run(db,
            u"select first 1 DT_DEVOLUCAO from BIBL_LOCACOES where COD_LIVRO = :LIVRO "
            u"and COD_EXEMPLAR = :EXEMPLAR and DEVOLVIDO = 'N' order by SEQUENCIA"_s,
            {{u"LIVRO"_s, code}, {u"EXEMPLAR"_s, copy}});
        const QString label = u"Exemplar..: ("_s + QString::number(copy) + u")"_s;
        // The due date comes from the copy's open loan with the lowest SEQUENCIA.
        if (loan.next()) {
            lines << label + u" devolução em "_s + db::displayDate(loan.value(0).toDate());
        } else {
            lines << label + u" *** Disponível ***"_s;
            // The flag is only ever set to true here, so it relies on the caller's starting value
            // (false in PickedBook).
            someAvailable = true;
        }
        loan.finish();
    }
    return lines;
}

} // namespace

// Returns the first entry with that copy number, pointing into copies, so it is valid only while
// the list is unchanged.
const CopyEntry *PickedBook::copy(int number) const
{
    for (const CopyEntry &entry : copies)
        if (entry.copy == number)
            return &entry;
    return nullptr;
}

qint64 normalisedBookCode(qint64 typed)
{
    // For example, -5 and 10000000000000 both become 0.
    return typed < 0 || typed > kHighestTypedCode ? 0 : typed;
}

PickedBook PesqLivro(
    const QSqlDatabase &db, PickerScreen screen, qint64 typed, std::optional<int> ownCopy)
{
    PickedBook picked;
    picked.code = normalisedBookCode(typed);
    db::Transaction transaction(db);
    // A number above 999999 is treated as a bar code; when no book carries it, the code keeps the
    // typed number.
    if (picked.code > kHighestBookCode) {
        if (const qint64 code = codeOfBarcode(db, picked.code))
            picked.code = code;
    }
    // A number that is no book code (a bar code nobody has) finds no book.
    if (picked.code > std::numeric_limits<qint32>::max()) {
        // Every early return commits first, so no path leaves the read transaction open.
        transaction.commit();
        return picked;
    }

    QSqlQuery query
        = db::run(db, u"select * from BIBL_LIVROS where ATIVO = 'S' and COD_LIVRO = :LIVRO"_s,
            {{u"LIVRO"_s, picked.code}});
    // A missing book and an inactive book both end here with found false.
    if (!query.next()) {
        query.finish();
        transaction.commit();
        return picked;
    }
    const QSqlRecord book = query.record();
    query.finish();
    picked.found = true;
    picked.summary = summaryOf(book);
    // Kept as a QVariant so that an empty DIASDEVOL can be told apart from 0.
    picked.diasDevol = book.value(u"DIASDEVOL"_s);

    // The reservation screen gets no copy list, so selected stays -1.
    if (screen == PickerScreen::Reservation) {
        picked.summary << availabilityOf(db, picked.code, picked.someCopyAvailable);
    } else {
        picked.copies = copiesOf(db, picked.code);
        // There is no break here, so the last entry with that number wins; when none matches,
        // selected stays -1.
        if (ownCopy) {
            for (qsizetype i = 0; i < picked.copies.size(); ++i)
                if (picked.copies.at(i).copy == *ownCopy)
                    picked.selected = int(i);
        } else if (!picked.copies.isEmpty()) {
            // The selection starts at 0 so that an entry is always chosen, then moves to the first
            // lendable copy.
            picked.selected = 0;
            for (qsizetype i = 0; i < picked.copies.size(); ++i)
                if (picked.copies.at(i).lendable()) {
                    picked.selected = int(i);
                    break;
                }
        }
    }
    transaction.commit();
    return picked;
}

BorrowerFields MostraTipo(const QVariant &tipoAf)
{
    // Only an exact "L" means a reader; a null or any other value gives the employee fields.
    if (tipoAf.toString() == u"L"_s)
        return {true, u"Cód.Leitor"_s, {u"GLeitor"_s, u"BLeitor"_s}, {u"GFunc"_s, u"BFunc"_s}};
    return {false, u"Cód.Funcionário"_s, {u"GFunc"_s, u"BFunc"_s}, {u"GLeitor"_s, u"BLeitor"_s}};
}

} // namespace livrana::circulation
