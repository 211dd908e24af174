/*
 * Does in memory what the database's case- and accent-insensitive collation does, and builds the
 * matching SQL fragments for the database side. Text is folded one character at a time into
 * upper-case UTF-8 without marks, and each character's result is kept in a table filled on first
 * use. LIKE patterns are split at "%" into pieces compared byte by byte, with "_" taking one whole
 * UTF-8 character. Sort keys come from one ICU root collator, opened on first use. ContainsPattern
 * folds the typed text once and keeps its pieces as views into that text, which is why it cannot
 * be copied.
 */
#include "TextMatch.h"

#include <QStringList>

#include <unicode/ucol.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace livrana::lists {

namespace {

constexpr auto kNone = std::string_view::npos;

// Picks 1 to 4 bytes by the code point's range. For example, U+00C9 gives 0xC3 (0xC0 | 0xC9 >> 6)
// followed by 0x89 (0x80 | 0x09).
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Continuation bytes have the form 10xxxxxx. Skipping them keeps "_" and every match start on a
// character boundary.
bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Matches `piece` (no "%") at `pos`; the end of the match or npos.
std::size_t matchAt(std::string_view text, std::size_t pos, std::string_view piece)
{
    // Each pattern byte takes one text byte, while "_" takes a lead byte and all its continuation
    // bytes. Running out of text before the piece ends is a failure.
    for (const char p : piece) {
        if (pos >= text.size())
            return kNone;
        if (p == '_') {
            ++pos;
            while (pos < text.size() && isContinuation(text[pos]))
                ++pos;
        } else if (text[pos] == p) {
            ++pos;
        } else {
            return kNone;
        }
    }
    return pos;
}

// The first match of `piece` at or after `from`: {start, end}, or npos.
std::pair<std::size_t, std::size_t> find(
    std::string_view text, std::size_t from, std::string_view piece)
{
    // Without "_", the piece is a plain byte string, so memmem finds its first occurrence. A
    // `from` equal to the text's size is still allowed.
    if (piece.find('_') == kNone) {
        if (from > text.size())
            return {kNone, kNone};
        const void *at = memmem(text.data() + from, text.size() - from, piece.data(), piece.size());
        if (!at)
            return {kNone, kNone};
        const std::size_t start = std::size_t(static_cast<const char *>(at) - text.data());
        return {start, start + piece.size()};
    }
    // With "_", each character start from `from` onwards is tried in turn, so the earliest match
    // is returned.
    for (std::size_t pos = from; pos <= text.size(); ++pos) {
        if (pos < text.size() && isContinuation(text[pos]))
            continue;
        const std::size_t end = matchAt(text, pos, piece);
        if (end != kNone)
            return {pos, end};
    }
    return {kNone, kNone};
}

// Always gives at least one piece, and the pieces are views into `pattern`. For example, "%a%%b%"
// gives "", "a", "", "b" and "".
std::vector<std::string_view> splitPieces(std::string_view pattern)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = pattern.find('%', start);
        pieces.push_back(pattern.substr(start, at == kNone ? at : at - start));
        if (at == kNone)
            break;
        start = at + 1;
    }
    return pieces;
}

} // namespace

namespace {

// What each character of the Basic Multilingual Plane folds to, worked out
// the first time it is met: one character, nothing (a mark), or several.
constexpr char32_t kUnknown = 0xFFFFFFFF;
// All three markers lie above the largest code point, 0x10FFFF, so they can never be mistaken for
// a folded character kept in the table.
constexpr char32_t kNothing = 0xFFFFFFFE;
constexpr char32_t kSeveral = 0xFFFFFFFD;

// `single` has one slot for each of the 65,536 characters of the plane. Results longer than one
// character live in `several` as UTF-8.
struct FoldTable
{
    std::vector<char32_t> single = std::vector<char32_t>(0x10000, kUnknown);
    std::unordered_map<char32_t, std::string> several;
};

FoldTable &foldTable()
{
    static FoldTable table;
    return table;
}

// The character without its accents (compatibility decomposition, marks
// dropped: "ª" is "a", "ﬁ" is "fi"), upper-cased.
QString foldedCharacter(char32_t c)
{
    // Compatibility decomposition splits "É" into "E" and a combining acute. The loop then drops
    // the three mark categories before the result is upper-cased.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    for (const QChar ch : decomposed) {
        const QChar::Category category = ch.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            kept.append(ch);
    }
    return kept.toUpper();
}

