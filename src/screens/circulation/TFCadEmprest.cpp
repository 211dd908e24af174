/*
 * Shows the loan register, a LoanListScreen for LoanList::Register; openLoanRegister returns only
 * once the dialog is closed.
 */
#include "TFCadEmprest.h"

namespace livrana::circulation {

TFCadEmprest::TFCadEmprest(
    const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent)
    : LoanListScreen(context, LoanList::Register, std::move(entry), parent)
{ }

void openLoanRegister(const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry)
{
    TFCadEmprest screen(context, std::move(entry), parent);
    screen.exec();
}

} // namespace livrana::circulation
