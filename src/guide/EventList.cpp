#include "guide/EventList.h"

#include "receiver/PageElements.h"

using PageElements::readNumber;
using PageElements::text;
using PageElements::valueOf;

namespace EventList {

QList<ProgrammeEvent> read(QByteArrayView page)
{
    QList<ProgrammeEvent> events;
    // A page cut short keeps the events it holds whole.
    PageElements::forEachBlock(page, "e2event", [&events](QByteArrayView event) {
        ProgrammeEvent e;
        e.reference = text(valueOf(event, "e2eventservicereference"));
        e.channelName = text(valueOf(event, "e2eventservicename"));
        e.hasProgramme = readNumber(valueOf(event, "e2eventstart"), &e.start) &&
                         readNumber(valueOf(event, "e2eventduration"), &e.durationSeconds);
        if (e.hasProgramme) {
            e.title = text(valueOf(event, "e2eventtitle"));
            e.description = text(valueOf(event, "e2eventdescription"));
            e.extendedDescription = text(valueOf(event, "e2eventdescriptionextended"));
            if (!readNumber(valueOf(event, "e2eventid"), &e.id))
                e.id = -1;
        } else {
            e.start = e.durationSeconds = 0;
        }
        events << e;
    });
    return events;
}

} // namespace EventList