void appendFoldedCharacter(std::string &out, char32_t c)
{
    FoldTable &table = foldTable();
    // Characters beyond the plane have no slot, so they are worked out again each time. Only their
    // several-character results are stored.
    char32_t single = c < 0x10000 ? table.single[c] : kUnknown;
    if (single == kUnknown) {
        const QString folded = foldedCharacter(c);
        const QList<uint> units = folded.toUcs4();
        // An empty result means the character was only a mark and adds nothing to the output.
        if (units.isEmpty()) {
            single = kNothing;
        } else if (units.size() == 1) {
            single = units.first();
        } else {
            single = kSeveral;
            table.several[c] = folded.toStdString();
        }
        if (c < 0x10000)
            table.single[c] = single;
        else if (single == kSeveral)
            table.several[c] = folded.toStdString();
    }
    if (single == kNothing)
        return;
    if (single == kSeveral) {
        out += table.several[c];
        return;
    }
    // A single folded code point is written back out as UTF-8.
    appendUtf8(out, single);
}

// ICU's root collation as UNICODE_CI_AI sorts: letters first (accents and
// case aside), then accents, then case ("agatha", "Agatha", "AGATHA",
// "ágatha").
UCollator *collator()
{
    // Opened once, on the first call, and closed with ucol_close at exit. Sort keys cannot be made
    // without it, so a failure to open stops the program.
    static const std::unique_ptr<UCollator, void (*)(UCollator *)> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *c = ucol_open("", &status);
        if (U_FAILURE(status))
            qFatal("The text collation could not be opened: %s", u_errorName(status));
        return std::unique_ptr<UCollator, void (*)(UCollator *)>(c, ucol_close);
    }();
    return instance.get();
}

} // namespace

void appendFolded(std::string &out, const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        // ASCII needs no table: small letters move down by 32 ('a', 0x61, becomes 'A', 0x41), and
        // every other ASCII unit is copied as it is.
        if (unit < 0x80) {
            out.push_back(unit >= u'a' && unit <= u'z' ? char(unit - 32) : char(unit));
            continue;
        }
        char32_t c = unit;
        // A surrogate pair becomes one code point. A lone surrogate goes through as its own unit.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
            ++i;
        }
        appendFoldedCharacter(out, c);
    }
}

std::string foldForSearch(const QString &text)
{
    std::string out;
    // One byte per UTF-16 unit is the exact size for ASCII text, and the string grows past it for
    // other text.
    out.reserve(std::size_t(text.size()));
    appendFolded(out, text);
    return out;
}

std::string sortKey(const QString &text)
{
    // Only U+0020 is trimmed, so "Ana " and "Ana" get the same key.
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1) == u' ')
        --length;
    const auto *units = reinterpret_cast<const UChar *>(text.utf16());
    // The first attempt uses a buffer 8 bytes longer than the text. ucol_getSortKey returns the
    // length it needs, including the terminating zero, and a larger value leads to a second call
    // with that size. If it returns 0, the key ends up empty.
    std::string key(std::size_t(length) + 8, '\0');
    int32_t needed = ucol_getSortKey(collator(), units, int32_t(length),
        reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (needed > int32_t(key.size())) {
        key.resize(std::size_t(needed));
        needed = ucol_getSortKey(collator(), units, int32_t(length),
            reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    }
    // Without the terminating zero.
    key.resize(std::size_t(std::max(needed - 1, 0)));
    return key;
}

QString collated(const QString &expression)
{
    // Appends to the expression as given, so the caller must pass a valid column or expression.
    return expression + u" collate UNICODE_CI_AI"_s;
}

QString searchCondition(const QStringList &columns, const QString &bind)
{
    QStringList tests;
    // The inner cast and coalesce turn a null column into '', so null columns match only patterns
    // made of "%". The "or" list is wrapped in parentheses so it can be joined to other conditions
    // with "and".
    for (const QString &column : columns)
        tests << u"cast(coalesce(cast(%1 as varchar(255)), '') as varchar(255) character set "
                 u"UTF8) collate UNICODE_CI_AI like cast(:%2 as varchar(1000) character set UTF8)"_s
                     .arg(column, bind);
    return u"("_s + tests.join(u" or "_s) + u")"_s;
}

QString foldAccents(const QString &text)
{
    // Case-folds instead of upper-casing, so its results compare only with other foldAccents
    // results and not with foldForSearch output. All-ASCII text has nothing to decompose.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return text.toCaseFolded();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            out.append(c);
    }
    return out.toCaseFolded();
}

