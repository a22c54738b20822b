/*
 * Parses a receiver's timer list page into ReceiverTimer values, all or nothing. The page must
 * look like a whole e2timerlist element; each e2timer block is read field by field, and a block
 * lacking a begin, an end or a service reference, or a false result from forEachBlock, throws away
 * the whole list.
 */
#include "timers/TimerList.h"

#include "receiver/PageElements.h"

using PageElements::readNumber;
using PageElements::text;
using PageElements::valueOf;

namespace {

int readInt(QByteArrayView value, int fallback)
{
    qint64 n = 0;
    // A missing or unreadable value yields the caller's fallback rather than zero.
    return readNumber(value, &n) ? int(n) : fallback;
}

} // namespace

namespace TimerList {

std::optional<QList<ReceiverTimer>> read(QByteArrayView page)
{
    const QByteArrayView whole = page.trimmed();
    if (!whole.contains("<e2timerlist") ||
        !(whole.endsWith("</e2timerlist>") || whole.endsWith("<e2timerlist/>")))
        return std::nullopt;
    QList<ReceiverTimer> timers;
    bool complete = true;
    const bool closed = PageElements::forEachBlock(whole, "e2timer", [&](QByteArrayView block) {
        ReceiverTimer t;
        t.reference = text(valueOf(block, "e2servicereference"));
        t.channelName = text(valueOf(block, "e2servicename"));
        t.name = text(valueOf(block, "e2name"));
        t.description = text(valueOf(block, "e2description"));
        // Once any block fails, complete stays false, yet later blocks are still read; the flag is
        // only checked after every block has been seen.
        complete = complete && readNumber(valueOf(block, "e2timebegin"), &t.begin) &&
                   readNumber(valueOf(block, "e2timeend"), &t.end) && !t.reference.isEmpty();
        t.disabled = readInt(valueOf(block, "e2disabled"), 0) != 0;
        t.state = readInt(valueOf(block, "e2state"), ReceiverTimer::Waiting);
        t.repeated = readInt(valueOf(block, "e2repeated"), 0);
        t.justPlay = readInt(valueOf(block, "e2justplay"), 0);
        t.afterEvent = readInt(valueOf(block, "e2afterevent"), 3);
        timers << t;
    });
    if (!closed || !complete)
        return std::nullopt;
    return timers;
}

} // namespace TimerList
