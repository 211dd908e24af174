#include "TFCadClassLiter.h"

#include "registers/CodeTables.h"

namespace livrana::registers {

// The literary classes' maintenance screen is the generic code-table screen run over the literary
// classes table.
TFCadClassLiter::TFCadClassLiter(QSqlDatabase db, QWidget *parent)
    : CodeTableScreen(std::move(db), literaryClassesTable(), parent)
{ }

void openLiteraryClasses(const access::SessionContext &context, QWidget *parent)
{
    // The screen lives on the stack, so it is destroyed when exec returns.
    TFCadClassLiter screen(context.database(), parent);
    screen.exec();
}

} // namespace livrana::registers
