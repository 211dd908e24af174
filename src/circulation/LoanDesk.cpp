/*
 * Runs the loan entry screen around one BIBL_LOCACOES record held by a RecordWriter, together with
 * the picked book, its lending period and an optional pending reservation. The field-exit methods
 * update the record and hand the screen a Problem or a Question. confirm checks the record, checks
 * the book and borrower again inside a transaction, then saves; the same save links the copy and
 * fulfils a reservation, or the commit is skipped when the copy was taken. Existing loans are
 * view-only, and repairCopyLinks rebuilds copy links from the open loans.
 */
#include "LoanDesk.h"

#include "db/Dates.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

// The copy could not be linked: lent or made inactive since it was listed.
struct CopyTaken
{
};

bool positive(const QVariant &code)
{
    // Null, 0 and negative codes all count as missing.
    return !code.isNull() && code.toLongLong() > 0;
}

bool conflict(const db::DbError &error)
{
    return error.kind() == db::DbError::Kind::Conflict;
}

// Links the copy to the loan only while it is active and on the shelf.
void linkCopy(
    const QSqlDatabase &db, const QVariant &loan, const QVariant &book, const QVariant &copy)
{
    // Stays null when the update matched no row.
    QVariant linked;
    try {
        // The conditions in the where clause make the link only while the copy is active and on
        // the shelf; returning shows whether a row changed.
        QSqlQuery update = db::run(db,
            u"update BIBL_LIVR_EX set SEQ_LOCACAO = :LOCACAO where COD_LIVRO = :LIVRO "
            u"and COD_EXEMPLAR = :EXEMPLAR and ATIVO = 'S' and SEQ_LOCACAO = 0 "
            u"returning COD_EXEMPLAR"_s,
            {{u"LOCACAO"_s, loan}, {u"LIVRO"_s, book}, {u"EXEMPLAR"_s, copy}});
        if (update.next())
            linked = update.value(0);
        update.finish();
    } catch (const db::DbError &error) {
        // Lent at another workstation after this transaction began.
        if (conflict(error))
            throw CopyTaken {};
        // Any other database error reaches the caller unchanged.
        throw;
    }
    // A copy that no longer met the conditions is reported the same way as a conflict, and confirm
    // catches both.
    if (linked.isNull())
        throw CopyTaken {};
}

// The borrower's oldest open reservation of the book becomes fulfilled by
// the loan; other borrowers' reservations stay open.
void fulfilReservation(const QSqlDatabase &db, const QVariant &loan, const QVariant &book,
    bool reader, const QVariant &borrower)
{
    // The filter picks the borrower column by type: readers by COD_ALUNO, employees by
    // COD_FUNCIONARIO with TIPO_AF 'F'.
    const QString holder = reader ? u"TIPO_AF = 'L' and COD_ALUNO = :QUEM"_s
                                  : u"TIPO_AF = 'F' and COD_FUNCIONARIO = :QUEM"_s;
    // The subselect takes this borrower's lowest open COD_RESERVA for the book; when there is
    // none, the update touches no row and raises no error.
    db::run(db,
        u"update RESERVA set SITUACAO = 'F', SEQ_LOCACAO = :LOCACAO where COD_RESERVA = "
        u"(select first 1 COD_RESERVA from RESERVA where COD_LIVRO = :LIVRO and SITUACAO = 'A' "
        u"and "_s
            + holder + u" order by COD_RESERVA)"_s,
        {{u"LOCACAO"_s, loan}, {u"LIVRO"_s, book}, {u"QUEM"_s, borrower}});
}

} // namespace

QVariant activeBorrowerName(const QSqlDatabase &db, bool reader, const QVariant &code)
{
    QSqlQuery query = db::run(db,
        reader ? u"select NOME from ALUNO where ATIVO = 'S' and COD_ALUNO = :CODIGO"_s
               : u"select NOME from FUNCIONARIOS where ATIVO = 'S' and MATRICULA = :CODIGO"_s,
        {{u"CODIGO"_s, code}});
    QVariant name;
    // An invalid result means no active borrower; a row with a null name gives an empty string, so
    // callers can tell "not found" apart from "no name".
    if (query.next())
        name = query.value(0).isNull() ? QVariant(u""_s) : query.value(0);
    query.finish();
    return name;
}

LoanDesk::LoanDesk(QSqlDatabase db)
    : m_db(db)
    , m_loan(db, u"BIBL_LOCACOES"_s, u"SEQUENCIA"_s, db::RecordWriter::KeySource::Database)
{ }

