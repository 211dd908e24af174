#include "TFCadClassLiter.h"

#include "registers/CodeTables.h"

namespace livrana::registers {

TFCadClassLiter::TFCadClassLiter(QSqlDatabase db, QWidget *parent)
    : CodeTableScreen(std::move(db), literaryClassesTable(), parent)
{ }

void openLiteraryClasses(QSqlDatabase db, QWidget *parent)
{
    TFCadClassLiter screen(std::move(db), parent);
    screen.exec();
}

} // namespace livrana::registers
