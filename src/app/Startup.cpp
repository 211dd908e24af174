/*
 * Connects to the database at startup from the application folder and configuration folders, hands
 * the resulting notices to the message service, and returns the state.
 */
#include "Startup.h"

#include "screens/MessageService.h"

namespace livrana::app {

db::StartupState runStartup(const QString &dirAplic, const QStringList &configFolders,
    MessageService &messages, const QString &connectionName)
{
    db::StartupState state = db::connectAtStartup(dirAplic, configFolders, connectionName);
    messages.show(state.notices);
    return state;
}

} // namespace livrana::app