int LoanDesk::loanNumber() const
{
    // A record not yet saved has no number and shows 0.
    return m_loan.isNew() ? 0 : m_loan.value(u"SEQUENCIA"_s).toInt();
}

void LoanDesk::alignSequence()
{
    db::Transaction transaction(m_db);
    db::alignSequence(m_db, u"GEN_BIBL_LOCACOES"_s, u"SEQUENCIA"_s, u"BIBL_LOCACOES"_s);
    transaction.commit();
}

void LoanDesk::Novo(const QDate &today, int userCode)
{
    // The due date starts as today because the lending period is 0 until a book is picked; the
    // copy starts at 1.
    m_loan.prepareNew();
    m_loan.setValue(u"DATA"_s, today);
    m_loan.setValue(u"USUARIO"_s, userCode);
    m_loan.setValue(u"TIPO_AF"_s, u"L"_s);
    m_loan.setValue(u"COD_ALUNO"_s, 0);
    m_loan.setValue(u"NOME"_s, u""_s);
    m_loan.setValue(u"COD_FUNCIONARIO"_s, 0);
    m_loan.setValue(u"COD_LIVRO"_s, 0);
    m_loan.setValue(u"COD_EXEMPLAR"_s, 1);
    m_loan.setValue(u"DT_RETIRADA"_s, today);
    m_loan.setValue(u"DT_DEVOLUCAO"_s, today);
    m_loan.setValue(u"DEVOLVIDO"_s, u"N"_s);
    m_loan.setValue(u"OBSERVACAO"_s, u""_s);
    // The book, period and reservation are cleared so that nothing from the previous record
    // carries over.
    m_book = {};
    m_lendingPeriod = 0;
    m_reservation.reset();
}

bool LoanDesk::open(int sequencia)
{
    if (!m_loan.load(sequencia))
        return false;
    m_book = {};
    m_lendingPeriod = 0;
    m_reservation.reset();
    // Picking the stored book fills the summary and selects the loan's own copy; since the record
    // is not new, its dates and copy stay as saved.
    if (!m_loan.value(u"COD_LIVRO"_s).isNull())
        pick(m_loan.value(u"COD_LIVRO"_s).toLongLong());
    return true;
}

void LoanDesk::pick(qint64 typed)
{
    std::optional<int> ownCopy;
    // The own copy is passed only for a saved loan, so a new loan gets the first lendable copy
    // instead.
    if (!isNew())
        ownCopy = m_loan.value(u"COD_EXEMPLAR"_s).toInt();
    m_book = PesqLivro(m_db, PickerScreen::Loan, typed, ownCopy);
    // A code above the 32-bit range (an unresolved bar code) is stored as 0.
    m_loan.setValue(u"COD_LIVRO"_s,
        m_book.code <= std::numeric_limits<qint32>::max() ? m_book.code : qint64(0));
    if (!m_book.found) {
        // No copy of another book stays offered for this code.
        m_book.copies.clear();
        m_lendingPeriod = 0;
        return;
    }
    m_lendingPeriod = m_book.lendingPeriod();
    // A saved loan keeps its dates and copy as stored.
    if (!isNew())
        return;
    // Recomputes the due date from the new period: a withdrawal on 10 March with a 14-day period
    // gives 24 March.
    withdrawalDateExit();
    if (const CopyEntry *copy = m_book.selectedCopy())
        m_loan.setValue(u"COD_EXEMPLAR"_s, copy->copy);
}

