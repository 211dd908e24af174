/*
 * Builds the employee lookup list from the shared employees list description and binds GAti to
 * that list's filter of the same name.
 */
#include "TFConsFuncionarios.h"

#include "TFCadFuncionarios.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

TFConsFuncionarios::TFConsFuncionarios(QSqlDatabase db, QWidget *parent)
    : ListScreen(
        std::move(db), employeesListDescription(u"FConsFuncionarios"_s), Mode::Lookup, parent)
    , GAti(filter(u"GAti"_s))
{ }

} // namespace livrana::registers
