/*
 * Caches the title and bar code of each book code, shared per database and kept fresh through the
 * catalogue's change log. Each prepare first drops the codes the follower reports as changed, then
 * reads only the missing codes, in batches inside one transaction. A code with no book is kept as
 * an empty optional, so it is not read again, and find returns null for it just as for a code
 * never prepared.
 */
#include "LentBooks.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/TextMatch.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {
// Codes per statement: within the engine's limit of 1,500 values in a list.
constexpr std::size_t kCodesPerRead = 1000;
} // namespace

LentBooks::LentBooks()
    : m_follower(u"BIBL_LIVROS"_s)
{ }

std::shared_ptr<LentBooks> LentBooks::shared(const QSqlDatabase &db)
{
    // Lives for the whole program and is keyed by connection name, database name and host joined
    // with "|".
    static QHash<QString, std::shared_ptr<LentBooks>> kept;
    const QString name
        = QStringList {db.connectionName(), db.databaseName(), db.hostName()}.join(u'|');
    // A reference into the map, so that assigning to it replaces the kept entry.
    std::shared_ptr<LentBooks> &books = kept[name];
    // A database put back from a copy starts its log over: nothing read
    // from it before counts.
    if (!books || (books->m_following && books->m_follower.wentBack(db)))
        books = std::make_shared<LentBooks>();
    return books;
}

void LentBooks::startFollowing(const QSqlDatabase &db)
{
    // The cache is cleared before the follower starts, so nothing read before that point stays.
    m_books.clear();
    db::Transaction transaction(db);
    m_follower.start(db);
    transaction.commit();
    // Set only after the commit: if start throws, the flag stays false and the next prepare tries
    // again.
    m_following = true;
}

void LentBooks::prepare(const QSqlDatabase &db, std::vector<qint64> codes)
{
    if (!m_following) {
        startFollowing(db);
    } else {
        try {
            for (const qint64 changed : m_follower.follow(db))
                m_books.erase(changed);
        } catch (...) {
            // The log may have moved on past books not forgotten.
            m_following = false;
            m_books.clear();
            throw;
        }
    }
    // Sorting and removing duplicates, then dropping codes already kept (including those kept as
    // nothing), leaves only the codes to read.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::erase_if(codes, [this](qint64 code) { return m_books.contains(code); });
    if (codes.empty())
        return;

    std::unordered_map<qint64, std::optional<Book>> read;
    db::Transaction transaction(db);
    // For example, 2500 codes take three statements of 1000, 1000 and 500 codes.
    for (std::size_t first = 0; first < codes.size(); first += kCodesPerRead) {
        const std::size_t last = std::min(codes.size(), first + kCodesPerRead);
        QStringList listed;
        for (std::size_t i = first; i < last; ++i) {
            listed << QString::number(codes[i]);
            // Every requested code is first entered as nothing; a row found below overwrites it,
            // so codes without a row stay cached as missing.
            read.emplace(codes[i], std::nullopt);
        }
        QSqlQuery query = db::run(db,
            u"select COD_LIVRO, NOME, COD_BARRAS from BIBL_LIVROS where COD_LIVRO in (%1)"_s.arg(
                listed.join(u',')));
        while (query.next()) {
            Book book;
            const QVariant title = query.value(1);
            book.titleNull = title.isNull();
            book.title = title.toString().toStdString();
            book.foldedTitle = lists::foldForSearch(title.toString());
            book.foldedBarCode = lists::foldForSearch(query.value(2).toString());
            read[query.value(0).toLongLong()] = std::move(book);
        }
    }
    transaction.commit();
    // merge moves only keys not yet present; since kept codes were filtered out above, all the
    // read entries go in.
    m_books.merge(read);
}

const LentBooks::Book *LentBooks::find(qint64 code) const
{
    const auto found = m_books.find(code);
    if (found == m_books.end() || !found->second)
        return nullptr;
    return &*found->second;
}

} // namespace livrana::circulation
