/*
 * Provides the fallback message service and the global pointer that messages() returns. Until
 * setMessageService installs another, notices go to the Qt log at info, warning or critical level,
 * and every question is logged and answered No. show() sends each Problem to the box its kind
 * names.
 */
#include "MessageService.h"

#include <QDebug>

namespace livrana {

namespace {
class LoggingMessageService final : public MessageService
{
public:
    void information(const QString &text, const QString &title) override
    {
        qInfo().noquote() << title << text;
    }
    void warning(const QString &text, const QString &title) override
    {
        qWarning().noquote() << title << text;
    }
    void error(const QString &text, const QString &title) override
    {
        qCritical().noquote() << title << text;
    }
    bool question(const QString &text, const QString &title, bool) override
    {
        qInfo().noquote() << title << text << "-> Não";
        // The answer is No whatever defaultYes asks for.
        return false;
    }
};

LoggingMessageService g_logging;
MessageService *g_current = &g_logging;
} // namespace

void MessageService::show(const Problem &problem)
{
    // A kind outside these three shows nothing.
    switch (problem.kind) {
    case Problem::Kind::Information:
        information(problem.text, problem.title);
        break;
    case Problem::Kind::Warning:
        warning(problem.text, problem.title);
        break;
    case Problem::Kind::Error:
        error(problem.text, problem.title);
        break;
    }
}

void MessageService::show(const Problems &problems)
{
    for (const Problem &problem : problems)
        show(problem);
}

MessageService &messages()
{
    return *g_current;
}

void setMessageService(MessageService *service)
{
    // Passing null restores the logging service, so messages() always has a target.
    g_current = service ? service : &g_logging;
}

} // namespace livrana
