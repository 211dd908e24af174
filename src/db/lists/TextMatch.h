#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace livrana::lists {

// What the searches compare, as the database's UNICODE_CI_AI collation
// does: case and accents ignored ("joao", "JOÃO" and "João" are the same
// text), each character decomposed, its marks dropped and upper-cased; as
// UTF-8.
std::string foldForSearch(const QString &text);
// The same, appended to `out`.
void appendFolded(std::string &out, const QString &text);

// What a name is compared by when case and accents do not count: "Cecília"
// and "CECILIA" fold alike. Letters lose their marks (canonical and
// compatibility decomposition, combining marks dropped) and are case-folded.
QString foldAccents(const QString &text);

// Between the searched columns of a row in memory: a search matches within
// one column, never across two.
inline constexpr char kColumnSeparator = '\x1F';

// The key a text sorts by, in Portuguese order as the database's
// UNICODE_CI_AI collation sorts ("Ágatha" between "Adriana" and "Beatriz",
// "Çaçapava" with the C's, capitals with small letters; texts that differ
// only there go unaccented and small first): keys compare as bytes. Trailing
// blanks do not count.
std::string sortKey(const QString &text);

// The statements' side of the same rules. The column or expression compared
// as the searches compare it.
QString collated(const QString &expression);
// "The typed text anywhere in one of the columns": each column (a name or an
// expression, null counting as empty) against the bound pattern `bind`
// ("%" + text + "%").
QString searchCondition(const QStringList &columns, const QString &bind);

// SQL LIKE without an escape character over two texts in UTF-8: "%" stands for
// any run of characters, "_" for exactly one character, the rest compares as
// it is.
bool likeMatch(std::string_view text, std::string_view pattern);

// A text without its trailing blanks: the database compares texts so.
std::string_view trimmedRight(std::string_view text);

// What the search field looks for: its folded text anywhere, as
// "... like '%' || text || '%'" does.
class ContainsPattern
{
public:
    explicit ContainsPattern(const QString &typed);
    // The pieces point into the folded text.
    ContainsPattern(const ContainsPattern &) = delete;
    ContainsPattern &operator=(const ContainsPattern &) = delete;

    bool isEmpty() const { return m_folded.empty(); }
    // One piece without "%" or "_" (or NUL): a plain substring.
    bool isPlain() const { return m_plain; }
    std::string_view text() const { return m_folded; }
    bool matches(std::string_view text) const;

private:
    std::string m_folded;
    std::vector<std::string_view> m_pieces; // between the "%"s, into m_folded
    bool m_plain = false;
};

} // namespace livrana::lists
