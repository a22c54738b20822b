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

// The events of a programme page (/web/epgnow, /web/epgnext, /web/epgnownext, /web/epgsearch,
// /web/epgservice of either web interface), in page order, texts decoded as every name is. A
// page cut short gives the events it holds whole; anything else gives none.
QList<ProgrammeEvent> read(QByteArrayView page);

} // namespace EventList
