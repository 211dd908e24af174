/*
 * Stands in as the message service while alive, recording each call as an Entry and answering
 * questions from a scripted queue; the constructor installs it and the destructor sets the service
 * back to null.
 */
#include "RecordingMessageService.h"

namespace livrana::test {

RecordingMessageService::RecordingMessageService()
{
    setMessageService(this);
}

RecordingMessageService::~RecordingMessageService()
{
    setMessageService(nullptr);
}

void RecordingMessageService::information(const QString &text, const QString &title)
{
    m_entries.append({Kind::Information, title, text});
}

void RecordingMessageService::warning(const QString &text, const QString &title)
{
    m_entries.append({Kind::Warning, title, text});
}

void RecordingMessageService::error(const QString &text, const QString &title)
{
    m_entries.append({Kind::Error, title, text});
}

bool RecordingMessageService::question(const QString &text, const QString &title, bool defaultYes)
{
    m_entries.append({Kind::Question, title, text, defaultYes});
    // Answers are taken first in, first out: after answer({false, true}) the next two questions
    // get false then true, and a third gets its defaultYes.
    return m_answers.isEmpty() ? defaultYes : m_answers.takeFirst();
}

void RecordingMessageService::answer(std::initializer_list<bool> answers)
{
    m_answers.append(QList<bool>(answers));
}

QStringList RecordingMessageService::texts() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result << entry.text;
    return result;
}

} // namespace livrana::test
