#pragma once

#include "timers/ReceiverTimer.h"

#include <QString>

// The web interface's timer requests (path and query, both web interfaces alike). Every value
// is percent-encoded whole, so that a name with "&" or "#" stays one value.
namespace TimerRequests {

QString list();
// A timer for the programme `eventId` of the channel, with the receiver's own margins.
QString addForEvent(const QString &reference, qint64 eventId);
QString add(const QString &reference, qint64 begin, qint64 end, const QString &name);
QString remove(const ReceiverTimer &timer);
// The timer as it is, but enabled or disabled.
QString setDisabled(const ReceiverTimer &timer, bool disabled);

} // namespace TimerRequests
