/*
 * Cuts bouquet and channel entries out of Enigma1 web pages by searching for fixed link markers
 * with MarkerSearch. Positions are 1-based, with 0 meaning nothing was found, and each loop
 * resumes its search from the end of the previous entry's link text. bouquets gives up with failed
 * set at the first entry it cannot cut. channels keeps going with empty values and stops only when
 * a further link or marker is missing.
 */
#include "receiver/E1Lists.h"

#include "receiver/MarkerSearch.h"

namespace {
const QString BouquetLink = QStringLiteral("/?mode=zap&path=4097:7:0:");
const QString BouquetFileEnd = QStringLiteral("etv"); // 3 characters
const QString ChannelLink = QStringLiteral("/?mode=zap&path=1:0:1:");
const QString LinkEnd = QStringLiteral("</a");
const QString TagEnd = QStringLiteral(">");

// The first position at or after `start` that ends an href value: '"', "'" or ">".
qsizetype hrefEnd(QStringView page, qsizetype start)
{
    // Indices are 0-based while positions are 1-based: index start - 1 is position start itself,
    // and i + 1 turns the found index back. Example: a '"' at index 9 gives 10.
    for (qsizetype i = start - 1; i < page.size(); ++i) {
        const QChar ch = page.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'') || ch == QLatin1Char('>'))
            return i + 1;
    }
    return 0;
}
} // namespace

namespace E1Lists {

ListParse bouquets(QStringView page)
{
    MarkerSearch::Finder at(page);
    ListParse result;
    // Position 1 is the start of the page.
    qsizetype p = 1;
    while (p != 0 && *at.find(BouquetLink, p) != 0) {
        const qsizetype s = *at.find(BouquetLink, p);
        // Without an "etv" after the link there is no bouquet file name to end the reference.
        const qsizetype fileEnd = *at.find(BouquetFileEnd, s);
        if (fileEnd == 0) {
            result.failed = true;
            break;
        }
        // Example: "etv" at 40 puts t at 43 and the name's first character at 45.
        const qsizetype t = fileEnd + BouquetFileEnd.size();
        const std::optional<QString> reference = at.mid(s, t - s);
        const qsizetype a = *at.find(LinkEnd, t);
        const std::optional<QString> name = at.mid(t + 2, a - (t + 2));
        if (!reference || !name) {
            result.failed = true;
            break;
        }
        result.entries.append({*name, *reference});
        // With no further bouquet link, the loop ends here instead of searching again from a.
        if (*at.find(BouquetLink, a) == 0)
            break;
        p = a;
    }
    return result;
}

QList<ListEntry> channels(QStringView page)
{
    MarkerSearch::Finder at(page);
    QList<ListEntry> result;
    qsizetype p = 1;
    while (p != 0 && *at.find(ChannelLink, p) != 0) {
        const qsizetype s = *at.find(ChannelLink, p);
        // g is the position of the ending character, so g - s characters end the reference just
        // before it.
        const qsizetype g = hrefEnd(page, s);
        // A step that cannot be taken gives empty text, never the value of an earlier entry.
        const QString reference = at.mid(s, g - s).value_or(QString());
        const qsizetype gt = *at.find(TagEnd, s);
        // A missing "</a" becomes 0, which ends the loop once this entry is stored.
        const qsizetype a = at.find(LinkEnd, gt).value_or(0);
        const QString name = at.mid(gt + 1, a - (gt + 1)).value_or(QString()).trimmed();
        // An entry is stored before any stop is decided, even when its values came out empty.
        result.append({name, reference});
        if (at.find(ChannelLink, a).value_or(0) == 0)
            break;
        p = a;
        // Stops rather than searching again from position 0.
        if (gt == 0 || a == 0)
            break;
    }
    return result;
}

QString channelReferenceForLog(const QString &reference)
{
    return MarkerSearch::mid(reference, 16, reference.size()).value_or(QString());
}

} // namespace E1Lists
