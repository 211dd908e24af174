#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace livrana::test {

// Types text as the keyboard would, accented letters included (QTest's
// keyClicks does not take them).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace livrana::test
