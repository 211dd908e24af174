#pragma once

#include "db/Configuration.h"

namespace livrana {
class MessageService;
}

namespace livrana::app {

// The creation step of the main window: directories, configuration file,
// connection; what goes wrong is shown through `messages`.
db::StartupState runStartup(const QString &dirAplic, const QStringList &configFolders,
    MessageService &messages, const QString &connectionName);

} // namespace livrana::app
