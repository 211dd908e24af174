#include <QtTest>

class Tst_demo_seeder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_demo_seeder)
#include "tst_demo_seeder.moc"
