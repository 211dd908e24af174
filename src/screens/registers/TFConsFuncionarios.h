#pragma once

#include "screens/ListScreen.h"

#include <QSqlDatabase>

class QComboBox;

namespace livrana::registers {

// "Consulta de Funcionários" as a lookup: a double click on an employee
// closes the screen with the MATRICULA in VCODIGO; closing it otherwise
// leaves VCODIGO at 0.
class TFConsFuncionarios : public screens::ListScreen
{
    Q_OBJECT

public:
    explicit TFConsFuncionarios(QSqlDatabase db, QWidget *parent = nullptr);

    QComboBox *GAti = nullptr;
};

} // namespace livrana::registers
