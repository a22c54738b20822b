#pragma once

#include <QString>

// One timer of an Enigma2 receiver's list (<e2timer>): a recording it makes on its own.
struct ReceiverTimer
{
    enum State { Waiting = 0, Preparing = 1, Recording = 2, Done = 3 };

    QString reference;   // the channel's service reference, ":" as sent
    QString channelName; // as the receiver shows it
    QString name;
    QString description;
    qint64 begin = 0; // seconds since the epoch (UTC)
    qint64 end = 0;
    bool disabled = false;
    int state = Waiting;
    int repeated = 0; // weekdays it repeats on, bit 0 Monday ... bit 6 Sunday; 0: once
    int justPlay = 0; // kept as read, so that a change sends them back unchanged
    int afterEvent = 3;
};
