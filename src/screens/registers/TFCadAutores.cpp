#include "TFCadAutores.h"

#include "registers/CodeTables.h"

namespace livrana::registers {

// The authors' maintenance screen is the generic code-table screen run over the authors table.
TFCadAutores::TFCadAutores(QSqlDatabase db, QWidget *parent)
    : CodeTableScreen(std::move(db), authorsTable(), parent)
{ }

void openAuthors(const access::SessionContext &context, QWidget *parent)
{
    // The screen lives on the stack, so it is destroyed when exec returns.
    TFCadAutores screen(context.database(), parent);
    screen.exec();
}

} // namespace livrana::registers
