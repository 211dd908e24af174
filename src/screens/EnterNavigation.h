#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace livrana::screens {

// Enter moves the focus to the next field of a screen, in the order given,
// instead of reaching the field as a character; Enter on a button presses it.
// With arrows on, Down and Up move forward and back between fields as well
// (not out of lists and drop-downs, which use them themselves).
class EnterNavigation : public QObject
{
    Q_OBJECT

public:
    EnterNavigation(QObject *parent, const QList<QWidget *> &order, bool arrows = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(QWidget *from, int step);

    QList<QPointer<QWidget>> m_order;
    bool m_arrows;
};

} // namespace livrana::screens
