#include <QtTest>

class Tst_text_and_dates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_text_and_dates)
#include "tst_text_and_dates.moc"
