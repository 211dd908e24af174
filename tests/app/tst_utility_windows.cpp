#include <QtTest>

class Tst_utility_windows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_utility_windows)
#include "tst_utility_windows.moc"
