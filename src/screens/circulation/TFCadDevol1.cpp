/*
 * Return form for one loan, backed by a ReturnDesk on the form's database. open loads the loan
 * into the desk as of today and shows its record, book and borrower fields. Leaving the return
 * date lets the desk recompute. Confirma stores the editable fields and passes the desk's confirm
 * to confirmAndClose, with the return receipt.
 */
#include "TFCadDevol1.h"

#include "db/DbError.h"
#include "screens/DateField.h"
#include "screens/MessageService.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

TFCadDevol1::TFCadDevol1(const access::SessionContext &context, QWidget *parent)
    : LoanForm(context, kReturnCaption, parent)
    , m_desk(database())
{
    setObjectName(u"FCadDevol1"_s);
    enableOnly({GDtRetorno, GObs});
    BRecibo->hide();
    setEnterOrder({GDtRetorno, GObs, BConf});
    watchExit({GDtRetorno});
    connect(BConf, &QPushButton::clicked, this, &TFCadDevol1::BConfClick);
}

bool TFCadDevol1::open(qint64 sequencia)
{
    try {
        // Keys outside 1 to the qint32 maximum are refused before the int cast.
        if (sequencia <= 0 || sequencia > std::numeric_limits<qint32>::max()
            || !m_desk.open(int(sequencia), QDate::currentDate()))
            return false;
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    showLoan(m_desk.record());
    showBook(m_desk.book());
    showBorrowerFields(m_desk.MostraTipo());
    moveFocus(GDtRetorno);
    return true;
}

void TFCadDevol1::fieldLeft(QWidget *field)
{
    if (field == GDtRetorno)
        GDtRetornoExit();
}

void TFCadDevol1::GDtRetornoExit()
{
    // The typed date must be in the record before the desk recomputes from it; the record is then
    // shown again with the results.
    storeField(GDtRetorno, m_desk.record());
    m_desk.returnDateExit();
    showLoan(m_desk.record());
}

void TFCadDevol1::BConfClick()
{
    storeEnabledFields(m_desk.record());
    confirmAndClose(
        m_desk.record(), [this] { return m_desk.confirm(); }, reports::ReceiptKind::Return);
}

} // namespace livrana::circulation
