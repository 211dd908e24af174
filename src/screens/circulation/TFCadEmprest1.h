#pragma once

#include "LoanForm.h"
#include "circulation/LoanDesk.h"

#include <functional>

namespace livrana::circulation {

// "Cadastro de Empréstimos (Locações)": one loan. Opened for new loans it
// takes one loan after another: the book's code or bar code (a scanner types
// it and presses Enter), the copy, the borrower, the withdrawal date, then
// "&Confirma"; each confirmed loan offers its receipt and a blank loan
// follows. Opened on a stored loan it only shows it and prints its receipt.
// The rules are those of LoanDesk; the screen shows their verdicts.
class TFCadEmprest1 : public LoanForm
{
    Q_OBJECT

public:
    explicit TFCadEmprest1(const access::SessionContext &context, QWidget *parent = nullptr);

    // New loans, or the stored loan `sequencia` to view; false when that loan
    // is gone.
    bool open(bool novo, qint64 sequencia = 0);

    // A blank loan, the cursor in the book's code.
    void Novo();

    void GCodLivroExit();
    void GCodExExit();
    void GLeitorExit();
    void GFuncExit();
    void GDtRetiradaExit();
    void BLivrClick();
    void BLeitorClick();
    void BFuncClick();
    void BConfClick();
    void BReciboClick();
    // The copy-link repair (a double click on "Sequencia").
    void LCodDblClick();

    const LoanDesk &desk() const { return m_desk; }

protected:
    void fieldLeft(QWidget *field) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Carrega();
    void MostraTipo();
    void borrowerChosen(bool reader, int code);
    // Leaving the reader's or the employee's code: the desk's check of it.
    void borrowerExit(QLineEdit *field, std::optional<Problem> (LoanDesk::*check)());

    LoanDesk m_desk;
};

} // namespace livrana::circulation
