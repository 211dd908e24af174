#pragma once

#include "MessageService.h"

namespace livrana {

// Messages and questions as modal message boxes over the active window.
class DialogMessageService final : public MessageService
{
public:
    void information(const QString &text, const QString &title) override;
    void warning(const QString &text, const QString &title) override;
    void error(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title, bool defaultYes) override;
};

} // namespace livrana
