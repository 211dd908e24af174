/*
 * Loan entry form built on LoanForm, with a LoanDesk holding the loan record and book being
 * edited. Leaving a watched field runs its exit handler. The handler stores the field into the
 * desk's record, lets the desk check it or fill it in, and shows the record again; the desk
 * reports trouble as a Problem, which the form shows. open either starts a blank loan through Novo
 * or loads a stored loan, and Carrega redraws the form from the desk. Confirma records a new loan,
 * refreshes the list, offers the receipt and starts a blank loan.
 */
#include "TFCadEmprest1.h"

#include "db/DbError.h"
#include "screens/MessageService.h"
#include "screens/collection/TFConsLivros.h"
#include "screens/registers/TFConsFuncionarios.h"
#include "screens/registers/TFConsLeitores.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

TFCadEmprest1::TFCadEmprest1(const access::SessionContext &context, QWidget *parent)
    : LoanForm(context, kLoanEditCaption, parent)
    , m_desk(database())
{
    setObjectName(u"FCadEmprest1"_s);
    enableOnly({GCodLivro, BLivr, GCodEx, GLivro, GTipo, GLeitor, BLeitor, GFunc, BFunc,
        GDtRetirada, GObs});
    setEnterOrder({GCodLivro, GCodEx, GTipo, GLeitor, GFunc, GDtRetirada, GObs, BConf});
    watchExit({GCodLivro, GCodEx, GTipo, GLeitor, GFunc, GDtRetirada});

    // Entries chosen by the operator; the screen's own changes are silent.
    connect(GCodEx, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_desk.chooseCopy(GCodEx->itemData(index).toInt()); });
    // A change of kind stores GTip's value and switches between the reader and the employee fields
    // at once.
    connect(GTipo, &QComboBox::currentIndexChanged, this, [this] { MostraTipo(); });
    connect(BLivr, &QToolButton::clicked, this, &TFCadEmprest1::BLivrClick);
    connect(BLeitor, &QToolButton::clicked, this, &TFCadEmprest1::BLeitorClick);
    connect(BFunc, &QToolButton::clicked, this, &TFCadEmprest1::BFuncClick);
    connect(BConf, &QPushButton::clicked, this, &TFCadEmprest1::BConfClick);
    connect(BRecibo, &QPushButton::clicked, this, &TFCadEmprest1::BReciboClick);
}

