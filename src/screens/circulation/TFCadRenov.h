#pragma once

#include "LoanListScreen.h"

namespace livrana::circulation {

// The renewal list ("Renovação de Empréstimos (Locações)"): open loans only; "&Renovar" and a
// double click open the renewal of the current loan.
class TFCadRenov : public LoanListScreen
{
    Q_OBJECT

public:
    TFCadRenov(
        const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent = nullptr);
};

// Opens it modally from the main window; `entry` opens the entry screen.
void openRenewalList(const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry);

} // namespace livrana::circulation
