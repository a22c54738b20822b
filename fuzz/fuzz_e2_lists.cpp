// Enigma2 bouquet and channel readers over arbitrary pages.
#include "FuzzSupport.h"
#include "receiver/E2Lists.h"
#include "receiver/PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (const QString &page :
         {PageText::unescapeAmpersands(asDecodedPage(bytes)), asBytePage(bytes)}) {
        const qsizetype tags =
            page.count(QStringLiteral("<e2servicereference>"), Qt::CaseInsensitive);

        const ListParse bouquets = E2Lists::bouquets(page);
        // At most one bouquet per reference element; every reference ends with "BY bouquet".
        FUZZ_CHECK(bouquets.entries.size() <= tags);
        for (const ListEntry &entry : bouquets.entries)
            FUZZ_CHECK(entry.reference.endsWith(QStringLiteral("BY bouquet"), Qt::CaseInsensitive));
    }

    // The channel reader takes the page as it came.
    const ListColumns channels = E2Lists::channels(bytes);
    // One entry per reference element at most, names and references aligned.
    FUZZ_CHECK(channels.names.size() == channels.references.size());
    FUZZ_CHECK(
        channels.names.size() <=
        asBytePage(bytes).count(QStringLiteral("<e2servicereference>"), Qt::CaseInsensitive));
    // A name holds its own closing tag only when an escape in the page made it ("&lt;/...").
    const bool escapes = bytes.contains('&');
    for (qsizetype i = 0; i < channels.names.size(); ++i) {
        FUZZ_CHECK(!channels.references.at(i).contains(QLatin1Char(':')));
        FUZZ_CHECK(escapes || !channels.names.at(i).contains(QStringLiteral("</e2servicename>"),
                                                             Qt::CaseInsensitive));
    }
    // What it lists is what the decoded page shows: the page decoded and written out again
    // as UTF-8 gives the same lists.
    FUZZ_CHECK(E2Lists::channels(asDecodedPage(bytes).toUtf8()) == channels);
    return 0;
}
