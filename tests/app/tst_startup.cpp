#include <QtTest>

class Tst_startup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_startup)
#include "tst_startup.moc"
