#pragma once

#include "LoanForm.h"
#include "circulation/RenewalDesk.h"

#include <functional>

namespace livrana::circulation {

// "Renovação de Empréstimos (Locações)": the renewal of one open loan by one
// more lending period of its book. The loan shows its new due date, renewal
// count and remark with the renewal history, the notice M1 the days granted
// and the count; only the remark can be changed. "&Confirma" records the
// renewal, shows the renewal receipt and closes the screen. The rules are
// those of RenewalDesk; the screen shows their verdicts.
class TFCadRenov1 : public LoanForm
{
    Q_OBJECT

public:
    explicit TFCadRenov1(const access::SessionContext &context, QWidget *parent = nullptr);

    // The open loan `sequencia`, its renewal prepared; false when it is gone,
    // returned, or its book is no longer active.
    bool open(qint64 sequencia);

    void BConfClick();

    const RenewalDesk &desk() const { return m_desk; }

    QLabel *M1 = nullptr;

private:
    RenewalDesk m_desk;
};

} // namespace livrana::circulation
