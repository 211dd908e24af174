/*
 * Shows a calendar dialog opened on the current month, under a blue band where a label shows the
 * date and time, refreshed every second while the window is visible. The current moment comes from
 * a replaceable clock function, read on each show and on each tick, and dates use Brazilian
 * Portuguese names. However the dialog is closed, it reports Rejected.
 */
#include "TFCalendario.h"

#include "Pictures.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::app {

namespace {
QLocale brazil()
{
    // Used both for the calendar's day and month names and for the month name in formatMoment.
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// The blue band behind the date, stretched to whatever width it gets.
class Band final : public QWidget
{
public:
    explicit Band(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The picture is drawn anew at the widget's current size on every paint, so it always
        // fills the band whatever its width.
        painter.drawPixmap(rect(), pictures::calendarBand(size()));
    }
};
} // namespace

TFCalendario::TFCalendario(QWidget *parent)
    : QDialog(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(u"FCalendario"_s);
    setWindowTitle(u"Calendário"_s);
    setWindowIcon(pictures::calendar());
    resize(476, 419);

    auto *band = new Band(this);
    band->setObjectName(u"Faixa"_s);
    band->setFixedHeight(53);

    // The label is a child of the band, so the band's picture shows behind the yellow text.
    LData = new QLabel(band);
    LData->setObjectName(u"LData"_s);
    LData->setAlignment(Qt::AlignCenter);
    QFont bandFont = LData->font();
    bandFont.setPixelSize(19);
    bandFont.setBold(true);
    LData->setFont(bandFont);
    QPalette bandPalette = LData->palette();
    bandPalette.setColor(QPalette::WindowText, Qt::yellow);
    LData->setPalette(bandPalette);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(4, 0, 4, 0);
    bandLayout->addWidget(LData);

    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(u"Calendario"_s);
    Calendario->setLocale(brazil());
    Calendario->setFirstDayOfWeek(Qt::Sunday);
    Calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Large print for reading from a distance: one letter per week day keeps
    // the seven columns inside the window, and the grid may shrink a little
    // below Qt's roomy size hint before the numbers get cramped.
    Calendario->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QFont calendarFont = Calendario->font();
    calendarFont.setPixelSize(32);
    calendarFont.setBold(true);
    Calendario->setFont(calendarFont);
    Calendario->setMinimumSize(400, 300);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(Calendario, 1);

    // The timer is started only in showEvent and stopped in hideEvent; each tick rewrites the
    // label through refreshClock.
    Relogio = new QTimer(this);
    Relogio->setObjectName(u"Relogio"_s);
    Relogio->setInterval(1000);
    connect(Relogio, &QTimer::timeout, this, &TFCalendario::refreshClock);
}

void TFCalendario::setClock(Clock clock)
{
    // An empty function falls back to the system clock, so m_clock is always callable. A visible
    // window updates at once instead of waiting up to a second for the next tick.
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
    if (isVisible())
        refreshClock();
}

QString TFCalendario::formatMoment(const QDateTime &moment)
{
    // Day and year as digits, the month name written out in Portuguese, then the time in 24-hour
    // form with seconds.
    return brazil().toString(moment, u"dd/MMMM/yyyy - hh:mm:ss"_s);
}

QString TFCalendario::clockText() const
{
    return LData->text();
}

void TFCalendario::refreshClock()
{
    LData->setText(formatMoment(m_clock()));
}

void TFCalendario::showEvent(QShowEvent *event)
{
    // QDialog centres itself over its parent (or the screen) when shown.
    QDialog::showEvent(event);
    // The selected date and the page shown follow the clock, not the system date, so a clock given
    // through setClock decides which month opens.
    Calendario->setSelectedDate(m_clock().date());
    Calendario->setCurrentPage(
        Calendario->selectedDate().year(), Calendario->selectedDate().month());
    // Filled at once so the label is not empty during the first second before the timer fires.
    refreshClock();
    Relogio->start();
}

void TFCalendario::hideEvent(QHideEvent *event)
{
    // No ticks arrive while the window is hidden; the next show restarts the timer.
    Relogio->stop();
    QDialog::hideEvent(event);
}

void TFCalendario::done(int)
{
    // Any result, including one from accept(), is turned into Rejected.
    QDialog::done(QDialog::Rejected);
}

} // namespace livrana::app