bool TFCadEmprest1::open(bool novo, qint64 sequencia)
{
    try {
        // The sequence is aligned before either path, both for a new loan and for a stored one.
        m_desk.alignSequence();
        if (novo) {
            Novo();
            return true;
        }
        // Keys outside 1 to the qint32 maximum are refused before the int cast.
        if (sequencia <= 0 || sequencia > std::numeric_limits<qint32>::max()
            || !m_desk.open(int(sequencia)))
            return false;
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    Carrega();
    moveFocus(GCodLivro);
    return true;
}

void TFCadEmprest1::Novo()
{
    try {
        // On a database error the message is shown, and the form still redraws from whatever the
        // desk holds.
        m_desk.Novo(QDate::currentDate(), context().session.CodigoDoUsuario);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    Carrega();
    moveFocus(GCodLivro);
    // What a scanner types replaces the 0 of the blank loan.
    GCodLivro->selectAll();
}

void TFCadEmprest1::Carrega()
{
    showLoan(m_desk.record());
    showBook(m_desk.book());
    MostraTipo();
    const bool novo = m_desk.isNew();
    // Only a new loan can be confirmed; the receipt button and MVisual are for stored loans.
    BConf->setEnabled(novo);
    BRecibo->setEnabled(!novo);
    MVisual->setVisible(!novo);
}

void TFCadEmprest1::MostraTipo()
{
    storeField(GTipo, m_desk.record());
    showBorrowerFields(m_desk.MostraTipo());
}

void TFCadEmprest1::fieldLeft(QWidget *field)
{
    // Changing the borrower's kind is no leaving of the borrower's code.
    const bool toKind = QApplication::focusWidget() == GTipo;
    if (field == GCodLivro)
        GCodLivroExit();
    else if (field == GCodEx)
        GCodExExit();
    else if (field == GTipo)
        MostraTipo();
    else if (field == GLeitor && !toKind)
        GLeitorExit();
    else if (field == GFunc && !toKind)
        GFuncExit();
    else if (field == GDtRetirada)
        GDtRetiradaExit();
}

void TFCadEmprest1::GCodLivroExit()
{
    LoanDesk::BookExit exit;
    try {
        // Text that is not a number becomes 0 here, and the desk is left to decide whether
        // anything is found.
        exit = m_desk.bookExit(GCodLivro->text().trimmed().toLongLong());
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    showBook(m_desk.book());
    if (!exit.found) {
        // The field keeps what was typed.
        moveFocus(GCodLivro, true);
        return;
    }
    // A reservation on the book is put to the operator, and the answer goes back to the desk
    // before the loan is shown.
    if (exit.reservation)
        m_desk.answerReservation(messages().ask(*exit.reservation));
    showLoan(m_desk.record());
    MostraTipo();
    // A free copy is chosen already: the borrower comes next.
    const CopyEntry *copy = m_desk.book().selectedCopy();
    // Focus goes to the reader or the employee field, whichever the current kind shows.
    if (m_desk.isNew() && copy && copy->lendable())
        moveFocus(m_desk.MostraTipo().reader ? GLeitor : GFunc, true);
}

void TFCadEmprest1::GCodExExit()
{
    if (const std::optional<Problem> problem = m_desk.copyExit())
        showProblem(*problem, true);
    MostraTipo();
}

void TFCadEmprest1::GLeitorExit()
{
    borrowerExit(GLeitor, &LoanDesk::readerExit);
}

void TFCadEmprest1::GFuncExit()
{
    borrowerExit(GFunc, &LoanDesk::employeeExit);
}

// check is a LoanDesk member called on m_desk after the typed code is stored, so the check sees
// the code the operator typed.
void TFCadEmprest1::borrowerExit(QLineEdit *field, std::optional<Problem> (LoanDesk::*check)())
{
    storeField(field, m_desk.record());
    std::optional<Problem> problem;
    try {
        problem = (m_desk.*check)();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    showLoan(m_desk.record());
    if (problem)
        showProblem(*problem, true);
}

void TFCadEmprest1::GDtRetiradaExit()
{
    storeField(GDtRetirada, m_desk.record());
    m_desk.withdrawalDateExit();
    showLoan(m_desk.record());
}

void TFCadEmprest1::BLivrClick()
{
    collection::TFConsLivros lookup(database(), this);
    lookup.exec();
    // A code of 0 or less means the lookup was closed without a choice.
    if (lookup.VCODIGO <= 0)
        return;
    bool found = false;
    try {
        found = m_desk.bookChosen(lookup.VCODIGO);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    showLoan(m_desk.record());
    showBook(m_desk.book());
    if (!found)
        moveFocus(GCodLivro);
}

void TFCadEmprest1::borrowerChosen(bool reader, int code)
{
    if (code <= 0)
        return;
    // The chosen code is written as if typed, and then the same exit check runs.
    m_desk.record().setValue(reader ? u"COD_ALUNO"_s : u"COD_FUNCIONARIO"_s, code);
    showLoan(m_desk.record());
    if (reader)
        GLeitorExit();
    else
        GFuncExit();
}

void TFCadEmprest1::BLeitorClick()
{
    registers::TFConsLeitores lookup(database(), this);
    lookup.exec();
    borrowerChosen(true, lookup.VCODIGO);
}

void TFCadEmprest1::BFuncClick()
{
    registers::TFConsFuncionarios lookup(database(), this);
    lookup.exec();
    borrowerChosen(false, lookup.VCODIGO);
}

void TFCadEmprest1::BConfClick()
{
    // A stored loan is only viewed, so confirming it does nothing.
    if (!m_desk.isNew())
        return;
    storeEnabledFields(m_desk.record());
    LoanDesk::Confirmation confirmation;
    try {
        confirmation = m_desk.confirm();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    showLoan(m_desk.record());
    // On a problem the form keeps the loan as entered so it can be corrected.
    if (confirmation.problem) {
        showProblem(*confirmation.problem);
        return;
    }
    // The list is refreshed before the receipt question, so it already shows the new loan.
    if (m_refreshList)
        m_refreshList();
    if (confirmation.receipt && messages().ask(*confirmation.receipt))
        printReceipt(reports::ReceiptKind::Loan, confirmation.loanNumber);
    Novo();
}

void TFCadEmprest1::BReciboClick()
{
    // Only a loan with a number above 0 has a receipt.
    if (m_desk.loanNumber() > 0)
        printReceipt(reports::ReceiptKind::Loan, m_desk.loanNumber());
}

void TFCadEmprest1::LCodDblClick()
{
    try {
        // Runs the desk's copy-link repair on the whole database and shows its report.
        messages().show(LoanDesk::repairCopyLinks(database()));
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

bool TFCadEmprest1::eventFilter(QObject *watched, QEvent *event)
{
    // The double click on LCod is consumed here, so LoanForm never sees it.
    if (watched == LCod && event->type() == QEvent::MouseButtonDblClick) {
        LCodDblClick();
        return true;
    }
    return LoanForm::eventFilter(watched, event);
}

} // namespace livrana::circulation
