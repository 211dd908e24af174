#pragma once

#include "LoanListScreen.h"

namespace livrana::circulation {

// The return list ("Devolução de Empréstimos (Locações)"): open loans only; "&Devolver" and a
// double click open the return of the current loan.
class TFCadDevol : public LoanListScreen
{
    Q_OBJECT

public:
    TFCadDevol(
        const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent = nullptr);
};

// Opens it modally from the main window; `entry` opens the entry screen.
void openReturnList(const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry);

} // namespace livrana::circulation
