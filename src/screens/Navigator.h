#pragma once

#include <QHash>
#include <QWidget>

class QToolButton;

namespace livrana::screens {

// The record navigator bar under a list: first, previous, next, last, and as
// a screen needs them new, delete, edit, save, cancel and refresh.
class Navigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    Navigator(QWidget *parent, const QList<Button> &buttons);
    QToolButton *button(Button which) const { return m_buttons.value(which); }

Q_SIGNALS:
    void clicked(livrana::screens::Navigator::Button which);

private:
    QHash<Button, QToolButton *> m_buttons;
};

} // namespace livrana::screens
