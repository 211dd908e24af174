#pragma once

#include "access/SessionContext.h"
#include "circulation/BookPicker.h"
#include "db/Problem.h"
#include "db/RecordWriter.h"
#include "reports/Receipts.h"
#include "screens/DateField.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QToolButton>

#include <functional>

namespace livrana::db {
class RecordWriter;
}

namespace livrana::circulation {

// The fields of one loan as the loan, return and renewal entry screens lay
// them out, each showing its column of BIBL_LOCACOES; the screens decide
// which of them can be edited and what leaving each one does. Reader codes
// show eight digits, employee codes five, copy numbers two.
class LoanForm : public QDialog
{
    Q_OBJECT

public:
    QLabel *LCod = nullptr; // "Sequencia"
    QLineEdit *GCod = nullptr;
    screens::DateField *GDta = nullptr;
    QLineEdit *GCodLivro = nullptr;
    QToolButton *BLivr = nullptr;
    QComboBox *GCodEx = nullptr;
    QPlainTextEdit *GLivro = nullptr;
    QComboBox *GTipo = nullptr;
    QLabel *LLeitor = nullptr; // "Cód.Leitor" or "Cód.Funcionário"
    QLineEdit *GLeitor = nullptr;
    QToolButton *BLeitor = nullptr;
    QLineEdit *GFunc = nullptr;
    QToolButton *BFunc = nullptr;
    QLineEdit *GNom = nullptr;
    screens::DateField *GDtRetirada = nullptr;
    screens::DateField *GDtDevol = nullptr;
    screens::DateField *GDtRetorno = nullptr;
    QComboBox *GDevolv = nullptr;
    QLineEdit *GObs = nullptr;
    QPushButton *BConf = nullptr;
    QPushButton *BRecibo = nullptr;
    QLabel *MVisual = nullptr; // the view-only notice

    // How the list behind the screen re-reads its rows after a confirmation.
    void setListRefresh(std::function<void()> refresh) { m_refreshList = std::move(refresh); }

protected:
    LoanForm(const access::SessionContext &context, const QString &caption, QWidget *parent);

    QSqlDatabase database() const { return m_db; }
    const access::SessionContext &context() const { return m_context; }

    // Every field from the loan.
    void showLoan(const db::RecordWriter &loan);
    // What the enabled fields hold into the loan.
    void storeEnabledFields(db::RecordWriter &loan) const;
    // One field's value into its column.
    void storeField(QWidget *field, db::RecordWriter &loan) const;
    // The book's summary and its copy list, the selected copy shown.
    void showBook(const PickedBook &book);
    // Shows the reader's or the employee's code with its label and button.
    void showBorrowerFields(const BorrowerFields &fields);
    // Everything disabled except these fields (and the confirm button).
    void enableOnly(const QList<QWidget *> &editable);
    // Enter and Down move along these fields in this order, Up back.
    void setEnterOrder(const QList<QWidget *> &order);

    // Called when the operator leaves a field that has an exit check (the
    // window losing the focus, a list opening its entries or the cursor
    // being moved back by a check does not count).
    virtual void fieldLeft(QWidget *field) { Q_UNUSED(field); }
    void watchExit(const QList<QWidget *> &fields);
    // Puts the cursor in a field without running the exit check of the one
    // it leaves; `later` waits for the focus change under way to end.
    void moveFocus(QWidget *field, bool later = false);
    // Shows a rule's verdict (a verdict without text only moves the cursor)
    // and puts the cursor in the field it names (`later`: as moveFocus).
    void showProblem(const Problem &problem, bool later = false);
    // Shows the receipt of the loan in the report preview; nothing when the
    // loan has no receipt row.
    void printReceipt(reports::ReceiptKind kind, int loanNumber);
    // Confirms a return or a renewal of `loan`: the list re-reads its rows;
    // saved, the receipt is shown and the screen closes; refused (changed or
    // deleted at another workstation: nothing was written), the refusal is
    // shown and the screen closes; a database error is shown and the screen
    // stays.
    void confirmAndClose(const db::RecordWriter &loan,
        const std::function<db::SaveResult()> &confirm, reports::ReceiptKind receipt);

    std::function<void()> m_refreshList;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QString column;
        QWidget *field;
        QString format;
    };
    QWidget *focusTarget(QWidget *field) const;

    access::SessionContext m_context;
    QSqlDatabase m_db;
    QList<Binding> m_bindings;
    QList<QWidget *> m_watched;
    bool m_movingFocus = false;
};

} // namespace livrana::circulation
