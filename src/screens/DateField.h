#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace livrana::screens {

// A date typed as dd/mm/yyyy or picked from a calendar drop-down, which may
// also be left empty. Leaving it with a date that does not exist shows a
// message and keeps the focus in it.
class DateField : public QWidget
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    QDate date() const; // invalid when empty or not a date
    bool isEmpty() const;
    bool isValid() const { return isEmpty() || date().isValid(); }
    void setDate(const QDate &date); // an invalid date empties the field
    void clear() { setDate(QDate()); }
    QLineEdit *editor() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    void openCalendar();

Q_SIGNALS:
    void dateChanged();
    void editingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

} // namespace livrana::screens
