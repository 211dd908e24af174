/*
 * Builds the reader lookup list from the shared readers list description and binds GAti and GSex
 * to its filters of those names.
 */
#include "TFConsLeitores.h"

#include "TFCadLeitores.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

TFConsLeitores::TFConsLeitores(QSqlDatabase db, QWidget *parent)
    : ListScreen(std::move(db), readersListDescription(u"FConsLeitores"_s), Mode::Lookup, parent)
    , GAti(filter(u"GAti"_s))
    , GSex(filter(u"GSex"_s))
{ }

} // namespace livrana::registers
