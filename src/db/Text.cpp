/*
 * Small helpers for cleaning up text, each a single pass over a copy of its input.
 */
#include "Text.h"

using namespace Qt::StringLiterals;

namespace livrana::db {

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Only unaccented ASCII letters change; accented letters are left as they are.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code points up to 32 cover the space and every ASCII control character.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString TiraAspas(const QString &text, const QString &aspas)
{
    QString result = trimBlanksAndControls(text);
    if (!aspas.isEmpty())
        result.remove(aspas);
    result.remove(u'"');
    qsizetype blanks = 0;
    while (blanks < result.size() && result.at(blanks) == u' ')
        ++blanks;
    // Removing quotes can expose blanks again: `" abc"` becomes ` abc`, then `abc`.
    return result.mid(blanks, 500);
}

QString cutToWidth(const QString &text, int width)
{
    // A width at or past the text's length keeps the whole text.
    return text.left(width);
}

} // namespace livrana::db