bool likeMatch(std::string_view text, std::string_view pattern)
{
    const std::vector<std::string_view> pieces = splitPieces(pattern);
    // With no "%" the whole text must match: "a_c" matches "abc" but not "abcd". An empty pattern
    // matches only empty text.
    if (pieces.size() == 1)
        return matchAt(text, 0, pieces.front()) == text.size();
    // The first piece is anchored at the start of the text.
    std::size_t pos = matchAt(text, 0, pieces.front());
    if (pos == kNone)
        return false;
    // Each middle piece takes its earliest match after the previous one. Matching as early as
    // possible leaves the most room for the pieces after it.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces[i].empty())
            continue;
        const auto [start, end] = find(text, pos, pieces[i]);
        if (start == kNone)
            return false;
        pos = end;
    }
    const std::string_view last = pieces.back();
    // A trailing "%" accepts whatever remains of the text.
    if (last.empty())
        return true;
    // The last piece must end exactly at the end of the text, so every character start from `pos`
    // is tried. For "abab" against "a%b", `pos` is 1; starting at 1 ends at 2, and starting at 3
    // ends at 4, which gives a match.
    for (std::size_t start = pos; start <= text.size(); ++start) {
        if (start < text.size() && isContinuation(text[start]))
            continue;
        if (matchAt(text, start, last) == text.size())
            return true;
    }
    return false;
}

std::string_view trimmedRight(std::string_view text)
{
    std::size_t size = text.size();
    // Only ASCII blanks are trimmed.
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.substr(0, size);
}

ContainsPattern::ContainsPattern(const QString &typed)
    : m_folded(foldForSearch(typed))
{
    // m_folded is declared before m_pieces, so it is built before the pieces are taken as views
    // into it.
    m_pieces = splitPieces(m_folded);
    // A plain pattern has no NUL and no column separator. A raw substring search over the joined
    // row texts therefore cannot match across the border between two texts or two columns.
    m_plain = m_pieces.size() == 1 && !m_folded.empty() && m_folded.find('_') == kNone
        && m_folded.find('\0') == kNone && m_folded.find(kColumnSeparator) == kNone;
}

bool ContainsPattern::matches(std::string_view text) const
{
    // "%a%b%" over each column of the text: every non-empty piece, in order,
    // within one column.
    std::size_t from = 0;
    while (true) {
        // Each column is tested on its own, and the pieces may match anywhere inside it. For
        // "HARRY\x1FPOTTER" with "RY%PO", the first column lacks "PO" and the second lacks "RY",
        // so there is no match. An empty pattern matches every text.
        const std::size_t separator = text.find(kColumnSeparator, from);
        const std::string_view column
            = text.substr(from, separator == kNone ? kNone : separator - from);
        std::size_t pos = 0;
        bool all = true;
        for (const std::string_view piece : m_pieces) {
            if (piece.empty())
                continue;
            const auto [start, end] = find(column, pos, piece);
            if (start == kNone) {
                all = false;
                break;
            }
            pos = end;
        }
        if (all)
            return true;
        if (separator == kNone)
            return false;
        from = separator + 1;
    }
}

} // namespace livrana::lists
