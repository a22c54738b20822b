/*
 * Turns Enigma2 programme pages into ProgrammeEvent values, one per e2event block, using
 * PageElements' block and value readers. It also tells a caller with a page still arriving how
 * much of it holds whole events.
 */
#include "guide/EventList.h"

#include "receiver/PageElements.h"

using PageElements::readNumber;
using PageElements::text;
using PageElements::valueOf;

namespace EventList {

constexpr QByteArrayView Close = "</e2event>";

QList<ProgrammeEvent> read(QByteArrayView page, Fields fields)
{
    QList<ProgrammeEvent> events;
    // A page cut short keeps the events it holds whole.
    PageElements::forEachBlock(page, "e2event", [&events, fields](QByteArrayView event) {
        ProgrammeEvent e;
        e.reference = text(valueOf(event, "e2eventservicereference"));
        // An event counts as a programme only when both its start and its duration read as
        // numbers; title, descriptions and id are read only then.
        e.hasProgramme = readNumber(valueOf(event, "e2eventstart"), &e.start) &&
                         readNumber(valueOf(event, "e2eventduration"), &e.durationSeconds);
        if (e.hasProgramme)
            e.title = text(valueOf(event, "e2eventtitle"));
        if (fields == Fields::All) {
            e.channelName = text(valueOf(event, "e2eventservicename"));
            if (e.hasProgramme) {
                e.description = text(valueOf(event, "e2eventdescription"));
                e.extendedDescription = text(valueOf(event, "e2eventdescriptionextended"));
                if (!readNumber(valueOf(event, "e2eventid"), &e.id))
                    e.id = -1;
            }
        }
        // A start read before the duration failed is reset here, so an entry without programme
        // always carries zero times.
        if (!e.hasProgramme)
            e.start = e.durationSeconds = 0;
        events << e;
    });
    return events;
}

qsizetype endOfWholeEvents(QByteArrayView pageStart)
{
    const qsizetype close = pageStart.lastIndexOf(Close);
    // Just past the last closing tag; any text after it waits for more of the page.
    return close < 0 ? 0 : close + Close.size();
}

} // namespace EventList
