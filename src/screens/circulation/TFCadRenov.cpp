/*
 * Shows the renewal list, a LoanListScreen for LoanList::Renewals; openRenewalList returns only
 * once the dialog is closed.
 */
#include "TFCadRenov.h"

namespace livrana::circulation {

TFCadRenov::TFCadRenov(
    const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent)
    : LoanListScreen(context, LoanList::Renewals, std::move(entry), parent)
{ }

void openRenewalList(const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry)
{
    TFCadRenov screen(context, std::move(entry), parent);
    screen.exec();
}

} // namespace livrana::circulation
