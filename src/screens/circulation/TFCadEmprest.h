#pragma once

#include "LoanListScreen.h"

namespace livrana::circulation {

// The loan register ("Consulta de Empréstimos (Locações)"): "&Novo" opens the entry screen for a
// new loan, a double click opens the current loan; "&Imprime" prints the listed loans.
class TFCadEmprest : public LoanListScreen
{
    Q_OBJECT

public:
    TFCadEmprest(
        const access::SessionContext &context, LoanEntryOpener entry, QWidget *parent = nullptr);
};

// Opens it modally from the main window; `entry` opens the entry screen.
void openLoanRegister(
    const access::SessionContext &context, QWidget *parent, LoanEntryOpener entry);

} // namespace livrana::circulation
