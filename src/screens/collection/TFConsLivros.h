#pragma once

#include "screens/ListScreen.h"

#include <QSqlDatabase>

class QComboBox;

namespace livrana::collection {

// "Consulta de Acervo de Livros" as a lookup: a double click on a title closes
// the screen with its code in VCODIGO; closing it otherwise leaves VCODIGO at 0.
class TFConsLivros : public screens::ListScreen
{
    Q_OBJECT

public:
    explicit TFConsLivros(QSqlDatabase db, QWidget *parent = nullptr);

    QComboBox *GAti = nullptr;
    QComboBox *GAutor = nullptr;
    QComboBox *GClass = nullptr;
};

} // namespace livrana::collection
