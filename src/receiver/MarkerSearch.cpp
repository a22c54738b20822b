#include "receiver/MarkerSearch.h"

#include <QtAlgorithms>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The code of the character (QStringView) or byte (QByteArrayView) at `at`.
char16_t codeAt(QStringView text, qsizetype at)
{
    return text[at].unicode();
}
char16_t codeAt(QByteArrayView text, qsizetype at)
{
    return static_cast<unsigned char>(text[at]);
}

template <typename Text> bool isAscii(Text text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (codeAt(text, i) > 0x7f)
            return false;
    return true;
}

char16_t asciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch + (u'a' - u'A')) : ch;
}

// Whether `marker` stands at `at` exactly as written.
bool sameUnits(QStringView text, qsizetype at, QStringView marker)
{
    return std::memcmp(text.data() + at, marker.data(), size_t(marker.size()) * sizeof(QChar)) == 0;
}
bool sameUnits(QByteArrayView text, qsizetype at, QByteArrayView marker)
{
    return std::memcmp(text.data() + at, marker.data(), size_t(marker.size())) == 0;
}

template <typename Text> inline bool matchesAt(Text text, qsizetype at, Text marker)
{
    // The pages' tags share long beginnings ("<e2service>", "<e2servicename>"): the last
    // character tells most of them apart at once.
    const qsizetype last = marker.size() - 1;
    if (codeAt(text, at + last) == codeAt(marker, last) && sameUnits(text, at, marker))
        return true; // written as searched for, as the receivers write their tags

    if (asciiLower(codeAt(text, at + last)) != asciiLower(codeAt(marker, last)))
        return false;
    for (qsizetype k = 1; k < last; ++k)
        if (asciiLower(codeAt(text, at + k)) != asciiLower(codeAt(marker, k)))
            return false;
    return true;
}

qsizetype indexOfCode(QStringView text, char16_t code, qsizetype from)
{
    return text.indexOf(QChar(code), from);
}
qsizetype indexOfCode(QByteArrayView text, char16_t code, qsizetype from)
{
#if defined(__SSE2__)
    // Tags follow each other every few bytes: sixteen bytes at a time, here, rather than a
    // call into the C library for every tag.
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char wanted = char(code);
    const __m128i wantedBytes = _mm_set1_epi8(wanted);
    const char *p = begin + from;
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedBytes)))
            return (p - begin) + qCountTrailingZeroBits(uint(hits));
    }
    for (; p < end; ++p)
        if (*p == wanted)
            return p - begin;
    return -1;
#else
    const void *found = std::memchr(text.data() + from, int(code), size_t(text.size() - from));
    return found ? static_cast<const char *>(found) - text.data() : -1;
#endif
}

// Index of the first match of an ASCII marker at or after `from`, ignoring the letter case of
// ASCII letters; -1 when there is none. The receivers' markers are all ASCII, and this is many
// times quicker than a search that folds every character of a page of megabytes.
template <typename Text> qsizetype findAscii(Text text, Text marker, qsizetype from)
{
    const qsizetype last = text.size() - marker.size();
    const char16_t first = asciiLower(codeAt(marker, 0));
    const char16_t firstUpper =
        first >= u'a' && first <= u'z' ? char16_t(first - (u'a' - u'A')) : first;
    if (first == firstUpper) {
        // Not a letter: let the vectorised character search find the candidates.
        for (qsizetype i = from; i <= last; ++i) {
            i = indexOfCode(text, first, i);
            if (i < 0 || i > last)
                return -1;
            if (matchesAt(text, i, marker))
                return i;
        }
        return -1;
    }
    for (qsizetype i = from; i <= last; ++i) {
        const char16_t ch = codeAt(text, i);
        if ((ch == first || ch == firstUpper) && matchesAt(text, i, marker))
            return i;
    }
    return -1;
}

// Any other marker: letter case as Unicode has it (text), or the bytes exactly (UTF-8).
qsizetype findOther(QStringView text, QStringView marker, qsizetype from)
{
    return text.indexOf(marker, from, Qt::CaseInsensitive);
}
qsizetype findOther(QByteArrayView text, QByteArrayView marker, qsizetype from)
{
    return text.indexOf(marker, from);
}

// `start` at least 1; `ascii`: the marker is non-empty ASCII.
template <typename Text> qsizetype findFrom(Text text, Text marker, bool ascii, qsizetype start)
{
    if (start > text.size())
        return 0;
    const qsizetype index =
        ascii ? findAscii(text, marker, start - 1) : findOther(text, marker, start - 1);
    return index < 0 ? 0 : index + 1;
}

} // namespace

namespace MarkerSearch {

std::optional<qsizetype> find(QStringView text, QStringView marker, qsizetype start)
{
    if (start < 1)
        return std::nullopt;
    return findFrom(text, marker, !marker.isEmpty() && isAscii(marker), start);
}

std::optional<QString> mid(QStringView text, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        return std::nullopt;
    if (start > text.size())
        return QString();
    return text.mid(start - 1, qMin(length, text.size() - (start - 1))).toString();
}

std::optional<QString> upTo(QStringView text, qsizetype start, QStringView closing)
{
    const std::optional<qsizetype> end = find(text, closing, start);
    if (!end)
        return std::nullopt;
    return mid(text, start, *end - start);
}

qsizetype indexOfExact(QByteArrayView text, QByteArrayView marker, qsizetype from)
{
    const qsizetype length = marker.size();
    if (from < 0 || length == 0 || text.size() - from < length)
        return -1;
    const char *const begin = text.data();
    const char *const last = begin + (text.size() - length); // the last place a match can begin
    const char *p = begin + from;
#if defined(__SSE2__)
    // Sixteen places at a time whose first and last bytes both fit; the few that do are
    // compared whole. A page's tags begin alike, so the first byte alone would stop at each.
    const __m128i first = _mm_set1_epi8(marker.front());
    const __m128i final = _mm_set1_epi8(marker.back());
    for (; last - p >= 16; p += 16) {
        const __m128i begins = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + length - 1));
        uint hits = uint(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(begins, first), _mm_cmpeq_epi8(ends, final))));
        for (; hits != 0; hits &= hits - 1) {
            const char *const at = p + qCountTrailingZeroBits(hits);
            if (std::memcmp(at, marker.data(), size_t(length)) == 0)
                return at - begin;
        }
    }
#endif
    for (; p <= last; ++p)
        if (*p == marker.front() && std::memcmp(p, marker.data(), size_t(length)) == 0)
            return p - begin;
    return -1;
}

template <typename Text>
std::optional<qsizetype> BasicFinder<Text>::find(Text marker, qsizetype start)
{
    if (start < 1)
        return std::nullopt;
    Known *known = nullptr;
    for (Known &k : m_known) {
        // The parsers pass the same constants every time: the same characters in the same place.
        if ((k.marker.data() == marker.data() && k.marker.size() == marker.size()) ||
            k.marker == marker) {
            known = &k;
            break;
        }
    }
    // No match lies in [searchedFrom, found), and none at all after searchedFrom when found is 0.
    if (known && start >= known->searchedFrom && (known->found == 0 || start <= known->found))
        return known->found;
    if (!known) {
        m_known.append({marker, !marker.isEmpty() && isAscii(marker), 0, 0});
        known = &m_known.last();
    }
    known->searchedFrom = start;
    known->found = findFrom(m_text, marker, known->ascii, start);
    return known->found;
}

template class BasicFinder<QStringView>;
template class BasicFinder<QByteArrayView>;

} // namespace MarkerSearch
