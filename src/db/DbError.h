#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace livrana::db {

// A statement the server refused, or a connection that could not be used.
// message() is what the screens show: a Portuguese text that says what to do,
// followed, when the server refused, by the server's own words for the record.
class DbError : public std::runtime_error
{
public:
    // What went wrong, as far as the operator can do something about it.
    enum class Kind {
        Other, // anything else, and Livrana's own refusals
        Duplicate, // the primary key is taken
        StillReferenced, // the row is still referenced by another
        MissingReference, // the row refers to one that does not exist
        Conflict, // another workstation changed or holds the row
        ConnectionLost, // the attachment or the server is gone
        TooLong, // a text wider than its column
        InvalidValue, // a value the column cannot take (number, date)
    };

    // Livrana's own refusal, already in words for the operator.
    explicit DbError(const QString &message);
    DbError(Kind kind, const QString &text, const QString &serverText);

    // The error the driver reported, classified and put in words.
    static DbError fromSqlError(const QSqlError &error);
    // The classification alone: the driver's native code (Firebird's SQLCODE)
    // and the server's text.
    static Kind kindOf(const QString &nativeCode, const QString &serverText);
    // The operator's text for a kind.
    static QString textFor(Kind kind);

    Kind kind() const { return m_kind; }
    // The Portuguese text, then the server's on a line of its own.
    const QString &message() const { return m_message; }
    // The Portuguese text alone.
    const QString &text() const { return m_text; }
    // The server's words, empty for Livrana's own refusals.
    const QString &serverText() const { return m_serverText; }

private:
    Kind m_kind = Kind::Other;
    QString m_text;
    QString m_serverText;
    QString m_message;
};

} // namespace livrana::db
