#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QLabel;
class QTimer;

namespace livrana::app {

// The calendar window: today's month, and the date and time ticking in a
// band across the top. It only shows; closing it always counts as cancelled.
class TFCalendario : public QDialog
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit TFCalendario(QWidget *parent = nullptr);

    // Where the window reads the current moment (the system clock unless set).
    void setClock(Clock clock);

    // "12/dezembro/2026 - 14:03:09".
    static QString formatMoment(const QDateTime &moment);
    QString clockText() const;

    QLabel *LData = nullptr;
    QCalendarWidget *Calendario = nullptr;
    QTimer *Relogio = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshClock();

    Clock m_clock;
};

} // namespace livrana::app
