// Enigma1 bouquet and channel readers over arbitrary pages.
#include "FuzzSupport.h"
#include "receiver/E1Lists.h"
#include "receiver/PageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    // Each input is read twice: as UTF-8 with "&amp;" undone, like a decoded page, and as Latin-1
    // kept byte for byte. Every property must hold for both readings.
    for (const QString &page :
         {PageText::unescapeAmpersands(asDecodedPage(bytes)), asBytePage(bytes)}) {
        const ListParse bouquets = E1Lists::bouquets(page);
        // An entry can only come from an occurrence of the bouquet link prefix, so entries never
        // outnumber its occurrences in any letter case.
        FUZZ_CHECK(bouquets.entries.size() <=
                   page.count(QStringLiteral("/?mode=zap&path=4097:7:0:"), Qt::CaseInsensitive));
        for (const ListEntry &entry : bouquets.entries) {
            FUZZ_CHECK(entry.reference.startsWith(QStringLiteral("/?mode=zap&path=4097:7:0:"),
                                                  Qt::CaseInsensitive));
            FUZZ_CHECK(entry.reference.endsWith(QStringLiteral("etv"), Qt::CaseInsensitive));
        }

        const QList<ListEntry> channels = E1Lists::channels(page);
        FUZZ_CHECK(channels.size() <=
                   page.count(QStringLiteral("/?mode=zap&path=1:0:1:"), Qt::CaseInsensitive));
        for (const ListEntry &entry : channels) {
            // A reference is the link up to its end, or empty when the link has no end.
            FUZZ_CHECK(entry.reference.isEmpty() ||
                       entry.reference.startsWith(QStringLiteral("/?mode=zap&path=1:0:1:"),
                                                  Qt::CaseInsensitive));
            // A reference stops before any quote or '>', so none of these may appear inside one.
            FUZZ_CHECK(!entry.reference.contains(QLatin1Char('"')) &&
                       !entry.reference.contains(QLatin1Char('\'')) &&
                       !entry.reference.contains(QLatin1Char('>')));
            FUZZ_CHECK(entry.name == entry.name.trimmed());
            const QString forLog = E1Lists::channelReferenceForLog(entry.reference);
            // The log form is the reference shortened by 15 characters, or empty when shorter: a
            // 40-character reference gives 25.
            FUZZ_CHECK(forLog.size() == qMax<qsizetype>(0, entry.reference.size() - 15));
        }
    }
    return 0;
}
