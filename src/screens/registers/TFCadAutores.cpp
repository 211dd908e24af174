#include "TFCadAutores.h"

#include "registers/CodeTables.h"

namespace livrana::registers {

TFCadAutores::TFCadAutores(QSqlDatabase db, QWidget *parent)
    : CodeTableScreen(std::move(db), authorsTable(), parent)
{ }

void openAuthors(QSqlDatabase db, QWidget *parent)
{
    TFCadAutores screen(std::move(db), parent);
    screen.exec();
}

} // namespace livrana::registers
