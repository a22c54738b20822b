#include "receiver/E2Lists.h"

#include "receiver/MarkerSearch.h"
#include "receiver/PageText.h"

#include <algorithm>
#include <cstring>

namespace {
const QString ReferenceTag = QStringLiteral("<e2servicereference>"); // 20 characters
const QString NameTag = QStringLiteral("<e2servicename>");           // 15 characters
const QString NameEnd = QStringLiteral("</e2servicename>");
const QString BouquetEnd = QStringLiteral("BY bouquet"); // 10 characters
// The same tags for the channel page, which is read as it came (UTF-8).
constexpr QByteArrayView ReferenceTagUtf8("<e2servicereference>");
constexpr QByteArrayView ReferenceEndUtf8("</e2servicereference>");
constexpr QByteArrayView NameTagUtf8("<e2servicename>");
constexpr QByteArrayView NameEndUtf8("</e2servicename>");

// The value from position `start`, `length` bytes long (shorter at the end of the page);
// empty when the positions do not work out.
QByteArrayView valueBytes(QByteArrayView page, qsizetype start, qsizetype length)
{
    if (start < 1 || length <= 0 || start > page.size())
        return {};
    return page.sliced(start - 1, qMin(length, page.size() - (start - 1)));
}

// A value as the decoded page would give it: UTF-8 decoded and "&amp;" undone. It lies between
// two of the page's ASCII tags, so decoding it alone gives the characters the whole page would.
// A name has its entities and character references decoded as well.
enum class Value { Reference, Name };
QString valueText(QByteArrayView bytes, Value value)
{
    QString text = QString::fromUtf8(bytes);
    if (!bytes.contains('&')) // how every escape begins
        return text;
    text = PageText::unescapeAmpersands(std::move(text));
    return value == Value::Name ? PageText::decodeCharacterReferences(std::move(text)) : text;
}

// The name's characters written at `out` as its bytes are read, where that gives what the
// full decoding gives: ASCII, well-formed UTF-8 of two and three bytes, and "&amp;" with no ";"
// after it that could close a reference. The end of what was written, or nullptr for a name
// that needs the full decoding (other references, four-byte or broken UTF-8, a byte order mark).
char16_t *decodeNameAsRead(QByteArrayView bytes, char16_t *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    bool ampersand = false;
    while (in < end) {
        const unsigned char byte = *in;
        if (byte < 0x80) {
            if (byte == '&') {
                if (end - in < 5 || std::memcmp(in, "&amp;", 5) != 0)
                    return nullptr;
                ampersand = true;
                *out++ = u'&';
                in += 5;
                continue;
            }
            if (byte == ';' && ampersand)
                return nullptr;
            *out++ = char16_t(byte);
            ++in;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            if (end - in < 2 || (in[1] & 0xC0) != 0x80)
                return nullptr;
            *out++ = char16_t((byte & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            if (end - in < 3 || (in[1] & 0xC0) != 0x80 || (in[2] & 0xC0) != 0x80)
                return nullptr;
            const char16_t code =
                char16_t((byte & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            // Written too long, a surrogate, the byte order mark, a non-character.
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFEFF ||
                code >= 0xFFFE)
                return nullptr;
            *out++ = code;
            in += 3;
        } else {
            return nullptr;
        }
    }
    return out;
}

void appendName(TextColumn::Writer &names, QByteArrayView bytes)
{
    // Decoded text is never longer than its UTF-8 bytes (a reference is longer than the
    // character it stands for).
    char16_t *const start = names.reserve(bytes.size());
    if (char16_t *const end = decodeNameAsRead(bytes, start)) {
        names.commit(end);
        return;
    }
    const QString text = valueText(bytes, Value::Name);
    names.commit(std::copy_n(text.utf16(), text.size(), start));
}

// A channel reference, with each ":" written "%3A", written at `out`, which has room for three
// times its bytes. The end of what was written. References are ASCII without "&" but for the
// odd IPTV entry.
char16_t *writeReference(QByteArrayView bytes, char16_t *const out)
{
    char16_t *end = out;
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80 || byte == '&') {
            const QString text = E2Lists::listReference(valueText(bytes, Value::Reference));
            return std::copy_n(text.utf16(), text.size(), out);
        }
        if (byte == ':') {
            *end++ = u'%';
            *end++ = u'3';
            *end++ = u'A';
        } else {
            *end++ = char16_t(byte);
        }
    }
    return end;
}

// Which entries a reading keeps: all of them, or the channels only (no markers, and no entry
// without a reference: neither has anything to play).
enum class Keep { Every, Channels };

struct Reading
{
    qsizetype next; // where the next entry's search begins, 0 when there is none
    qsizetype kept; // entries written
};

// Position of `tag` when it is the next tag from index `from` on, written as searched for (as
// the receivers write their pages); 0 otherwise, and the full search decides. No match of a tag
// can begin before the next '<'.
qsizetype nextTagAt(QByteArrayView page, qsizetype from, QByteArrayView tag)
{
    if (from >= page.size())
        return 0;
    const void *found = std::memchr(page.data() + from, '<', size_t(page.size() - from));
    if (!found)
        return 0;
    const qsizetype at = static_cast<const char *>(found) - page.data();
    return page.size() - at >= tag.size() &&
                   std::memcmp(page.data() + at, tag.data(), size_t(tag.size())) == 0
               ? at + 1
               : 0;
}

// Reads a page's entries from position `next` on; `whole` when the page is complete.
Reading readEntries(QByteArrayView page, qsizetype next, bool whole, Keep keep,
                    TextColumn &nameColumn, TextColumn &referenceColumn)
{
    MarkerSearch::Utf8Finder at(page);
    TextColumn::Writer names(nameColumn);
    TextColumn::Writer references(referenceColumn);
    qsizetype kept = 0;
    qsizetype p = next;
    qsizetype r = p == 0 ? 0 : at.find(ReferenceTagUtf8, p).value_or(0);
    while (r != 0) {
        // Each tag is looked for first right after the one before it, where the receivers write
        // it. A tag found holds no '<' but its first character, so the next one is searched
        // for after it.
        const qsizetype valueStart = r + ReferenceTagUtf8.size();
        qsizetype c = nextTagAt(page, valueStart - 1, ReferenceEndUtf8);
        if (c == 0)
            c = *at.find(ReferenceEndUtf8, r);
        qsizetype n = 0;
        if (c != 0) {
            n = nextTagAt(page, c - 1 + ReferenceEndUtf8.size(), NameTagUtf8);
            if (n == 0)
                n = *at.find(NameTagUtf8, c + 5);
        }
        qsizetype e = n == 0 ? 0 : nextTagAt(page, n - 1 + NameTagUtf8.size(), NameEndUtf8);
        qsizetype following = 0;
        if (e != 0) {
            // Only the name lies between its tags: the next entry begins after them.
            following = at.find(ReferenceTagUtf8, e + NameEndUtf8.size()).value_or(0);
        } else {
            e = at.find(NameEndUtf8, n).value_or(0);
            following = at.find(ReferenceTagUtf8, n).value_or(0);
        }
        // A marker found in part of the page stands where the whole page has it first; one not
        // found yet may still come. (A search from a marker not found finds nothing either.)
        if (!whole && (e == 0 || following == 0))
            return {p, kept};
        // A step that cannot be taken gives empty text, never the value of an earlier entry;
        // and a search never continues from a marker that was not found (from the top of the
        // page it would pick up an earlier entry's name).
        const QByteArrayView referenceBytes = valueBytes(page, valueStart, c - valueStart);
        char16_t *const referenceStart = references.reserve(3 * referenceBytes.size());
        char16_t *const referenceEnd = writeReference(referenceBytes, referenceStart);
        const QStringView reference(referenceStart, referenceEnd);
        // Written, but kept only when committed.
        if (keep == Keep::Every || !(reference.isEmpty() || E2Lists::isMarker(reference))) {
            references.commit(referenceEnd);
            appendName(names,
                       valueBytes(page, n + NameTagUtf8.size(), e - (n + NameTagUtf8.size())));
            ++kept;
        }
        if (following == 0 || e == 0)
            break;
        p = n;
        r = following;
    }
    return {whole ? 0 : p, kept};
}

} // namespace

namespace E2Lists {

ListParse bouquets(QStringView page)
{
    MarkerSearch::Finder at(page);
    ListParse result;
    qsizetype p = 1;
    while (p != 0 && *at.find(ReferenceTag, p) != 0) {
        const qsizetype r = *at.find(ReferenceTag, p);
        const qsizetype bouquetEnd = *at.find(BouquetEnd, r);
        if (bouquetEnd == 0) {
            result.failed = true;
            break;
        }
        const qsizetype b = bouquetEnd + BouquetEnd.size();
        const qsizetype valueStart = r + ReferenceTag.size();
        const std::optional<QString> reference = at.mid(valueStart, b - valueStart);
        if (!reference) {
            result.failed = true;
            break;
        }
        const qsizetype n = *at.find(NameTag, b + 5);
        const std::optional<qsizetype> e = at.find(NameEnd, n);
        const std::optional<QString> name =
            e ? at.mid(n + NameTag.size(), *e - (n + NameTag.size())) : std::nullopt;
        if (!name) {
            result.failed = true;
            break;
        }
        result.entries.append({PageText::decodeCharacterReferences(*name), *reference});
        if (*at.find(ReferenceTag, n) == 0)
            break;
        p = n;
    }
    return result;
}

ListColumns channels(QByteArrayView page)
{
    ChannelReader reader;
    return reader.finish(page);
}

qsizetype appendChannels(QByteArrayView page, TextColumn &names, TextColumn &references)
{
    return readEntries(page, 1, true, Keep::Channels, names, references).kept;
}

void ChannelReader::readArrived(QByteArrayView received)
{
    if (m_next != 0)
        m_next = readEntries(received, m_next, false, Keep::Every, m_columns.names,
                             m_columns.references)
                     .next;
}

ListColumns ChannelReader::finish(QByteArrayView page)
{
    if (m_next != 0)
        readEntries(page, m_next, true, Keep::Every, m_columns.names, m_columns.references);
    m_next = 0;
    // The columns grew ahead of their texts as they were written; the list keeps them as long
    // as it is shown.
    m_columns.names.squeeze();
    m_columns.references.squeeze();
    return std::move(m_columns);
}

QString listReference(QString reference)
{
    return reference.replace(u':', QStringLiteral("%3A"));
}

bool isMarker(QStringView reference)
{
    return reference.startsWith(u"1%3A64%3A");
}

} // namespace E2Lists
