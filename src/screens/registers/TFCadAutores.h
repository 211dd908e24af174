#pragma once

#include "access/SessionContext.h"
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
void openAuthors(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::registers
