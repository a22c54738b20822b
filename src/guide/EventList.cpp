#include "guide/EventList.h"

#include "receiver/PageText.h"

namespace {

using PageText::elementText;
using PageText::elementValue;

// Times arrive as decimal seconds; "None" marks an entry without programme.
bool readNumber(QByteArrayView value, qint64 *number)
{
    bool ok = false;
    *number = value.toByteArray().toLongLong(&ok);
    return ok;
}

} // namespace

namespace EventList {

QList<ProgrammeEvent> read(QByteArrayView page)
{
    QList<ProgrammeEvent> events;
    for (const QByteArrayView event : PageText::wholeElements(page, "e2event")) {
        ProgrammeEvent e;
        e.reference = elementText(event, "e2eventservicereference");
        e.channelName = elementText(event, "e2eventservicename");
        e.hasProgramme = readNumber(elementValue(event, "e2eventstart"), &e.start) &&
                         readNumber(elementValue(event, "e2eventduration"), &e.durationSeconds);
        if (e.hasProgramme) {
            e.title = elementText(event, "e2eventtitle");
            e.description = elementText(event, "e2eventdescription");
            e.extendedDescription = elementText(event, "e2eventdescriptionextended");
        } else {
            e.start = e.durationSeconds = 0;
        }
        events << e;
    }
    return events;
}

} // namespace EventList
