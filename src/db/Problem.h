#pragma once

#include <QList>
#include <QString>

namespace livrana {

// What a rule has to tell the operator: the rule returns it, the screen shows
// it. `field` names the field it concerns (a component or column name; empty
// for the record as a whole), so that the screen can put the cursor there.
struct Problem
{
    enum class Kind { Information, Warning, Error };

    QString field;
    QString text;
    Kind kind = Kind::Error;
    QString title {}; // the box's caption; empty for the usual one

    static Problem information(const QString &text, const QString &field = {})
    {
        return {field, text, Kind::Information};
    }
    static Problem warning(const QString &text, const QString &field = {})
    {
        return {field, text, Kind::Warning};
    }
    static Problem error(const QString &text, const QString &field = {})
    {
        return {field, text, Kind::Error};
    }
};

using Problems = QList<Problem>;

// A question a rule needs answered before it goes on: the screen asks it and
// hands the answer back to the rule.
struct Question
{
    QString text;
    QString title;
    bool defaultYes = false;
};

} // namespace livrana
