/*
 * A date editor made of a masked line edit for dd/mm/yyyy text and a tool button that drops a
 * calendar menu. Text becomes a QDate through db::parseDisplayDate only when some digit was typed,
 * and a date goes back to text through db::displayDate. Typing and setDate both emit dateChanged.
 * An event filter on the edit checks the entry when the edit loses focus: it emits editingFinished
 * for an empty or valid date, and otherwise reports the error and puts the focus back.
 */
#include "DateField.h"

#include "db/Dates.h"
#include "screens/MessageService.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace livrana::screens {

DateField::DateField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_edit->setInputMask(u"99/99/9999;_"_s);
    // Wide enough for one character more than the mask, plus a 12 pixel margin.
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 12);
    m_button->setText(u"▼"_s);
    // The edit keeps the keyboard focus when the button is clicked.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(u"Calendário"_s);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    layout->addStretch();
    // setFocus() on the field, as save() and showProblem() do, lands in the line edit.
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendar);
    // textEdited fires only for the operator's edits, not for setText, so setDate emits
    // dateChanged itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { Q_EMIT dateChanged(); });
}

bool DateField::isEmpty() const
{
    QString digits = m_edit->text();
    // Separators and whitespace are stripped, so a mask with no digits in it counts as empty.
    digits.remove(u'/');
    return digits.trimmed().isEmpty();
}

QDate DateField::date() const
{
    return isEmpty() ? QDate() : db::parseDisplayDate(m_edit->text());
}

void DateField::setDate(const QDate &date)
{
    m_edit->setText(date.isValid() ? db::displayDate(date) : QString());
    Q_EMIT dateChanged();
}

void DateField::openCalendar()
{
    QMenu popup(this);
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    auto *action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    // Both a click and an activation apply the date. The popup lives on the stack and is captured
    // by reference, which holds because exec() blocks until it closes.
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](QDate picked) {
        setDate(picked);
        popup.close();
    });
    connect(calendar, &QCalendarWidget::activated, &popup, [this, &popup](QDate picked) {
        setDate(picked);
        popup.close();
    });
    popup.exec(mapToGlobal(QPoint(0, height())));
    m_edit->setFocus();
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        if (!isValid()) {
            const QString typed = m_edit->text();
            // Posted to the event loop so the message box opens after the focus change is done.
            // The typed text is captured at focus-out time.
            QTimer::singleShot(0, this, [this, typed] {
                messages().error(u"Data inválida: %1"_s.arg(typed));
                m_edit->setFocus();
            });
        } else {
            Q_EMIT editingFinished();
        }
    }
    // The event is never consumed, so the edit still gets its focus-out.
    return QWidget::eventFilter(watched, event);
}

} // namespace livrana::screens
