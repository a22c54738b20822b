#include "guide/EventList.h"

#include "receiver/PageText.h"

namespace {

// The text of <tag>...</tag> within one event; empty when it is missing or written empty
// ("<e2eventcurrenttime/>").
QByteArrayView valueOf(QByteArrayView event, QByteArrayView tag)
{
    const QByteArray open = '<' + tag.toByteArray() + '>';
    const qsizetype a = event.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = event.indexOf("</", from);
    return b < 0 ? QByteArrayView() : event.sliced(from, b - from);
}

QString text(QByteArrayView value)
{
    return PageText::decodeCharacterReferences(
        PageText::unescapeAmpersands(QString::fromUtf8(value)));
}

// Times arrive as decimal seconds; "None" marks an entry without programme.
bool readNumber(QByteArrayView value, qint64 *number)
{
    bool ok = false;
    *number = value.toByteArray().toLongLong(&ok);
    return ok;
}

} // namespace

namespace EventList {

constexpr QByteArrayView Open = "<e2event>";
constexpr QByteArrayView Close = "</e2event>";

QList<ProgrammeEvent> read(QByteArrayView page, Fields fields)
{
    QList<ProgrammeEvent> events;
    qsizetype at = page.indexOf(Open);
    while (at >= 0) {
        const qsizetype end = page.indexOf(Close, at);
        if (end < 0)
            break; // cut short here
        const QByteArrayView event = page.sliced(at, end - at);
        ProgrammeEvent e;
        e.reference = text(valueOf(event, "e2eventservicereference"));
        e.hasProgramme = readNumber(valueOf(event, "e2eventstart"), &e.start) &&
                         readNumber(valueOf(event, "e2eventduration"), &e.durationSeconds);
        if (e.hasProgramme)
            e.title = text(valueOf(event, "e2eventtitle"));
        if (fields == Fields::All) {
            e.channelName = text(valueOf(event, "e2eventservicename"));
            if (e.hasProgramme) {
                e.description = text(valueOf(event, "e2eventdescription"));
                e.extendedDescription = text(valueOf(event, "e2eventdescriptionextended"));
            }
        }
        if (!e.hasProgramme)
            e.start = e.durationSeconds = 0;
        events << e;
        at = page.indexOf(Open, end + Close.size());
    }
    return events;
}

qsizetype endOfWholeEvents(QByteArrayView pageStart)
{
    const qsizetype close = pageStart.lastIndexOf(Close);
    return close < 0 ? 0 : close + Close.size();
}

} // namespace EventList
