#pragma once

#include "db/lists/ChangeLogFollower.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace livrana::circulation {

// The title and bar code of the books the loan lists have met, kept between
// listings so that a search or the title order does not read a book's row
// for every loan. A book changed anywhere (the catalogue's change log says
// so) is read again the next time it is needed.
class LentBooks
{
public:
    struct Book
    {
        std::string title; // UTF-8, as stored
        bool titleNull = true;
        std::string foldedTitle; // upper-cased, as the search compares
        std::string foldedBarCode;
    };

    LentBooks();

    // The books kept for this database, shared by its lists. Throws DbError.
    static std::shared_ptr<LentBooks> shared(const QSqlDatabase &db);

    // Forgets the books changed since the last call and reads those of
    // `codes` not kept. Throws DbError; what was kept before stays right.
    void prepare(const QSqlDatabase &db, std::vector<qint64> codes);
    // The book, or null when there is no such book.
    const Book *find(qint64 code) const;

    qsizetype keptCount() const { return qsizetype(m_books.size()); }

private:
    void startFollowing(const QSqlDatabase &db);

    lists::ChangeLogFollower m_follower;
    bool m_following = false;
    // A code without a book is kept too (as nothing): a book added with it
    // shows in the log.
    std::unordered_map<qint64, std::optional<Book>> m_books;
};

} // namespace livrana::circulation
