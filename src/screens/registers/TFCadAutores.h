#pragma once

#include "screens/CodeTableScreen.h"

namespace livrana::registers {

// "Manutenção de Autores": the authors edited in their grid.
class TFCadAutores : public screens::CodeTableScreen
{
    Q_OBJECT

public:
    explicit TFCadAutores(QSqlDatabase db, QWidget *parent = nullptr);
};

// Shows the authors' screen modally and destroys it when it closes.
void openAuthors(QSqlDatabase db, QWidget *parent);

} // namespace livrana::registers
