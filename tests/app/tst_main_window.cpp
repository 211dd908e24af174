#include <QtTest>

class Tst_main_window : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_main_window)
#include "tst_main_window.moc"
