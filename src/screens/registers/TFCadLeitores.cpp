/*
 * The readers' list screen. readersListDescription gathers the query, columns, key COD_ALUNO,
 * colours and delete check. TFCadLeitores opens it in list mode with the GAti and GSex filters, an
 * editor and a printer that prints by "Nome".
 */
#include "TFCadLeitores.h"

#include "TFCadLeitores1.h"
#include "registers/Readers.h"

#include "reports/Listings.h"
#include "screens/reports/ListingPrint.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

screens::ListScreenDescription readersListDescription(const QString &objectName)
{
    screens::ListScreenDescription description;
    description.objectName = objectName;
    description.caption = kReadersListCaption;
    description.size = QSize(1000, 560);
    description.query = readersQuery();
    description.columns = readersColumns();
    description.keyField = u"COD_ALUNO"_s;
    description.colours = readersColours();
    description.deletion = readersDeletion();
    return description;
}

TFCadLeitores::TFCadLeitores(QSqlDatabase db, QWidget *parent)
    : ListScreen(std::move(db), readersListDescription(u"FCadLeitores"_s), Mode::List, parent)
    , GAti(filter(u"GAti"_s))
    , GSex(filter(u"GSex"_s))
{
    setEditor([this](bool novo) { openEditor(novo); });
    setPrinter(
        [this] { reports::printListScreen(*this, reports::readersListingTemplate(), u"Nome"_s); });
}

// setListRefresh lets the edit screen refresh this list after each save while it stays open for
// more new readers. When open returns false, nothing is shown.
void TFCadLeitores::openEditor(bool novo)
{
    TFCadLeitores1 edit(database(), this);
    edit.setListRefresh([this] { refresh(); });
    if (edit.open(novo, currentKey()))
        edit.exec();
}

void openReaders(const access::SessionContext &context, QWidget *parent)
{
    TFCadLeitores screen(context.database(), parent);
    screen.exec();
}

} // namespace livrana::registers
