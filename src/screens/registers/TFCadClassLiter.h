#pragma once

#include "access/SessionContext.h"
#include "screens/CodeTableScreen.h"

namespace livrana::registers {

// "Manutenção de Classificação Literária": the literary classes edited in
// their grid.
class TFCadClassLiter : public screens::CodeTableScreen
{
    Q_OBJECT

public:
    explicit TFCadClassLiter(QSqlDatabase db, QWidget *parent = nullptr);
};

// Shows the literary classes' screen modally and destroys it when it closes.
void openLiteraryClasses(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::registers
