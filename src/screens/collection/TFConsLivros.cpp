/*
 * Catalogue lookup: the shared catalogue description with lookup columns, run in Lookup mode. Its
 * filter combos are found by object name.
 */
#include "TFConsLivros.h"

#include "TFCadLivros.h"

using namespace Qt::StringLiterals;

namespace livrana::collection {

TFConsLivros::TFConsLivros(QSqlDatabase db, QWidget *parent)
    : ListScreen(db, catalogueListDescription(db, u"FConsLivros"_s, true), Mode::Lookup, parent)
    , GAti(filter(u"GAti"_s))
    , GAutor(filter(u"GAutor"_s))
    , GClass(filter(u"GClass"_s))
{ }

} // namespace livrana::collection
