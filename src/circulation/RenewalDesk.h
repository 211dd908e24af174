#pragma once

#include "BookPicker.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace livrana::circulation {

inline const QString kRenewalCaption = QStringLiteral("Renovação de Empréstimos (Locações)");

// The history a renewal adds to the remark: "Renov:" and "_(dd/mm/yy days)"
// for every earlier renewal and for this one.
QString renewalHistory(const QList<std::pair<QDate, int>> &earlier, const QDate &today, int days);
// The remark after a renewal, at most `width` characters: a remark holding
// only an earlier history (or none, or null) becomes the new history; any
// other keeps its text with the history after a comma.
QString renewedRemark(const QVariant &remark, const QString &history, int width = 100);

// The renewal of one open loan by one more lending period of its book: the
// loan, due DT_RETIRADA + the earlier renewals' days + twice the lending
// period, counts the renewal and carries its history in the remark; a
// renewal row records it. Both are written in one transaction. A renewal is
// always allowed, overdue or reserved. DbError carries the server's message.
class RenewalDesk
{
public:
    explicit RenewalDesk(QSqlDatabase db);

    db::RecordWriter &record() { return m_loan; }
    const db::RecordWriter &record() const { return m_loan; }
    const PickedBook &book() const { return m_book; }
    int lendingPeriod() const { return m_lendingPeriod; }
    BorrowerFields MostraTipo() const;
    // The three lines of the notice: "Renovação por", "mais (7) dias",
    // "2° Renovação".
    const QStringList &notice() const { return m_notice; }

    // Opening: moves the renewal sequence past the highest stored renewal.
    // Throws DbError.
    void alignSequence();
    // Opens the loan and prepares its renewal made `today`. False when the
    // loan is not stored, is returned, or its book is no longer an active
    // book (there is then no lending period to renew it by).
    bool open(int sequencia, const QDate &today);

    // Writes the renewal row and the prepared loan (with the remark as the
    // operator left it, cut to its width). A loan changed, renewed or
    // returned at another workstation since it was opened is refused and
    // nothing is written.
    db::SaveResult confirm();

private:
    QSqlDatabase m_db;
    db::RecordWriter m_loan;
    PickedBook m_book;
    int m_lendingPeriod = 0;
    QStringList m_notice;
    QDate m_today;
};

} // namespace livrana::circulation
