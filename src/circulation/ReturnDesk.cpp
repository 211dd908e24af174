/*
 * Drives the return of one loan held in a RecordWriter over BIBL_LOCACOES. open loads the loan,
 * marks it returned today and, when the book is found and the loan has a withdrawal date, sets the
 * due date from the lending period plus the renewed days. returnDateExit keeps the return date
 * between the loan date and the day given to open. confirm applies that check, trims the note and
 * saves the loan, and the save callback frees the copy. open must run first, since it sets
 * m_today, which returnDateExit compares against.
 */
#include "ReturnDesk.h"

#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace livrana::circulation {

// Sums QTD_DIAS over the loan's renewal rows; coalesce turns no rows into 0, so a loan that was
// never renewed adds nothing to its due date.
int renewedDays(const QSqlDatabase &db, int sequencia)
{
    return db::scalar(db,
        u"select coalesce(sum(QTD_DIAS), 0) from RENOVACAO where SEQ_LOCACAO = :LOCACAO"_s,
        {{u"LOCACAO"_s, sequencia}})
        .toInt();
}

ReturnDesk::ReturnDesk(QSqlDatabase db)
    : m_db(db)
    , m_loan(db, u"BIBL_LOCACOES"_s, u"SEQUENCIA"_s, db::RecordWriter::KeySource::Database)
{ }

BorrowerFields ReturnDesk::MostraTipo() const
{
    return circulation::MostraTipo(m_loan.value(u"TIPO_AF"_s));
}

bool ReturnDesk::open(int sequencia, const QDate &today)
{
    // Reset before loading, so a failed or partial open leaves no book or period from the loan
    // opened before.
    m_book = {};
    m_lendingPeriod = 0;
    m_today = today;
    if (!m_loan.load(sequencia) || m_loan.value(u"DEVOLVIDO"_s).toString() == u"S"_s)
        return false;
    m_loan.setValue(u"DT_RETORNO"_s, today);
    m_loan.setValue(u"DEVOLVIDO"_s, u"S"_s);
    // A loan with no book code stays marked returned, but its due date is not recomputed.
    if (m_loan.value(u"COD_LIVRO"_s).isNull())
        return true;
    m_book = PesqLivro(m_db, PickerScreen::Return, m_loan.value(u"COD_LIVRO"_s).toLongLong(),
        m_loan.value(u"COD_EXEMPLAR"_s).toInt());
    if (!m_book.found)
        return true;
    m_lendingPeriod = m_book.lendingPeriod();
    const QDate withdrawal = m_loan.value(u"DT_RETIRADA"_s).toDate();
    if (withdrawal.isValid()) {
        db::Transaction transaction(m_db);
        const int renewed = renewedDays(m_db, sequencia);
        transaction.commit();
        // Example: withdrawn on the 1st, a lending period of 7 days and 3 renewed days give a due
        // date of the 11th.
        m_loan.setValue(u"DT_DEVOLUCAO"_s, withdrawal.addDays(m_lendingPeriod + renewed));
    }
    return true;
}

void ReturnDesk::returnDateExit()
{
    const QDate returned = m_loan.value(u"DT_RETORNO"_s).toDate();
    const QDate loanDate = m_loan.value(u"DATA"_s).toDate();
    // An invalid loan date skips the lower bound; an empty return date, one after the open day, or
    // one before a valid loan date becomes m_today.
    if (!returned.isValid() || returned > m_today || (loanDate.isValid() && returned < loanDate))
        m_loan.setValue(u"DT_RETORNO"_s, m_today);
}

db::SaveResult ReturnDesk::confirm()
{
    returnDateExit();
    m_loan.setValue(u"DEVOLVIDO"_s, u"S"_s);
    m_loan.setValue(
        u"OBSERVACAO"_s, m_loan.cut(u"OBSERVACAO"_s, m_loan.value(u"OBSERVACAO"_s).toString()));
    // The callback gets the saved loan's key. The update zeroes the copy's SEQ_LOCACAO unless it
    // points at a different loan that is still open (DEVOLVIDO 'N'), so a copy already lent again
    // keeps its holder.
    return m_loan.save([this](const QVariant &loan) {
        db::run(m_db,
            u"update BIBL_LIVR_EX E set E.SEQ_LOCACAO = 0 where E.COD_LIVRO = :LIVRO "
            u"and E.COD_EXEMPLAR = :EXEMPLAR and not exists (select 1 from BIBL_LOCACOES L "
            u"where L.SEQUENCIA = E.SEQ_LOCACAO and L.SEQUENCIA <> :LOCACAO "
            u"and L.DEVOLVIDO = 'N')"_s,
            {{u"LIVRO"_s, m_loan.value(u"COD_LIVRO"_s)},
                {u"EXEMPLAR"_s, m_loan.value(u"COD_EXEMPLAR"_s)}, {u"LOCACAO"_s, loan}});
    });
}

} // namespace livrana::circulation
