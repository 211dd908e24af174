#pragma once

#include <QString>
#include <stdexcept>

namespace livrana::db {

// A statement the server refused, or a connection that could not be used.
// message() carries the server's own text, which the screens show as it is.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace livrana::db
