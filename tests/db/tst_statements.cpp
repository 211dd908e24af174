#include <QtTest>

class Tst_statements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_statements)
#include "tst_statements.moc"
