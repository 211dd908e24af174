/*
 * An event filter on each widget of a given order turns Enter, and optionally Up and Down, into
 * focus moves through that order. Moves wrap around the ends and skip hidden or disabled widgets.
 * Widgets are held through QPointer, so a widget deleted later becomes null and is skipped.
 */
#include "EnterNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace livrana::screens {

EnterNavigation::EnterNavigation(QObject *parent, const QList<QWidget *> &order, bool arrows)
    : QObject(parent)
    , m_arrows(arrows)
{
    for (QWidget *widget : order) {
        m_order.append(widget);
        widget->installEventFilter(this);
    }
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only keys without modifiers count; the keypad modifier is let through so the numeric-pad
    // Enter also moves.
    if (!widget || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;

    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->click();
            return true;
        }
        move(widget, +1);
        return true;
    }
    if (m_arrows && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        const bool usesArrows = qobject_cast<QComboBox *>(widget)
            || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
            || qobject_cast<QTextEdit *>(widget);
        // These widgets keep the arrows for their own use.
        if (usesArrows)
            return false;
        move(widget, key->key() == Qt::Key_Down ? +1 : -1);
        return true;
    }
    return false;
}

void EnterNavigation::move(QWidget *from, int step)
{
    const qsizetype at = m_order.indexOf(from);
    if (at < 0)
        return;
    const qsizetype n = m_order.size();
    // Starting at i = 1 and stopping before n never returns to the widget itself; when no other
    // widget is eligible, the focus stays.
    for (qsizetype i = 1; i < n; ++i) {
        // Wraps in both directions: with n = 5, at = 0 and step -1, ((-1 % 5) + 5) % 5 gives 4,
        // the last widget.
        QWidget *next = m_order.at(((at + step * i) % n + n) % n);
        if (next && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace livrana::screens
