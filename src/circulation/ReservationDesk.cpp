/*
 * Runs the reservation entry screen over one RESERVA record. Novo() or open() fill the record
 * writer, and Carrega() then derives what is shown beside it: the picked book and the holder's
 * name. The field-exit methods pick the book again or reread the holder's name as the operator
 * types, and confirm() checks the book and holder, then saves, all inside one transaction. m_book
 * and m_name are display state rebuilt from the record and never stored.
 */
#include "ReservationDesk.h"

#include "LoanDesk.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

bool positive(const QVariant &code)
{
    // A null code, or one of 0 or less, counts as no code; Novo() sets every code to 0, so a fresh
    // reservation has neither holder nor book.
    return !code.isNull() && code.toLongLong() > 0;
}

} // namespace

ReservationDesk::ReservationDesk(QSqlDatabase db)
    : m_db(db)
    , m_reservation(db, u"RESERVA"_s, u"COD_RESERVA"_s, db::RecordWriter::KeySource::Database)
{ }

void ReservationDesk::alignSequence()
{
    db::Transaction transaction(m_db);
    db::alignSequence(m_db, u"GEN_RESERVA_ID"_s, u"COD_RESERVA"_s, u"RESERVA"_s);
    transaction.commit();
}

void ReservationDesk::Novo(const QDate &today)
{
    m_reservation.prepareNew();
    m_reservation.setValue(u"DATA"_s, today);
    m_reservation.setValue(u"TIPO_AF"_s, u"L"_s);
    m_reservation.setValue(u"COD_FUNCIONARIO"_s, 0);
    m_reservation.setValue(u"COD_ALUNO"_s, 0);
    m_reservation.setValue(u"COD_LIVRO"_s, 0);
    m_reservation.setValue(u"SITUACAO"_s, u"A"_s);
    Carrega();
}

bool ReservationDesk::open(qint64 codReserva)
{
    if (!m_reservation.load(codReserva))
        return false;
    Carrega();
    return true;
}

void ReservationDesk::Carrega()
{
    m_name.clear();
    m_book = {};
    // COD_LIVRO is 0 rather than null on a new reservation, so pick() is still called.
    const QVariant book = m_reservation.value(u"COD_LIVRO"_s);
    if (!book.isNull())
        pick(book.toLongLong());
    // Both holder lookups share one transaction.
    db::Transaction transaction(m_db);
    // The employee's name wins when both codes are set.
    for (const bool reader : {true, false}) {
        const QVariant code = m_reservation.value(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s);
        if (!positive(code))
            continue;
        const QVariant name = activeBorrowerName(m_db, reader, code);
        // An empty or invalid name leaves the name found so far, so a holder without a usable name
        // shows the other holder's name, or nothing.
        if (name.isValid() && !name.toString().isEmpty())
            m_name = name.toString();
    }
    transaction.commit();
}

void ReservationDesk::pick(qint64 typed)
{
    m_book = PesqLivro(m_db, PickerScreen::Reservation, typed);
    // pick() writes the picked book's code back into the record; a code that does not fit 32 bits
    // is stored as 0, which positive() treats as no book.
    m_reservation.setValue(u"COD_LIVRO"_s,
        m_book.code <= std::numeric_limits<qint32>::max() ? m_book.code : qint64(0));
}

ReservationDesk::BookExit ReservationDesk::bookExit(qint64 typed)
{
    pick(typed);
    BookExit exit {m_book.found, std::nullopt};
    // The availability warning is given only for a found book, and bookChosen() never gives it.
    if (m_book.found && m_book.someCopyAvailable)
        exit.available = Problem::information(kSomeCopyAvailable);
    return exit;
}

bool ReservationDesk::bookChosen(qint64 code)
{
    pick(code);
    return m_book.found;
}

std::optional<Problem> ReservationDesk::holderExit(bool reader)
{
    // The field named in a Problem is the screen field the cursor returns to.
    const QString field = reader ? u"GLeitor"_s : u"GFunc"_s;
    const QVariant code = m_reservation.value(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s);
    // m_name is left untouched when no code is given.
    if (!positive(code))
        return Problem::information(QString(), field);
    db::Transaction transaction(m_db);
    const QVariant name = activeBorrowerName(m_db, reader, code);
    transaction.commit();
    // A refused code leaves no earlier holder's name on the screen.
    m_name = name.isValid() ? name.toString() : QString();
    if (!name.isValid())
        return Problem::information(reader ? kReaderNotFound : kEmployeeNotFound, field);
    return std::nullopt;
}

std::optional<Problem> ReservationDesk::readerExit()
{
    return holderExit(true);
}

std::optional<Problem> ReservationDesk::employeeExit()
{
    return holderExit(false);
}

BorrowerFields ReservationDesk::MostraTipo() const
{
    return circulation::MostraTipo(m_reservation.value(u"TIPO_AF"_s));
}

ReservationDesk::Confirmation ReservationDesk::confirm()
{
    // Any TIPO_AF other than "L" is treated as an employee reservation.
    const bool reader = m_reservation.value(u"TIPO_AF"_s).toString() == u"L"_s;
    const QVariant book = m_reservation.value(u"COD_LIVRO"_s);
    const QVariant holder = m_reservation.value(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s);
    const QStringList changed = m_reservation.changedColumns();
    // A new reservation checks every column; a stored one checks only the columns changed since it
    // was loaded.
    const auto checks = [&](const QString &column) { return isNew() || changed.contains(column); };

    db::Transaction transaction(m_db);
    // A book or a holder given must be active; a reservation already stored
    // can be finished or cancelled whatever became of them.
    if (checks(u"COD_LIVRO"_s) && positive(book)
        && !db::exists(m_db,
            u"select 1 from BIBL_LIVROS where ATIVO = 'S' and COD_LIVRO = :LIVRO"_s,
            {{u"LIVRO"_s, book}}))
        return {Problem::error(kBookMissing, u"GCodLivro"_s), 0};
    // Changing TIPO_AF alone also triggers the check, so switching a stored reservation from
    // reader to employee tests its employee code.
    if ((checks(u"TIPO_AF"_s) || checks(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s))
        && positive(holder) && !activeBorrowerName(m_db, reader, holder).isValid())
        return {Problem::error(reader ? kReaderNotFound : kEmployeeNotFound,
                    reader ? u"GLeitor"_s : u"GFunc"_s),
            0};
    const db::SaveResult result = m_reservation.save();
    if (!result.saved()) {
        // A refused save writes nothing.
        transaction.rollback();
        // What is stored now is what the screen shows next.
        if (result.outcome == db::SaveResult::Outcome::ChangedElsewhere)
            open(m_reservation.loadedKey().toLongLong());
        return {result.problem, 0};
    }
    transaction.commit();
    // The number comes from the save result, so a new reservation reports the key the database
    // gave it.
    return {std::nullopt, result.key.toLongLong()};
}

} // namespace livrana::circulation
