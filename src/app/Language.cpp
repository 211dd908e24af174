#include "Language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace livrana::app {

bool usePortuguese(QApplication &app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto *toolkit = new QTranslator(&app);
    const bool found = toolkit->load(
        brazil, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QApplication::installTranslator(toolkit);
    else
        delete toolkit;
    return found;
}

} // namespace livrana::app
