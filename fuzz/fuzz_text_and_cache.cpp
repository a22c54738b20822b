// Decoding in pieces, the "&amp;" pass, the marker search's memory and the cache file format
// over arbitrary bytes.
#include "FuzzSupport.h"
#include "receiver/BouquetCache.h"
#include "receiver/MarkerSearch.h"
#include "receiver/PageText.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString whole = PageText::decodeUtf8(bytes);

    // Telnet text cut anywhere decodes as the whole does.
    const qsizetype cut = size == 0 ? 0 : data[0] % (size + 1);
    QByteArray pending;
    QString pieces = PageText::decodeUtf8Chunk(pending, bytes.left(cut));
    pieces += PageText::decodeUtf8Chunk(pending, bytes.mid(cut));
    pieces += PageText::decodeUtf8(pending);
    FUZZ_CHECK(pieces == whole);

    // One pass: never longer, and no "&amp;" that was not made of an escaped one.
    const QString unescaped = PageText::unescapeAmpersands(whole);
    FUZZ_CHECK(unescaped.size() == whole.size() - 4 * whole.count(QStringLiteral("&amp;")));
    FUZZ_CHECK(unescaped == QString(whole).replace(QStringLiteral("&amp;"), QStringLiteral("&")));

    // References decoded: never longer, nothing to do without "&", and any text escaped as XML
    // comes back as it was.
    const QString decoded = PageText::decodeCharacterReferences(whole);
    FUZZ_CHECK(decoded.size() <= whole.size());
    FUZZ_CHECK(whole.contains(QLatin1Char('&')) || decoded == whole);
    QString escaped = whole;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&#62;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"))
        .replace(QLatin1Char('\''), QStringLiteral("&#x27;"));
    FUZZ_CHECK(PageText::decodeCharacterReferences(escaped) == whole);

    // The remembered searches answer as fresh ones, from every start the bytes ask for.
    MarkerSearch::Finder finder(whole);
    QString asLatin1; // the text when it is all ASCII, else empty
    if (std::all_of(bytes.begin(), bytes.end(), [](char ch) { return uchar(ch) < 0x80; }))
        asLatin1 = whole;
    static const QString markers[] = {QStringLiteral("<a"), QStringLiteral("</a"),
                                      QStringLiteral("etv"), QStringLiteral(">"),
                                      QStringLiteral("&")};
    // The same over the bytes themselves: positions count bytes, as characters of the bytes
    // read as Latin-1 do.
    MarkerSearch::Utf8Finder byteFinder(bytes);
    const QString byteText = QString::fromLatin1(bytes);
    static const QByteArray byteMarkers[] = {"<a", "</a", "etv", ">", "&"};
    for (size_t i = 1; i + 1 < size && i < 64; i += 2) {
        const QString &marker = markers[data[i] % 5];
        const qsizetype start = qsizetype(data[i + 1]) - 2;
        const std::optional<qsizetype> found = finder.find(marker, start);
        FUZZ_CHECK(found == MarkerSearch::find(whole, marker, start));
        FUZZ_CHECK(byteFinder.find(byteMarkers[data[i] % 5], start) ==
                   MarkerSearch::find(byteText, marker, start));
        // On ASCII text the search is Qt's case-insensitive one.
        if (start >= 1 && asLatin1.size() == whole.size()) {
            const qsizetype index =
                start > whole.size() ? -1 : whole.indexOf(marker, start - 1, Qt::CaseInsensitive);
            FUZZ_CHECK(*found == index + 1);
        }
    }

    // The cache file: what is read back from written bouquets is what was written.
    const QList<ListEntry> entries = BouquetCache::decode(bytes);
    QByteArray file;
    QList<ListEntry> expected;
    for (ListEntry entry : entries) {
        file += BouquetCache::encode(entry);
        entry.name.replace(QLatin1Char('\r'), QLatin1Char(' '));
        entry.reference.replace(QLatin1Char('\r'), QLatin1Char(' '));
        expected.append(entry);
    }
    FUZZ_CHECK(BouquetCache::decode(file) == expected);
    return 0;
}
