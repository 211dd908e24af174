#pragma once

#include "EntryForm.h"
#include "db/RecordWriter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace livrana::circulation {

// The fields of one loan as the loan, return and renewal entry screens lay
// them out, each showing its column of BIBL_LOCACOES; the screens decide
// which of them can be edited and what leaving each one does. Reader codes
// show eight digits, employee codes five, copy numbers two.
class LoanForm : public EntryForm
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

protected:
    LoanForm(const access::SessionContext &context, const QString &caption, QWidget *parent);

    // Every field from the loan.
    void showLoan(const db::RecordWriter &loan) { showRecord(loan); }
    // The book's summary and its copy list, the selected copy shown.
    void showBook(const PickedBook &book);
    // Shows the reader's or the employee's code with its label and button.
    void showBorrowerFields(const BorrowerFields &fields)
    {
        EntryForm::showBorrowerFields(fields, LLeitor);
    }
    // Everything disabled except these fields (and the confirm button).
    void enableOnly(const QList<QWidget *> &editable);
    // Confirms a return or a renewal of `loan`: the list re-reads its rows;
    // saved, the receipt is shown and the screen closes; refused (changed or
    // deleted at another workstation: nothing was written), the refusal is
    // shown and the screen closes; a database error is shown and the screen
    // stays.
    void confirmAndClose(const db::RecordWriter &loan,
        const std::function<db::SaveResult()> &confirm, reports::ReceiptKind receipt);
};

} // namespace livrana::circulation
