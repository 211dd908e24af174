/*
 * Publishers' code-table screen: the constructor hands publishersTable() to CodeTableScreen and
 * links each column-title click to CarregaAutores. CarregaAutores runs the import, then re-reads
 * the grid.
 */
#include "TFCadEditoras.h"

#include "db/DbError.h"
#include "registers/CodeTables.h"
#include "screens/MessageService.h"

namespace livrana::registers {

TFCadEditoras::TFCadEditoras(QSqlDatabase db, QWidget *parent)
    : CodeTableScreen(std::move(db), publishersTable(), parent)
{
    connect(this, &CodeTableScreen::titleClicked, this, &TFCadEditoras::CarregaAutores);
}

// On a DbError the message is shown, the grid is still refreshed and 0 is returned, since `added`
// keeps its initial value.
int TFCadEditoras::CarregaAutores()
{
    int added = 0;
    try {
        added = importPublishers(database());
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    refresh();
    return added;
}

void openPublishers(const access::SessionContext &context, QWidget *parent)
{
    TFCadEditoras screen(context.database(), parent);
    screen.exec();
}

} // namespace livrana::registers
