/*
 * Splits a script into statements by scanning it one character at a time. Comments are dropped,
 * quoted text is copied whole, and the current terminator ends a statement. Each finished
 * statement is trimmed; SET TERM lines change the terminator, and COMMIT lines are dropped instead
 * of being returned.
 */
#include "SqlScript.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace livrana::db {

QStringList splitSqlScript(const QString &script)
{
    static const QRegularExpression setTerm(
        u"^SET\\s+TERM\\s+(\\S+)$"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    // Example: "SET TERM ^ ;" ends at ';' as "SET TERM ^", which sets the terminator to "^".
    // Later, "SET TERM ; ^" ends at "^" and sets it back to ';'.
    QString terminator = u";"_s;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;

    auto finishStatement = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const auto match = setTerm.match(statement);
        if (match.hasMatch()) {
            terminator = match.captured(1);
            return;
        }
        if (statement.compare(u"COMMIT"_s, Qt::CaseInsensitive) == 0
            || statement.compare(u"COMMIT WORK"_s, Qt::CaseInsensitive) == 0)
            return;
        statements << statement;
    };

    while (i < n) {
        const QChar c = script.at(i);
        // The comment becomes a space so the words on either side do not run together. An unclosed
        // comment swallows the rest of the script.
        if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            const qsizetype close = script.indexOf(u"*/"_s, i + 2);
            i = close < 0 ? n : close + 2;
            current += u' ';
            continue;
        }
        // The scan jumps to the newline and keeps it, which still separates the words.
        if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            const qsizetype eol = script.indexOf(u'\n', i);
            i = eol < 0 ? n : eol;
            continue;
        }
        // Doubled quotes are an escaped quote and do not close the text, so a terminator inside
        // quotes never splits a statement. Unclosed quoted text runs to the end.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The terminator may be several characters long, and it is matched only outside comments
        // and quotes.
        if (script.mid(i, terminator.size()) == terminator) {
            finishStatement();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    finishStatement();
    return statements;
}

} // namespace livrana::db
