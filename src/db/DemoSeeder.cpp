#include "DemoSeeder.h"

namespace livrana::db {

DemoCounts seedDemo(const QSqlDatabase &, const DemoSize &)
{
    return {};
}

} // namespace livrana::db
