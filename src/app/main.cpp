/*
 * Sets the application's names, version, theme and language, then installs a dialog-based message
 * service for the whole run and opens the main window. It returns 1 without entering the event
 * loop when the window has no connection.
 */
#include "Language.h"
#include "TFPrincipal.h"
#include "Theme.h"
#include "screens/DialogMessageService.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Livrana"_s);
    QApplication::setApplicationDisplayName(u"Livrana"_s);
    QApplication::setApplicationVersion(QStringLiteral(LIVRANA_VERSION));
    livrana::applyBlueTheme(app);
    livrana::app::usePortuguese(app);

    livrana::DialogMessageService dialogs;
    livrana::setMessageService(&dialogs);

    livrana::app::TFPrincipal FPrincipal;
    if (!FPrincipal.isConnected())
        return 1;
    FPrincipal.show();
    const int code = app.exec();
    // The global service pointer is cleared before dialogs goes out of scope, so it never points
    // at a destroyed object.
    livrana::setMessageService(nullptr);
    return code;
}
