#include "search/AllChannelsLoader.h"

#include "receiver/E1Lists.h"
#include "receiver/PageText.h"
#include "receiver/ReceiverUrl.h"

namespace AllChannelsLoader {

namespace {

Result stopped(const HttpResult &answer, const QString &bouquet)
{
    Result result;
    result.cancelled = answer.cancelled;
    result.failure = bouquet.isEmpty()
                         ? answer.error
                         : QStringLiteral("bouquet \"") + bouquet + QStringLiteral("\": ") +
                               answer.error;
    return result;
}

// One request per bouquet; `read` adds a bouquet of that name from its page.
Result oneByOne(
    const QList<ListEntry> &bouquets, const Fetch &fetch, const Progress &progress,
    const std::function<QString(const ListEntry &)> &pathOf,
    const std::function<void(AllChannels &, const QString &, const QByteArray &)> &read)
{
    Result result;
    for (qsizetype i = 0; i < bouquets.size(); ++i) {
        const HttpResult answer = fetch(pathOf(bouquets.at(i)), {});
        if (!answer.ok)
            return stopped(answer, bouquets.at(i).name);
        read(result.channels, bouquets.at(i).name, answer.body);
        if (progress)
            progress(int(i + 1), int(bouquets.size()));
    }
    result.channels.squeeze();
    result.ok = true;
    return result;
}

} // namespace

Result loadEnigma2(const QList<ListEntry> &bouquets, const Fetch &fetch, const Progress &progress)
{
    // Read bouquet by bouquet while the page of megabytes arrives.
    E2AllServices::Reader reader;
    const HttpResult answer =
        fetch(QStringLiteral("/web/getallservices"),
              [&reader](QByteArrayView received) { reader.readArrived(received); });
    if (answer.ok) {
        if (std::optional<AllChannels> all = reader.finish(answer.body)) {
            Result result;
            result.ok = true;
            result.channels = std::move(*all);
            return result;
        }
    }
    // Without an answer at all the receiver is away: asking it bouquet by bouquet would only
    // wait longer. A receiver that answered without the list (one too old for the page, or a
    // page cut short) is asked the other way.
    if (!answer.ok && (answer.cancelled || answer.status == 0 || answer.status >= 500))
        return stopped(answer, QString());
    return oneByOne(
        bouquets, fetch, progress,
        [](const ListEntry &bouquet) -> QString {
            return QStringLiteral("/web/getservices?sRef=") +
                   ReceiverUrl::encodeServiceReference(bouquet.reference);
        },
        [](AllChannels &channels, const QString &bouquet, const QByteArray &page) {
            channels.readBouquet(bouquet, page);
        });
}

Result loadEnigma1(const QList<ListEntry> &bouquets, const Fetch &fetch, const Progress &progress)
{
    // The receiver writes its lists as links only after its small-screen page was asked for
    // (since its last start); that page itself is not used.
    const HttpResult pda = fetch(QStringLiteral("/pda"), {});
    if (!pda.ok)
        return stopped(pda, QString());
    return oneByOne(
        bouquets, fetch, progress, [](const ListEntry &bouquet) { return bouquet.reference; },
        [](AllChannels &channels, const QString &bouquet, const QByteArray &page) {
            ListColumns columns;
            const QList<ListEntry> entries =
                E1Lists::channels(PageText::unescapeAmpersands(PageText::decodeUtf8(page)));
            for (const ListEntry &entry : entries) {
                columns.names.append(entry.name);
                columns.references.append(entry.reference);
            }
            channels.addBouquet(bouquet, columns);
        });
}

} // namespace AllChannelsLoader
