/*
 * Sets the pt_BR locale as default and installs two translators: the toolkit's own qtbase file
 * when it can be loaded, and ToolkitGaps for a few file-dialog texts. ToolkitGaps is installed
 * last, and Qt searches translators from the most recently installed, so its answers come first.
 */
#include "Language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace livrana::app {

namespace {

// Texts the toolkit's own translations leave in English (the file dialogs'
// kinds of entries).
class ToolkitGaps : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // It loads no file, so it reports itself non-empty to count as a translator that has texts.
    bool isEmpty() const override { return false; }

    QString translate(
        const char *context, const char *source, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // An empty result means no translation here, so the lookup goes on to the other
        // translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(source, "Folder") == 0)
            return u"Pasta"_s;
        if (qstrcmp(source, "Drive") == 0)
            return u"Unidade"_s;
        if (qstrcmp(source, "File") == 0)
            return u"Arquivo"_s;
        if (qstrcmp(source, "%1 File") == 0)
            return u"Arquivo %1"_s;
        return {};
    }
};

} // namespace

bool usePortuguese(QApplication &app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    // Parented to the application so it lives as long as the application does; it is deleted at
    // once if its file is not found.
    auto *toolkit = new QTranslator(&app);
    const bool found = toolkit->load(
        brazil, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QApplication::installTranslator(toolkit);
    else
        delete toolkit;
    QApplication::installTranslator(new ToolkitGaps(&app));
    // The result reports only the qtbase file; ToolkitGaps is installed either way.
    return found;
}

} // namespace livrana::app
