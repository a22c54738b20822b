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

        const QList<ListEntry> channels = E2Lists::channels(page);
        FUZZ_CHECK(channels.size() <= tags);
        for (const ListEntry &entry : channels) {
            FUZZ_CHECK(!entry.reference.contains(QLatin1Char(':')));
            FUZZ_CHECK(
                !entry.name.contains(QStringLiteral("</e2servicename>"), Qt::CaseInsensitive));
        }
        // The same page read twice gives the same lists.
        FUZZ_CHECK(E2Lists::channels(page) == channels);
    }
    return 0;
}
