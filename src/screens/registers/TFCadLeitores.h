#pragma once

#include "access/SessionContext.h"
#include "screens/ListScreen.h"

#include <QSqlDatabase>

class QComboBox;
class QWidget;

namespace livrana::registers {

// The readers' list and lookup screens: search, filters, grid, colours and
// delete check.
screens::ListScreenDescription readersListDescription(const QString &objectName);

// "Consulta de Leitores": the readers' list. "&Novo" opens the edit screen
// for new readers, a double click opens the current reader.
class TFCadLeitores : public screens::ListScreen
{
    Q_OBJECT

public:
    explicit TFCadLeitores(QSqlDatabase db, QWidget *parent = nullptr);

    QComboBox *GAti = nullptr;
    QComboBox *GSex = nullptr;

private:
    void openEditor(bool novo);
};

// Opens the readers' list from the main window.
void openReaders(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::registers
