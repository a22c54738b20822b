/*
 * Builds the path-and-query strings for listing, adding, deleting and changing timers through the
 * receiver's web interface. Each function hands name and value pairs to request, which joins them
 * behind the path with "?" and then "&"; text goes through QUrl::toPercentEncoding and numbers
 * through QString::number, so no value can split the query.
 */
#include "timers/TimerRequests.h"

#include <QUrl>

namespace {

QString value(const QString &text)
{
    // Everything outside the unreserved characters is encoded, the colon included: "1:0:1" becomes
    // "1%3A0%3A1" and "A&B" becomes "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString value(qint64 number)
{
    return QString::number(number);
}

// "path?a=1&b=2" from name and value pairs.
QString request(const QString &path, std::initializer_list<std::pair<const char *, QString>> items)
{
    // Example: the path "/web/timeraddbyeventid" with sRef "1:0:1" and eventid 42 gives
    // "/web/timeraddbyeventid?sRef=1%3A0%3A1&eventid=42".
    QString out = path;
    QChar separator = QLatin1Char('?');
    for (const auto &[name, text] : items) {
        out += separator + QLatin1String(name) + QLatin1Char('=') + text;
        separator = QLatin1Char('&');
    }
    return out;
}

} // namespace

namespace TimerRequests {

QString list()
{
    return QStringLiteral("/web/timerlist");
}

QString addForEvent(const QString &reference, qint64 eventId)
{
    return request(QStringLiteral("/web/timeraddbyeventid"),
                   {{"sRef", value(reference)}, {"eventid", value(eventId)}});
}

QString add(const QString &reference, qint64 begin, qint64 end, const QString &name)
{
    // A hand-made timer goes out with fixed values: an empty description, disabled 0, justplay 0,
    // afterevent 3 and repeated 0, the same values a ReceiverTimer starts with.
    return request(QStringLiteral("/web/timeradd"), {{"sRef", value(reference)},
                                                     {"begin", value(begin)},
                                                     {"end", value(end)},
                                                     {"name", value(name)},
                                                     {"description", QString()},
                                                     {"disabled", value(0)},
                                                     {"justplay", value(0)},
                                                     {"afterevent", value(3)},
                                                     {"repeated", value(0)}});
}

QString remove(const ReceiverTimer &timer)
{
    // The timer is named by its reference with its begin and end, so these must be the values read
    // from the receiver's list.
    return request(QStringLiteral("/web/timerdelete"), {{"sRef", value(timer.reference)},
                                                        {"begin", value(timer.begin)},
                                                        {"end", value(timer.end)}});
}

QString setDisabled(const ReceiverTimer &timer, bool disabled)
{
    // Every field goes back as it was read and only disabled differs; the Old fields name the
    // existing timer by the same reference and times, sent with deleteOldOnSave set to 1.
    return request(QStringLiteral("/web/timerchange"), {{"sRef", value(timer.reference)},
                                                        {"begin", value(timer.begin)},
                                                        {"end", value(timer.end)},
                                                        {"name", value(timer.name)},
                                                        {"description", value(timer.description)},
                                                        {"disabled", value(disabled ? 1 : 0)},
                                                        {"justplay", value(timer.justPlay)},
                                                        {"afterevent", value(timer.afterEvent)},
                                                        {"repeated", value(timer.repeated)},
                                                        {"channelOld", value(timer.reference)},
                                                        {"beginOld", value(timer.begin)},
                                                        {"endOld", value(timer.end)},
                                                        {"deleteOldOnSave", value(1)}});
}

} // namespace TimerRequests
