/*
 * Builds the exception for database failures. It sorts a driver error into a Kind, first by the
 * server's message text and then by Firebird's numeric SQLCODE, and pairs that Kind with a
 * Portuguese instruction for the operator. fromSqlError is the usual entry point: it chooses the
 * server text, calls kindOf, turns a bare driver connection error into ConnectionLost, and looks
 * up textFor. The constructors keep the instruction and the server text apart, and they also join
 * them once into the string that both what() and message() carry.
 */
#include "DbError.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace livrana::db {

namespace {
// Puts the server text on a line of its own after the operator text. An empty server text leaves
// the operator text unchanged, so a refusal with no server words gets no empty trailer.
QString composed(const QString &text, const QString &serverText)
{
    if (serverText.isEmpty())
        return text;
    return text + u"\nMensagem do servidor: "_s + serverText;
}

// Firebird's SQLCODEs, as the driver gives them in nativeErrorCode().
constexpr int kConversionError = -413;
constexpr int kForeignKey = -530;
constexpr int kArithmetic = -802;
constexpr int kUniqueKey = -803;
constexpr int kLockConflict = -901;
constexpr int kDeadlock = -913;
} // namespace

// Delegates with Kind::Other and no server text, so message() and text() are the same string.
DbError::DbError(const QString &message)
    : DbError(Kind::Other, message, QString())
{ }

// composed() runs twice, once for the std::runtime_error base and once for m_message, so what()
// and message() hold the same words.
DbError::DbError(Kind kind, const QString &text, const QString &serverText)
    : std::runtime_error(composed(text, serverText).toStdString())
    , m_kind(kind)
    , m_text(text)
    , m_serverText(serverText)
    , m_message(composed(text, serverText))
{ }

DbError::Kind DbError::kindOf(const QString &nativeCode, const QString &serverText)
{
    bool numeric = false;
    // Trimming tolerates padding around the code. An empty or non-numeric code leaves numeric
    // false, and then only the text checks below can classify the error.
    const int sqlcode = nativeCode.trimmed().toInt(&numeric);
    // Case-insensitive substring search over the server text.
    const auto says
        = [&](QStringView words) { return serverText.contains(words, Qt::CaseInsensitive); };

    // The server's words are checked first: SQLCODE -902 alone covers a lost
    // connection as much as a refused login or a damaged file, and -901 many
    // unrelated refusals.
    if (says(u"shutdown") || says(u"connection lost")
        || says(u"error writing data to the connection")
        || says(u"error reading data from the connection")
        || says(u"unable to complete network request") || says(u"connection rejected")
        || says(u"killed by database administrator"))
        return Kind::ConnectionLost;
    // The checks run in this order, so a text that names both a concurrency conflict and a
    // duplicate key is classified as Conflict.
    if (says(u"update conflicts with concurrent update") || says(u"lock conflict on no wait")
        || says(u"deadlock") || says(u"concurrent transaction number"))
        return Kind::Conflict;
    if (says(u"violation of primary or unique key constraint")
        || says(u"attempt to store duplicate value"))
        return Kind::Duplicate;
    if (says(u"foreign key references are present"))
        return Kind::StillReferenced;
    if (says(u"violation of foreign key constraint"))
        return Kind::MissingReference;
    if (says(u"string right truncation"))
        return Kind::TooLong;
    if (says(u"conversion error") || says(u"numeric value is out of range"))
        return Kind::InvalidValue;

    // With no text match and no number there is nothing left to go on.
    if (!numeric)
        return Kind::Other;
    // A code is consulted only when no phrase matched. For example, a bare "-803" with
    // unrecognised text still gives Duplicate. -802, -901 and any unlisted code fall to Other.
    switch (sqlcode) {
    case kUniqueKey:
        return Kind::Duplicate;
    case kForeignKey:
        return Kind::MissingReference;
    case kDeadlock:
        return Kind::Conflict;
    case kConversionError:
        return Kind::InvalidValue;
    case kArithmetic:
    case kLockConflict:
    default:
        return Kind::Other;
    }
}

// Every Kind except Other has its own sentence. Other breaks out of the switch to the general
// advice, and the return after the switch also covers any value outside the enum.
QString DbError::textFor(Kind kind)
{
    switch (kind) {
    case Kind::Duplicate:
        return u"Já existe um registro com este código. Verifique o código e tente de novo."_s;
    case Kind::StillReferenced:
        return u"Este registro ainda é usado em outros cadastros e não pode ser excluído. "
               u"Altere ou exclua antes os registros que o usam."_s;
    case Kind::MissingReference:
        return u"Um registro indicado aqui não existe mais. "
               u"Confira os códigos informados e tente de novo."_s;
    case Kind::Conflict:
        return u"Outra estação alterou este registro ao mesmo tempo. "
               u"Feche a tela, abra de novo e repita a operação."_s;
    case Kind::ConnectionLost:
        return u"A conexão com o banco de dados foi perdida. "
               u"Verifique a rede e o servidor e tente de novo."_s;
    case Kind::TooLong:
        return u"Um texto é maior do que o campo permite. Encurte o texto e tente de novo."_s;
    case Kind::InvalidValue:
        return u"Um valor informado não está na forma esperada. "
               u"Confira números e datas e tente de novo."_s;
    case Kind::Other:
        break;
    }
    return u"O banco de dados não aceitou a operação. "
           u"Anote a mensagem do servidor e avise o responsável pelo sistema."_s;
}

DbError DbError::fromSqlError(const QSqlError &error)
{
    // databaseText is the engine's message. When it is empty, text() stands in, so kindOf still
    // has the driver's words to scan.
    const QString server = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A driver-level ConnectionError with no server words says the server could not be reached at
    // all.
    Kind kind = kindOf(error.nativeErrorCode(), server);
    // The driver's own complaint with nothing from the server: the connection
    // is not there to ask.
    if (kind == Kind::Other && error.type() == QSqlError::ConnectionError
        && error.databaseText().isEmpty())
        kind = Kind::ConnectionLost;
    // The server text is trimmed before it is stored, so a trailing newline from the driver does
    // not leave a blank line at the end of message().
    return DbError(kind, textFor(kind), server.trimmed());
}

} // namespace livrana::db
