#pragma once

#include "screens/ListScreen.h"

#include <QSqlDatabase>

class QComboBox;

namespace livrana::registers {

// "Consulta de Leitores" as a lookup: a double click on a reader closes the
// screen with its code in VCODIGO; closing it otherwise leaves VCODIGO at 0.
class TFConsLeitores : public screens::ListScreen
{
    Q_OBJECT

public:
    explicit TFConsLeitores(QSqlDatabase db, QWidget *parent = nullptr);

    QComboBox *GAti = nullptr;
    QComboBox *GSex = nullptr;
};

} // namespace livrana::registers
