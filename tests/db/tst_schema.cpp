#include <QtTest>

class Tst_schema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_schema)
#include "tst_schema.moc"