LoanDesk::BookExit LoanDesk::bookExit(qint64 typed)
{
    BookExit exit;
    // Cleared before picking, so a reservation found for an earlier book cannot be applied to this
    // one.
    m_reservation.reset();
    pick(typed);
    exit.found = m_book.found;
    if (!exit.found || !isNew())
        return exit;

    db::Transaction transaction(m_db);
    QSqlQuery query = db::run(m_db,
        u"select first 1 TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, DATA from RESERVA "
        u"where COD_LIVRO = :LIVRO and SITUACAO = 'A' order by COD_RESERVA"_s,
        {{u"LIVRO"_s, m_book.code}});
    if (!query.next()) {
        query.finish();
        transaction.commit();
        return exit;
    }
    Reservation reservation {query.value(0).toString(), query.value(1).toLongLong(),
        query.value(2).toLongLong(), QString()};
    const QDate date = query.value(3).toDate();
    query.finish();
    const bool reader = reservation.tipoAf == u"L"_s;
    const QVariant name = db::scalar(m_db,
        reader ? u"select NOME from ALUNO where COD_ALUNO = :CODIGO"_s
               : u"select NOME from FUNCIONARIOS where MATRICULA = :CODIGO"_s,
        {{u"CODIGO"_s, reader ? reservation.reader : reservation.employee}});
    transaction.commit();
    // When the holder's name cannot be read, no question is asked and no reservation is kept.
    if (!name.isValid() || name.isNull())
        return exit;
    reservation.name = name.toString();
    m_reservation = reservation;
    exit.reservation = Question {u"ATENÇÃO: Este livro tem uma reserva para "_s + reservation.name
            + u" em "_s + db::displayDate(date),
        QString(), true};
    return exit;
}

bool LoanDesk::bookChosen(qint64 code)
{
    m_reservation.reset();
    pick(code);
    return m_book.found;
}

void LoanDesk::answerReservation(bool yes)
{
    // The reservation is used only when the answer is yes and one is pending; in every case it is
    // cleared afterwards.
    if (yes && m_reservation) {
        const bool reader = m_reservation->tipoAf == u"L"_s;
        m_loan.setValue(u"TIPO_AF"_s, m_reservation->tipoAf);
        // The holder's name goes through m_loan.cut for NOME before it is stored.
        m_loan.setValue(u"NOME"_s, m_loan.cut(u"NOME"_s, m_reservation->name));
        m_loan.setValue(u"COD_ALUNO"_s, reader ? m_reservation->reader : QVariant(0));
        m_loan.setValue(u"COD_FUNCIONARIO"_s, reader ? QVariant(0) : m_reservation->employee);
    }
    m_reservation.reset();
}

void LoanDesk::chooseCopy(int copy)
{
    m_loan.setValue(u"COD_EXEMPLAR"_s, copy);
    // When the copy is not in the list, selected stays -1.
    m_book.selected = -1;
    for (qsizetype i = 0; i < m_book.copies.size(); ++i)
        if (m_book.copies.at(i).copy == copy)
            m_book.selected = int(i);
}

std::optional<Problem> LoanDesk::copyExit() const
{
    // A saved loan is never checked here.
    if (!isNew())
        return std::nullopt;
    // A copy missing from the listed copies, or one that is not active and on the shelf, is
    // refused.
    const CopyEntry *copy = m_book.copy(m_loan.value(u"COD_EXEMPLAR"_s).toInt());
    if (copy && copy->lendable())
        return std::nullopt;
    return Problem::information(kCopyRefused, u"GCodLivro"_s);
}

std::optional<Problem> LoanDesk::borrowerExit(bool reader)
{
    const QString column = reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s;
    const QString field = reader ? u"GLeitor"_s : u"GFunc"_s;
    const QVariant code = m_loan.value(column);
    // A zero or empty code returns a Problem with no message but with the field, so the screen can
    // return focus to it.
    if (!positive(code))
        return Problem::information(QString(), field);
    db::Transaction transaction(m_db);
    const QVariant name = activeBorrowerName(m_db, reader, code);
    transaction.commit();
    // An invalid name means no active borrower with that code.
    if (!name.isValid())
        return Problem::information(reader ? kReaderNotFound : kEmployeeNotFound, field);
    // An empty stored name leaves the name already in the record.
    if (!name.toString().isEmpty())
        m_loan.setValue(u"NOME"_s, m_loan.cut(u"NOME"_s, name.toString()));
    return std::nullopt;
}

std::optional<Problem> LoanDesk::readerExit()
{
    return borrowerExit(true);
}

std::optional<Problem> LoanDesk::employeeExit()
{
    return borrowerExit(false);
}

BorrowerFields LoanDesk::MostraTipo() const
{
    return circulation::MostraTipo(m_loan.value(u"TIPO_AF"_s));
}

void LoanDesk::withdrawalDateExit()
{
    const QDate withdrawal = m_loan.value(u"DT_RETIRADA"_s).toDate();
    if (isNew() && withdrawal.isValid())
        m_loan.setValue(u"DT_DEVOLUCAO"_s, withdrawal.addDays(m_lendingPeriod));
}

