#include "receiver/E2Lists.h"

#include "receiver/MarkerSearch.h"
#include "receiver/PageText.h"

namespace {
const QString ReferenceTag = QStringLiteral("<e2servicereference>"); // 20 characters
const QString ReferenceEnd = QStringLiteral("</e2servicereference>");
const QString NameTag = QStringLiteral("<e2servicename>"); // 15 characters
const QString NameEnd = QStringLiteral("</e2servicename>");
const QString BouquetEnd = QStringLiteral("BY bouquet"); // 10 characters
// Every ":" written "%3A", in one pass and one allocation (lists have thousands of them).
QString colonsEscaped(const QString &reference)
{
    const qsizetype colons = reference.count(QLatin1Char(':'));
    if (colons == 0)
        return reference;
    QString escaped(reference.size() + 2 * colons, Qt::Uninitialized);
    QChar *out = escaped.data();
    for (QChar ch : reference) {
        if (ch == u':') {
            *out++ = u'%';
            *out++ = u'3';
            *out++ = u'A';
        } else {
            *out++ = ch;
        }
    }
    return escaped;
}

// The same tags for the channel page, which is read as it came (UTF-8).
constexpr QByteArrayView ReferenceTagUtf8("<e2servicereference>");
constexpr QByteArrayView ReferenceEndUtf8("</e2servicereference>");
constexpr QByteArrayView NameTagUtf8("<e2servicename>");
constexpr QByteArrayView NameEndUtf8("</e2servicename>");

// The value from position `start`, `length` bytes long (shorter at the end of the page), as
// the decoded page would give it: UTF-8 decoded and "&amp;" undone. The value lies between two
// of the page's ASCII tags, so decoding it alone gives the same characters as decoding the page.
// Empty text when the positions do not work out.
QByteArrayView valueBytes(QByteArrayView page, qsizetype start, qsizetype length)
{
    if (start < 1 || length <= 0 || start > page.size())
        return {};
    return page.sliced(start - 1, qMin(length, page.size() - (start - 1)));
}
// Whether the bytes are ASCII without "&": text as they stand, nothing to decode or undo.
// Most names and references are, and lists have thousands of them.
bool plainAscii(QByteArrayView bytes)
{
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80 || byte == '&')
            return false;
    return true;
}

QString valueText(QByteArrayView page, qsizetype start, qsizetype length)
{
    const QByteArrayView bytes = valueBytes(page, start, length);
    if (plainAscii(bytes))
        return QString::fromLatin1(bytes);
    return PageText::unescapeAmpersands(QString::fromUtf8(bytes));
}

// The same for a channel reference, with each ":" written "%3A".
QString referenceText(QByteArrayView page, qsizetype start, qsizetype length)
{
    const QByteArrayView bytes = valueBytes(page, start, length);
    qsizetype colons = 0;
    for (const char byte : bytes) {
        if (byte == ':')
            ++colons;
        else if (static_cast<unsigned char>(byte) >= 0x80 || byte == '&')
            return colonsEscaped(valueText(page, start, length)); // an IPTV entry, say
    }
    // Plain ASCII: widened and escaped in one pass and one allocation.
    QString escaped(bytes.size() + 2 * colons, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(escaped.data());
    for (const char byte : bytes) {
        if (byte == ':') {
            *out++ = u'%';
            *out++ = u'3';
            *out++ = u'A';
        } else {
            *out++ = char16_t(byte);
        }
    }
    return escaped;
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
        result.entries.append({*name, *reference});
        if (*at.find(ReferenceTag, n) == 0)
            break;
        p = n;
    }
    return result;
}

ListColumns channels(QByteArrayView page)
{
    MarkerSearch::Utf8Finder at(page);
    ListColumns result;
    qsizetype p = 1;
    while (p != 0 && *at.find(ReferenceTagUtf8, p) != 0) {
        const qsizetype r = *at.find(ReferenceTagUtf8, p);
        const qsizetype c = *at.find(ReferenceEndUtf8, r);
        const qsizetype valueStart = r + ReferenceTagUtf8.size();
        // A step that cannot be taken gives empty text, never the value of an earlier entry;
        // and a search never continues from a marker that was not found (from the top of the
        // page it would pick up an earlier entry's name).
        result.references.append(referenceText(page, valueStart, c - valueStart));
        const qsizetype n = c == 0 ? 0 : *at.find(NameTagUtf8, c + 5);
        const qsizetype e = at.find(NameEndUtf8, n).value_or(0);
        result.names.append(valueText(page, n + NameTagUtf8.size(), e - (n + NameTagUtf8.size())));
        if (at.find(ReferenceTagUtf8, n).value_or(0) == 0)
            break;
        p = n;
        if (c == 0 || e == 0)
            break;
    }
    return result;
}

} // namespace E2Lists
