/*
 * A single application-wide filter, tracked by a QPointer, that eats input events while it is
 * installed. block() installs at most one; release() removes and deletes it, which nulls the
 * pointer so isBlocked() turns false again.
 */
#include "InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace livrana::screens {

namespace {
QPointer<InputBlocker> g_blocker;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}
} // namespace

void InputBlocker::block()
{
    // A second block() does nothing, and so does block() without a QApplication.
    if (g_blocker || !qApp)
        return;
    g_blocker = new InputBlocker(qApp);
    qApp->installEventFilter(g_blocker);
}

void InputBlocker::release()
{
    if (!g_blocker)
        return;
    qApp->removeEventFilter(g_blocker);
    delete g_blocker;
}

bool InputBlocker::isBlocked()
{
    return !g_blocker.isNull();
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (!isInput(event->type()))
        return false;
    // Input to any widget whose window is a message box passes through.
    if (auto *widget = qobject_cast<QWidget *>(watched);
        widget && qobject_cast<QMessageBox *>(widget->window()))
        return false;
    // Returning true drops the event before it reaches its target.
    return true;
}

} // namespace livrana::screens
