#include <QtTest>

class Tst_admin_tool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(Tst_admin_tool)
#include "tst_admin_tool.moc"
