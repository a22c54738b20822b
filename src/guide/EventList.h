#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// One entry of an Enigma2 programme list (<e2eventlist>): what runs when on which channel.
struct ProgrammeEvent
{
    bool hasProgramme = false; // false: a marker or a channel without programme data ("None")
    qint64 start = 0;          // seconds since the epoch (UTC), as the receiver sends them
    qint64 durationSeconds = 0;
    qint64 id = -1; // the receiver's number of the event (what a timer is made from); -1: none
    QString title;
    QString description;
    QString extendedDescription;
    QString reference;   // the channel's service reference, ":" as sent
    QString channelName; // as the receiver shows it

    qint64 end() const { return start + durationSeconds; }
    bool isRunningAt(qint64 now) const { return hasProgramme && start <= now && now < end(); }
};

namespace EventList {

enum class Fields {
    All,
    // The reference, times and title: what a list of thousands of channels shows beside them,
    // without the descriptions (often the larger part of a page) made into strings and dropped.
    Brief,
};

// The events of a programme page (/web/epgnow, /web/epgnext, /web/epgnownext, /web/epgsearch,
// /web/epgservice of either web interface), in page order, texts decoded as every name is. A
// page cut short gives the events it holds whole; anything else gives none.
QList<ProgrammeEvent> read(QByteArrayView page, Fields fields = Fields::All);

// Where the whole events of the start of a page end: what `read` can be given of a page still
// arriving (0 when no event is whole yet).
qsizetype endOfWholeEvents(QByteArrayView pageStart);

} // namespace EventList
