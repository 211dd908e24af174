/*
 * Describes the catalogue list once for both the list screen (TFCadLivros) and the lookup
 * (TFConsLivros), differing only in object name, columns and mode. The list screen adds the title
 * editor and printing. It also installs an event filter on the search panel, so that a double
 * click there runs the catalogue repair under a progress window.
 */
#include "TFCadLivros.h"

#include "reports/Listings.h"
#include "screens/reports/ListingPrint.h"

#include "TFCadLivros1.h"
#include "collection/Catalogue.h"
#include "db/DbError.h"
#include "screens/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace livrana::collection {

screens::ListScreenDescription catalogueListDescription(
    const QSqlDatabase &db, const QString &objectName, bool lookup)
{
    QStringList authors;
    QStringList classes;
    // On a database error the message is shown and the query is built with empty author and class
    // lists, so the screen still opens.
    try {
        authors = authorNames(db);
        classes = literaryClassNames(db);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    screens::ListScreenDescription description;
    description.objectName = objectName;
    description.caption = kCatalogueCaption;
    description.size = QSize(1040, 526);
    description.query = catalogueQuery(authors, classes);
    description.columns = catalogueColumns(lookup);
    description.keyField = u"COD_LIVRO"_s;
    description.colours = catalogueColours();
    description.deletion = catalogueDeletion();
    return description;
}

// The panel and filters are found by object name among the widgets the base built. findChild gives
// null when there is none, hence the check below.
TFCadLivros::TFCadLivros(QSqlDatabase db, const QString &aspas, QWidget *parent)
    : ListScreen(db, catalogueListDescription(db, u"FCadLivros"_s, false), Mode::List, parent)
    , Panel1(findChild<QWidget *>(u"Panel1"_s))
    , GAti(filter(u"GAti"_s))
    , GAutor(filter(u"GAutor"_s))
    , GClass(filter(u"GClass"_s))
    , m_aspas(aspas)
{
    setEditor([this](bool novo) { openEditor(novo); });
    setPrinter([this] {
        reports::printListScreen(*this, reports::catalogueListingTemplate(), u"Título/Class."_s);
    });
    if (Panel1)
        Panel1->installEventFilter(this);
}

bool TFCadLivros::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::MouseButtonDblClick) {
        Panel1DblClick();
        // Returning true consumes the double click.
        return true;
    }
    return ListScreen::eventFilter(watched, event);
}

void TFCadLivros::openEditor(bool novo)
{
    TFCadLivros1 edit(database(), m_aspas, this);
    // The current key goes along even for a new title, where open ignores it. The editor runs only
    // when the title could be opened.
    if (edit.open(novo, currentKey()))
        edit.exec();
}

void TFCadLivros::Panel1DblClick()
{
    // A range of 0..0 shows a busy bar until the first callback sets the real maximum. A null
    // cancel text leaves out the cancel button. No auto close or reset keeps the window up until
    // it is closed below.
    QProgressDialog progress(u"Verificando o acervo..."_s, QString(), 0, 0, this);
    progress.setObjectName(u"ProgressoVerificacao"_s);
    progress.setWindowTitle(kCatalogueCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    try {
        // For example, done 3 and total 120 set the maximum to 120 and show "3 de 120".
        // processEvents keeps the window painting during the work. The callback always returns
        // true.
        repairCatalogue(database(), [&progress](int done, int total) {
            if (progress.maximum() != total)
                progress.setMaximum(total);
            progress.setValue(done);
            progress.setLabelText(u"Verificando o acervo: %1 de %2"_s.arg(done).arg(total));
            QApplication::processEvents();
            return true;
        });
    } catch (const db::DbError &e) {
        // The progress window is closed before either message, so it does not sit behind the
        // message box.
        progress.close();
        messages().error(e.message());
        return;
    }
    progress.close();
    messages().information(kRepairFinished);
}

void openCatalogue(const access::SessionContext &context, QWidget *parent)
{
    TFCadLivros screen(context.database(), context.Aspas, parent);
    screen.exec();
}

} // namespace livrana::collection
