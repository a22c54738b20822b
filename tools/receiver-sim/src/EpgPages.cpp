// The programme guide's pages of Enigma2: a bouquet's running and next events, a title search
// and one channel's schedule, as both web interfaces write them (the older one has no page for
// now and next together). Every bouquet entry gets an <e2event>: markers and channels without
// a programme get one whose fields read "None".
#include "Http.h"
#include "Internal.h"
#include "SimPrivate.h"

#include <QSet>

#include <utility>

namespace receiversim {

using detail::xmlEscape;

namespace {

bool owif(WebInterface wi)
{
    return wi == WebInterface::OpenWebif;
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// A day's schedule that repeats, long and short programmes mixed; titles carry what pages must
// escape and names must decode.
struct Slot
{
    const char *title;
    const char *description;
    int minutes;
};
const Slot Schedule[] = {
    {"Tagesschau", "Nachrichten", 15},
    {"Tatort: Schöne Bescherung", "Krimi", 90},
    {"Wetter & Verkehr", "", 10},
    {"Kinder <5 Jahre> & Eltern", "Magazin", 30},
    {"Dokumentation: Die Alpen", "Natur", 45},
    {"Sport am Abend", "Fußball & mehr", 60},
    {"Nachtmagazin", "", 30},
    {"Spielfilm: Der Ölprinz", "Western", 110},
    {"Lokalzeit aus Köln", "Regionales", 30},
};
// The minutes of one pass through the schedule (440): days do not line up with it, so the
// same title falls at other times on other days and channels.
constexpr int PassMinutes = 15 + 90 + 10 + 30 + 45 + 60 + 30 + 110 + 30;

struct Item
{
    const Channel *channel = nullptr;
    Event event;
    bool hasEvent = false;
    qint64 id = 0;
};

qint64 serviceId(const QString &reference)
{
    return reference.section(QLatin1Char(':'), 3, 3).toLongLong(nullptr, 16);
}

// The events of a channel that end after `from`, at most `limit` of them (-1: all): its own,
// or the made-up schedule, shifted by some minutes per channel so that channels do not all
// change programme at once. Only the events asked for are made (a bouquet's now and next over
// 10,000 channels).
QList<Event> eventsOf(const Scenario &s, const Channel &c, qint64 now, qint64 from = 0,
                      int limit = -1)
{
    QList<Event> events;
    if (!c.events.isEmpty() || s.generatedEventDays <= 0 || c.marker) {
        for (const Event &e : c.events)
            if (e.start + e.durationSeconds > from && (limit < 0 || events.size() < limit))
                events << e;
        return events;
    }
    const qint64 dayStart = now - now % 86400 - 86400;
    const qint64 end = dayStart + qint64(1 + s.generatedEventDays) * 86400; // yesterday too
    from = std::max(from, dayStart);
    qint64 at = dayStart - (serviceId(c.reference) % 37) * 60;
    for (int i = 0; at < end && (limit < 0 || events.size() < limit);
         i = (i + 1) % int(std::size(Schedule))) {
        const Slot &slot = Schedule[i];
        const qint64 start = std::exchange(at, at + slot.minutes * 60);
        if (at <= from)
            continue;
        Event e;
        e.title = QString::fromUtf8(slot.title);
        e.description = QString::fromUtf8(slot.description);
        e.start = start;
        e.durationSeconds = slot.minutes * 60;
        events << e;
    }
    return events;
}

qint64 eventId(const Channel &c, const Event &e)
{
    return (serviceId(c.reference) * 7 + e.start / 60) % 65000 + 1;
}

enum class Page { Bouquet, Search, Service };

QByteArray eventList(WebInterface wi, Page page, const QList<Item> &items, qint64 now)
{
    const bool o = owif(wi);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n";
    const bool blankLines = !o && page == Page::Bouquet;
    QByteArray currentTime = number(now);
    if (page == Page::Search)
        currentTime = o ? "None" : QByteArray();
    else if (page == Page::Service && o)
        currentTime = "0";
    for (const Item &item : items) {
        if (blankLines)
            out += "\t\n";
        const Event &e = item.event;
        auto field = [&](const char *tag, const QByteArray &value) {
            out += QByteArray("\t\t<") + tag + '>' + value + "</" + tag + ">\n";
        };
        const QByteArray none = "None";
        out += "\t<e2event>\n";
        field("e2eventid", item.hasEvent ? number(item.id) : none);
        field("e2eventstart", item.hasEvent ? number(e.start) : none);
        field("e2eventduration", item.hasEvent ? number(e.durationSeconds) : none);
        if (currentTime.isEmpty())
            out += "\t\t<e2eventcurrenttime/>\n";
        else
            field("e2eventcurrenttime", currentTime);
        field("e2eventtitle", item.hasEvent ? xmlEscape(e.title) : none);
        field("e2eventdescription", item.hasEvent ? xmlEscape(e.description) : none);
        field("e2eventdescriptionextended",
              item.hasEvent ? xmlEscape(e.extendedDescription) : none);
        field("e2eventservicereference", xmlEscape(item.channel->reference));
        field("e2eventservicename", xmlEscape(item.channel->name));
        if (o)
            out += "\t\t<e2eventgenre id=\"0\"></e2eventgenre>\n";
        out += "\t</e2event>\n";
    }
    if (blankLines)
        out += "\t\n";
    out += "</e2eventlist>\n";
    return out;
}

} // namespace

QHash<QString, ReceiverSim::Private::PageHandler>
ReceiverSim::Private::enigma2EpgRoutes(WebInterface wi)
{
    QHash<QString, PageHandler> routes{
        {QStringLiteral("/web/epgnow"), &Private::pageEpgNow},
        {QStringLiteral("/web/epgnext"), &Private::pageEpgNext},
        {QStringLiteral("/web/epgsearch"), &Private::pageEpgSearch},
        {QStringLiteral("/web/epgservice"), &Private::pageEpgService},
    };
    if (owif(wi))
        routes.insert(QStringLiteral("/web/epgnownext"), &Private::pageEpgNowNext);
    return routes;
}

void ReceiverSim::Private::pageEpgNow(const ReceivedRequest &r, HttpResponse &resp)
{
    bouquetEpg(r, resp, true, false);
}

void ReceiverSim::Private::pageEpgNext(const ReceivedRequest &r, HttpResponse &resp)
{
    bouquetEpg(r, resp, false, true);
}

void ReceiverSim::Private::pageEpgNowNext(const ReceivedRequest &r, HttpResponse &resp)
{
    bouquetEpg(r, resp, true, true);
}

// One event per bouquet entry and kind asked for (now, next, or both in turn).
void ReceiverSim::Private::bouquetEpg(const ReceivedRequest &r, HttpResponse &resp, bool withNow,
                                      bool withNext)
{
    const qint64 at = qint64(now());
    QList<Item> items;
    if (const Bouquet *b = scenario.findBouquet(r.query.value(QStringLiteral("bRef")))) {
        for (const Channel &c : b->channels) {
            const QList<Event> events = eventsOf(scenario, c, at, at, 2);
            // The first event ending after now runs now, unless it has not begun yet.
            const qsizetype running = !events.isEmpty() && events[0].start <= at ? 0 : -1;
            for (const int offset : {0, 1}) {
                if ((offset == 0 && !withNow) || (offset == 1 && !withNext))
                    continue;
                Item item{&c};
                const qsizetype i = running < 0 ? -1 : running + offset;
                if (i >= 0 && i < events.size()) {
                    item.event = events[i];
                    item.hasEvent = true;
                    item.id = eventId(c, item.event);
                }
                items << item;
            }
        }
    }
    resp.body = eventList(scenario.webInterface, Page::Bouquet, items, at);
}

// Titles holding the search text, any letter case, at most 128 as the receiver gives.
void ReceiverSim::Private::pageEpgSearch(const ReceivedRequest &r, HttpResponse &resp)
{
    const qint64 at = qint64(now());
    const QString wanted = r.query.value(QStringLiteral("search"));
    QList<Item> items;
    QSet<QString> seen; // a channel in several bouquets is searched once
    for (const Bouquet &b : std::as_const(scenario.bouquets)) {
        for (const Channel &c : b.channels) {
            if (c.marker || seen.contains(c.reference))
                continue;
            seen.insert(c.reference);
            for (const Event &e : eventsOf(scenario, c, at, at)) {
                if (items.size() >= 128)
                    break;
                if (!wanted.isEmpty() && e.title.contains(wanted, Qt::CaseInsensitive))
                    items << Item{&c, e, true, eventId(c, e)};
            }
        }
    }
    resp.body = eventList(scenario.webInterface, Page::Search, items, at);
}

// The running event of a channel and all later ones.
void ReceiverSim::Private::pageEpgService(const ReceivedRequest &r, HttpResponse &resp)
{
    const qint64 at = qint64(now());
    QList<Item> items;
    if (const Channel *c = scenario.findChannel(r.query.value(QStringLiteral("sRef")))) {
        for (const Event &e : eventsOf(scenario, *c, at, at))
            items << Item{c, e, true, eventId(*c, e)};
    }
    resp.body = eventList(scenario.webInterface, Page::Service, items, at);
}

bool ReceiverSim::Private::findEvent(const QString &reference, qint64 id, Event *event) const
{
    const Channel *c = scenario.findChannel(reference);
    if (!c)
        return false;
    const qint64 at = qint64(now());
    for (const Event &e : eventsOf(scenario, *c, at, at)) {
        if (eventId(*c, e) == id) {
            *event = e;
            return true;
        }
    }
    return false;
}

} // namespace receiversim
