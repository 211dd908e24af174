/*
 * Shows the return list, a LoanListScreen for LoanList::Returns; openReturnList returns only once
 * the dialog is closed.
 */
#include "TFCadDevol.h"

namespace livrana::circulation {

TFCadDevol::TFCadDevol(
    const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent)
    : LoanListScreen(context, LoanList::Returns, std::move(entry), parent)
{ }

void openReturnList(const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry)
{
    TFCadDevol screen(context, std::move(entry), parent);
    screen.exec();
}

} // namespace livrana::circulation
