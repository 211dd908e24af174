#pragma once

#include "PeriodListScreen.h"

namespace livrana::circulation {

// "Reserva de Livros": the reservations of a period, open ones at first;
// "&Reservar" opens the entry screen for a new reservation, a double click
// opens the current one (to finish or cancel it); "&Imprime" prints the list
// in name order. Reservations are cancelled, never deleted.
class TFCadReserva : public PeriodListScreen
{
    Q_OBJECT

public:
    TFCadReserva(
        const access::SessionContext &context, EntryOpener entry, QWidget *parent = nullptr);

    QComboBox *GSit = nullptr; // "Situação"
};

// Opens it modally from the main window; `entry` opens the entry screen.
void openReservationList(const access::SessionContext &context, QWidget *parent, EntryOpener entry);

} // namespace livrana::circulation
