/*
 * Renewal form for one open loan: only the remark can be changed, the receipt button is hidden,
 * and a notice label is added to the form. open aligns the desk's sequence and loads the loan as
 * of today. It then shows the loan, the book, the borrower fields and the desk's notice. Confirma
 * stores the editable field and passes the desk's confirm to confirmAndClose, with the renewal
 * receipt.
 */
#include "TFCadRenov1.h"

#include "db/DbError.h"
#include "screens/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

TFCadRenov1::TFCadRenov1(const access::SessionContext &context, QWidget *parent)
    : LoanForm(context, kRenewalCaption, parent)
    , m_desk(database())
{
    setObjectName(u"FCadRenov1"_s);
    enableOnly({GObs});
    BRecibo->hide();
    setEnterOrder({GObs, BConf});

    // The notice in the top right corner: white bold on magenta.
    M1 = new QLabel(this);
    M1->setObjectName(u"M1"_s);
    M1->setAlignment(Qt::AlignCenter);
    M1->setAutoFillBackground(true);
    QPalette palette = M1->palette();
    palette.setColor(QPalette::Window, QColor(227, 49, 157));
    palette.setColor(QPalette::WindowText, Qt::white);
    M1->setPalette(palette);
    QFont font(u"Tahoma"_s, 12);
    font.setBold(true);
    M1->setFont(font);
    M1->setMargin(4);
    // The notice is placed only when the form's layout is a grid, spanning rows 0 and 1 of column
    // 2.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(M1, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    connect(BConf, &QPushButton::clicked, this, &TFCadRenov1::BConfClick);
}

bool TFCadRenov1::open(qint64 sequencia)
{
    try {
        m_desk.alignSequence();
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
    // Each notice line from the desk is shown on its own line of the label.
    M1->setText(m_desk.notice().join(u'\n'));
    moveFocus(GObs);
    return true;
}

void TFCadRenov1::BConfClick()
{
    // The remark must be in the record before the desk confirms the renewal.
    storeEnabledFields(m_desk.record());
    confirmAndClose(
        m_desk.record(), [this] { return m_desk.confirm(); }, reports::ReceiptKind::Renewal);
}

} // namespace livrana::circulation
