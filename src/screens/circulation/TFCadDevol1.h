#pragma once

#include "LoanForm.h"
#include "circulation/ReturnDesk.h"

#include <functional>

namespace livrana::circulation {

// "Devolução de Empréstimos (Locações)": the return of one open loan. The
// loan shows returned today with its due date recomputed; only the return
// date and the remark can be changed. "&Confirma" records the return, shows
// the return receipt and closes the screen. The rules are those of
// ReturnDesk; the screen shows their verdicts.
class TFCadDevol1 : public LoanForm
{
    Q_OBJECT

public:
    explicit TFCadDevol1(const access::SessionContext &context, QWidget *parent = nullptr);

    // The open loan `sequencia`; false when it is gone or returned already.
    bool open(qint64 sequencia);

    void GDtRetornoExit();
    void BConfClick();

    const ReturnDesk &desk() const { return m_desk; }

protected:
    void fieldLeft(QWidget *field) override;

private:
    ReturnDesk m_desk;
};

} // namespace livrana::circulation
