#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace livrana::lists {

// The upper case the searches compare: every character mapped on its own
// (simple case mapping, as the database's UPPER does), as UTF-8.
std::string foldForSearch(const QString &text);
// The same, appended to `out`.
void appendFolded(std::string &out, const QString &text);

// What a name is compared by when case and accents do not count: "Cecília"
// and "CECILIA" fold alike. Letters lose their marks (canonical and
// compatibility decomposition, combining marks dropped) and are case-folded.
QString foldAccents(const QString &text);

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
