#pragma once

#include "access/SessionContext.h"
#include "screens/CodeTableScreen.h"

namespace livrana::registers {

// "Manutenção de Editoras": the publishers edited in their grid. A click on
// a column title re-sorts the list and then takes in the publisher texts of
// the titles that are not stored yet.
class TFCadEditoras : public screens::CodeTableScreen
{
    Q_OBJECT

public:
    explicit TFCadEditoras(QSqlDatabase db, QWidget *parent = nullptr);

    // The publisher import, then the list re-read with its current search
    // and order. Returns how many publishers were added.
    int CarregaAutores();
};

// Shows the publishers' screen modally and destroys it when it closes.
void openPublishers(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::registers
