#pragma once

#include "PeriodListScreen.h"

namespace livrana::circulation {

// The list of loans the loan register, the return list and the renewal list
// share; loans are returned, never deleted.
class LoanListScreen : public PeriodListScreen
{
    Q_OBJECT

public:
    LoanListScreen(const access::SessionContext &context, LoanList list, LoanEntryOpener entry,
        QWidget *parent = nullptr);

    QComboBox *GDev = nullptr; // "Devolv."
};

} // namespace livrana::circulation
