#include <QtTest>

class Tst_password_change : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_password_change)
#include "tst_password_change.moc"
