#include "receiver/MarkerSearch.h"

namespace {

bool isAscii(QStringView text)
{
    for (QChar ch : text)
        if (ch.unicode() > 0x7f)
            return false;
    return true;
}

char16_t asciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch + (u'a' - u'A')) : ch;
}

bool matchesAt(QStringView text, qsizetype at, QStringView marker)
{
    // The pages' tags share long beginnings ("<e2service>", "<e2servicename>"): the last
    // character tells most of them apart at once.
    const qsizetype last = marker.size() - 1;
    if (asciiLower(text[at + last].unicode()) != asciiLower(marker[last].unicode()))
        return false;
    for (qsizetype k = 1; k < last; ++k)
        if (asciiLower(text[at + k].unicode()) != asciiLower(marker[k].unicode()))
            return false;
    return true;
}

// Index of the first match of an ASCII marker at or after `from`, ignoring the letter case of
// ASCII letters; -1 when there is none. The receivers' markers are all ASCII, and this is many
// times quicker than a search that folds every character of a page of megabytes.
qsizetype findAscii(QStringView text, QStringView marker, qsizetype from)
{
    const qsizetype last = text.size() - marker.size();
    const char16_t first = asciiLower(marker[0].unicode());
    const char16_t firstUpper =
        first >= u'a' && first <= u'z' ? char16_t(first - (u'a' - u'A')) : first;
    if (first == firstUpper) {
        // Not a letter: let the vectorised character search find the candidates.
        for (qsizetype i = from; i <= last; ++i) {
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > last)
                return -1;
            if (matchesAt(text, i, marker))
                return i;
        }
        return -1;
    }
    for (qsizetype i = from; i <= last; ++i) {
        const char16_t ch = text[i].unicode();
        if ((ch == first || ch == firstUpper) && matchesAt(text, i, marker))
            return i;
    }
    return -1;
}

// `start` at least 1; `ascii`: the marker is non-empty ASCII.
qsizetype findFrom(QStringView text, QStringView marker, bool ascii, qsizetype start)
{
    if (start > text.size())
        return 0;
    const qsizetype index = ascii ? findAscii(text, marker, start - 1)
                                  : text.indexOf(marker, start - 1, Qt::CaseInsensitive);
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

std::optional<qsizetype> Finder::find(QStringView marker, qsizetype start)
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

} // namespace MarkerSearch