LoanDesk::Confirmation LoanDesk::confirm()
{
    // A saved loan cannot be confirmed again.
    if (!isNew())
        return {Problem::information(kViewOnly), 0, std::nullopt};

    const bool reader = m_loan.value(u"TIPO_AF"_s).toString() == u"L"_s;
    // The other borrower column is zeroed, so only the one for the chosen type is saved.
    m_loan.setValue(reader ? u"COD_FUNCIONARIO"_s : u"COD_ALUNO"_s, 0);

    // The trimmed name must be longer than kLongestRefusedName characters.
    if (m_loan.value(u"NOME"_s).toString().trimmed().size() <= kLongestRefusedName)
        return {Problem::error(kBorrowerNameMissing), 0, std::nullopt};
    const QVariant book = m_loan.value(u"COD_LIVRO"_s);
    if (!positive(book))
        return {Problem::error(kBookMissing, u"GCodLivro"_s), 0, std::nullopt};
    const QVariant copy = m_loan.value(u"COD_EXEMPLAR"_s);
    if (!positive(copy))
        return {Problem::error(kCopyMissing, u"GCodLivro"_s), 0, std::nullopt};
    // The copy is checked again against the listing before the database is touched.
    if (std::optional<Problem> refused = copyExit())
        return {refused, 0, std::nullopt};
    const QVariant borrower = m_loan.value(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s);
    if (!positive(borrower))
        return {Problem::error(kBorrowerMissing, u"GTipo"_s), 0, std::nullopt};

    // The book and borrower are checked again in the same transaction that saves the loan.
    db::Transaction transaction(m_db);
    // The book is the one picked and still active; the borrower is still
    // active and the loan carries the name stored for that code.
    if (!m_book.found || m_book.code != book.toLongLong()
        || !db::exists(m_db,
            u"select 1 from BIBL_LIVROS where ATIVO = 'S' and COD_LIVRO = :LIVRO"_s,
            {{u"LIVRO"_s, book}}))
        return {Problem::error(kBookMissing, u"GCodLivro"_s), 0, std::nullopt};
    const QVariant name = activeBorrowerName(m_db, reader, borrower);
    if (!name.isValid())
        return {Problem::error(reader ? kReaderNotFound : kEmployeeNotFound,
                    reader ? u"GLeitor"_s : u"GFunc"_s),
            0, std::nullopt};
    // The name typed by the operator is kept, so it can be put back if the copy turns out to be
    // taken.
    const QVariant typedName = m_loan.value(u"NOME"_s);
    if (!name.toString().isEmpty())
        m_loan.setValue(u"NOME"_s, m_loan.cut(u"NOME"_s, name.toString()));
    // The due date is recomputed just before saving.
    withdrawalDateExit();

    db::SaveResult result;
    try {
        // save calls the lambda with the new loan key, so linking the copy and fulfilling the
        // reservation happen in the same transaction as the insert.
        result = m_loan.save([&](const QVariant &loan) {
            linkCopy(m_db, loan, book, copy);
            fulfilReservation(m_db, loan, book, reader, borrower);
        });
        transaction.commit();
    } catch (const CopyTaken &) {
        m_loan.setValue(u"NOME"_s, typedName);
        return {Problem::information(kCopyRefused, u"GCodLivro"_s), 0, std::nullopt};
    }
    // On success the saved key is returned with the question about printing the receipt.
    return {std::nullopt, result.key.toInt(), Question {kPrintLoanReceipt, u"ATENÇÃO"_s, true}};
}

Problem LoanDesk::repairCopyLinks(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // Each copy with an open loan (book code above 0) gets the highest SEQUENCIA among its open
    // loans, so open loans 40 and 52 give 52; copies without an open loan are left as they are.
    db::run(db,
        u"update BIBL_LIVR_EX E set E.SEQ_LOCACAO = "
        u"(select max(L.SEQUENCIA) from BIBL_LOCACOES L where L.COD_LIVRO = E.COD_LIVRO "
        u"and L.COD_EXEMPLAR = E.COD_EXEMPLAR and L.DEVOLVIDO = 'N') "
        u"where exists (select 1 from BIBL_LOCACOES L where L.COD_LIVRO > 0 "
        u"and L.COD_LIVRO = E.COD_LIVRO and L.COD_EXEMPLAR = E.COD_EXEMPLAR "
        u"and L.DEVOLVIDO = 'N')"_s);
    transaction.commit();
    return Problem::information(kCopyLinksRepaired);
}

} // namespace livrana::circulation
