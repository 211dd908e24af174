#include "TextMatch.h"

#include <cstring>

namespace livrana::lists {

namespace {

constexpr auto kNone = std::string_view::npos;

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

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Matches `piece` (no "%") at `pos`; the end of the match or npos.
std::size_t matchAt(std::string_view text, std::size_t pos, std::string_view piece)
{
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
    if (piece.find('_') == kNone) {
        if (from > text.size())
            return {kNone, kNone};
        const void *at = memmem(text.data() + from, text.size() - from, piece.data(), piece.size());
        if (!at)
            return {kNone, kNone};
        const std::size_t start = std::size_t(static_cast<const char *>(at) - text.data());
        return {start, start + piece.size()};
    }
    for (std::size_t pos = from; pos <= text.size(); ++pos) {
        if (pos < text.size() && isContinuation(text[pos]))
            continue;
        const std::size_t end = matchAt(text, pos, piece);
        if (end != kNone)
            return {pos, end};
    }
    return {kNone, kNone};
}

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

void appendFolded(std::string &out, const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out.push_back(unit >= u'a' && unit <= u'z' ? char(unit - 32) : char(unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
            ++i;
        }
        appendUtf8(out, QChar::toUpper(c));
    }
}

std::string foldForSearch(const QString &text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    appendFolded(out, text);
    return out;
}

QString foldAccents(const QString &text)
{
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
    if (pieces.size() == 1)
        return matchAt(text, 0, pieces.front()) == text.size();
    std::size_t pos = matchAt(text, 0, pieces.front());
    if (pos == kNone)
        return false;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces[i].empty())
            continue;
        const auto [start, end] = find(text, pos, pieces[i]);
        if (start == kNone)
            return false;
        pos = end;
    }
    const std::string_view last = pieces.back();
    if (last.empty())
        return true;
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
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.substr(0, size);
}

ContainsPattern::ContainsPattern(const QString &typed)
    : m_folded(foldForSearch(typed))
{
    m_pieces = splitPieces(m_folded);
    m_plain = m_pieces.size() == 1 && !m_folded.empty() && m_folded.find('_') == kNone
        && m_folded.find('\0') == kNone;
}

bool ContainsPattern::matches(std::string_view text) const
{
    // "%a%b%" over the text: every non-empty piece, in order.
    std::size_t pos = 0;
    for (const std::string_view piece : m_pieces) {
        if (piece.empty())
            continue;
        const auto [start, end] = find(text, pos, piece);
        if (start == kNone)
            return false;
        pos = end;
    }
    return true;
}

} // namespace livrana::lists
