/*
 * Prepares and stores the renewal of one open loan. open() loads the loan into the record writer,
 * looks up its book for a lending period, reads the earlier renewals, and rewrites the due date,
 * renewal count and remark. confirm() then saves the loan and, from the save callback, inserts the
 * renewal row. renewalHistory and renewedRemark build the remark text. open() must succeed before
 * confirm(), since confirm() relies on the m_today and m_lendingPeriod that open() sets.
 */
#include "RenewalDesk.h"

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {
QString historyEntry(const QDate &date, int days)
{
    // One entry per renewal: a renewal of 7 days gives "_(dd/MM/yy 7)", with the date in two-digit
    // day, month and year.
    return u"_("_s + date.toString(u"dd/MM/yy"_s) + u" "_s + QString::number(days) + u")"_s;
}

const QString kHistoryStart = u"Renov:"_s;
} // namespace

QString renewalHistory(const QList<std::pair<QDate, int>> &earlier, const QDate &today, int days)
{
    // Earlier entries come in the order given, which open() reads by SEQUENCIA, so the oldest
    // comes first; this renewal's entry always closes the text.
    QString history = kHistoryStart;
    for (const auto &[date, granted] : earlier)
        history += historyEntry(date, granted);
    return history + historyEntry(today, days);
}

QString renewedRemark(const QVariant &remark, const QString &history, int width)
{
    // A null remark is an empty one.
    const QString text = remark.toString();
    // A remark starting with "Renov" is taken to be a previous history and dropped whole, because
    // the new history already repeats every earlier entry; histories therefore never pile up.
    if (text.isEmpty() || text.startsWith(u"Renov"_s))
        return history.left(width);
    // The cut takes the end off: with width 100 and a 90-character remark, the comma brings it to
    // 91, so only the first 9 characters of the history remain.
    return (text + u","_s + history).left(width);
}

RenewalDesk::RenewalDesk(QSqlDatabase db)
    : m_db(db)
    , m_loan(db, u"BIBL_LOCACOES"_s, u"SEQUENCIA"_s, db::RecordWriter::KeySource::Database)
{ }

BorrowerFields RenewalDesk::MostraTipo() const
{
    return circulation::MostraTipo(m_loan.value(u"TIPO_AF"_s));
}

void RenewalDesk::alignSequence()
{
    db::Transaction transaction(m_db);
    db::alignSequence(m_db, u"GEN_RENOVACAO_ID"_s, u"SEQUENCIA"_s, u"RENOVACAO"_s);
    transaction.commit();
}

bool RenewalDesk::open(int sequencia, const QDate &today)
{
    // Reset first, so a refused open leaves no book, period or notice from a previously opened
    // loan.
    m_book = {};
    m_lendingPeriod = 0;
    m_notice.clear();
    m_today = today;
    // "S" in DEVOLVIDO marks a returned loan; a loan without a book code cannot be renewed because
    // the lending period comes from the book.
    if (!m_loan.load(sequencia) || m_loan.value(u"DEVOLVIDO"_s).toString() == u"S"_s
        || m_loan.value(u"COD_LIVRO"_s).isNull())
        return false;
    m_book = PesqLivro(m_db, PickerScreen::Renewal, m_loan.value(u"COD_LIVRO"_s).toLongLong(),
        m_loan.value(u"COD_EXEMPLAR"_s).toInt());
    if (!m_book.found)
        return false;

    m_lendingPeriod = m_book.lendingPeriod();
    QList<std::pair<QDate, int>> earlier;
    int earlierDays = 0;
    {
        // Earlier renewals are read in their own transaction, oldest first, and their granted days
        // are summed for the due date.
        db::Transaction transaction(m_db);
        QSqlQuery query = db::run(m_db,
            u"select DATA, QTD_DIAS from RENOVACAO where SEQ_LOCACAO = :LOCACAO "
            u"order by SEQUENCIA"_s,
            {{u"LOCACAO"_s, sequencia}});
        while (query.next()) {
            earlier.append({query.value(0).toDate(), query.value(1).toInt()});
            earlierDays += query.value(1).toInt();
        }
        query.finish();
        transaction.commit();
    }
    // With two earlier renewals, count is 3, which is shown as "3° Renovação" and stored in
    // QTD_RENOV.
    const int count = int(earlier.size()) + 1;
    m_notice = {u"Renovação por"_s, u"mais ("_s + QString::number(m_lendingPeriod) + u") dias"_s,
        QString::number(count) + u"° Renovação"_s};

    const QDate withdrawal = m_loan.value(u"DT_RETIRADA"_s).toDate();
    // Due date = withdrawal + earlier days + 2 × period: with a period of 7 and one earlier
    // renewal of 7, this gives withdrawal + 7 + 14 = withdrawal + 21. Without a valid withdrawal
    // date, the loaded due date stays.
    if (withdrawal.isValid())
        m_loan.setValue(u"DT_DEVOLUCAO"_s, withdrawal.addDays(earlierDays + 2 * m_lendingPeriod));
    m_loan.setValue(u"QTD_RENOV"_s, count);
    m_loan.setValue(u"OBSERVACAO"_s,
        renewedRemark(m_loan.value(u"OBSERVACAO"_s),
            renewalHistory(earlier, today, m_lendingPeriod), m_loan.width(u"OBSERVACAO"_s)));
    return true;
}

db::SaveResult RenewalDesk::confirm()
{
    // Cut again here because the operator may have lengthened the remark after open() built it.
    m_loan.setValue(
        u"OBSERVACAO"_s, m_loan.cut(u"OBSERVACAO"_s, m_loan.value(u"OBSERVACAO"_s).toString()));
    // The callback receives the saved loan's key and inserts the renewal row with today's date and
    // the lending period found in open(). SEQUENCIA is sent as 0 and read back through
    // "returning".
    return m_loan.save([this](const QVariant &loan) {
        db::insertReturning(m_db,
            u"insert into RENOVACAO (SEQUENCIA, DATA, SEQ_LOCACAO, QTD_DIAS) "
            u"values (0, :DATA, :LOCACAO, :DIAS) returning SEQUENCIA"_s,
            {{u"DATA"_s, m_today}, {u"LOCACAO"_s, loan}, {u"DIAS"_s, m_lendingPeriod}});
    });
}

} // namespace livrana::circulation
