#pragma once

#include <QObject>

namespace livrana::screens {

// Swallows keyboard and mouse input to the program's windows between a
// successful login and the moment the main window has taken over the session,
// so that keys typed ahead do not reach it. Message boxes stay usable.
class InputBlocker : public QObject
{
    Q_OBJECT

public:
    static void block();
    static void release();
    static bool isBlocked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace livrana::screens
