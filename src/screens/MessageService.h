#pragma once

#include "db/Problem.h"

#include <QString>

namespace livrana {

// The question every list asks before its own deletion rules.
inline const QString kDeleteRecordQuestion = QStringLiteral("Exclui o registro?");

// Every message and question the system shows goes through here: the program
// installs the dialog implementation, tests install a scripted one that
// records each text and answers the questions.
class MessageService
{
public:
    enum class Kind { Information, Warning, Error, Question };

    virtual ~MessageService() = default;

    // A plain notice with an OK button.
    virtual void information(const QString &text, const QString &title = QString()) = 0;
    // A warning with an OK button.
    virtual void warning(const QString &text, const QString &title = QString()) = 0;
    // An error box with an OK button.
    virtual void error(const QString &text, const QString &title = QString()) = 0;
    // A Yes/No question; true for Yes. defaultYes chooses the button that
    // Enter presses.
    virtual bool question(const QString &text, const QString &title, bool defaultYes) = 0;

    // A rule's verdict, in the box its kind asks for.
    void show(const Problem &problem);
    void show(const Problems &problems);
    bool ask(const Question &question)
    {
        return this->question(question.text, question.title, question.defaultYes);
    }
};

// The service in use. Until one is installed, messages go to the log and
// questions answer No.
MessageService &messages();
// Installs a service (not owned); nullptr goes back to the logging one.
void setMessageService(MessageService *service);

} // namespace livrana
