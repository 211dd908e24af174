#pragma once

#include "screens/MessageService.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace livrana::test {

// Records every message and question, answers questions from a script, and
// installs itself as the message service for its lifetime.
class RecordingMessageService final : public MessageService
{
public:
    struct Entry
    {
        Kind kind;
        QString title;
        QString text;
        bool defaultYes = false;
    };

    RecordingMessageService();
    ~RecordingMessageService() override;

    void information(const QString &text, const QString &title) override;
    void warning(const QString &text, const QString &title) override;
    void error(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title, bool defaultYes) override;

    // Answers for the coming questions, in order; when none is left a
    // question is answered with its default button.
    void answer(std::initializer_list<bool> answers);

    const QList<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QString lastText() const { return m_entries.isEmpty() ? QString() : m_entries.last().text; }
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QList<bool> m_answers;
};

} // namespace livrana::test
