#pragma once

#include "timers/ReceiverTimer.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace TimerList {

// The timers of a /web/timerlist page of either web interface, in page order. Nothing when the
// page is not a whole timer list (cut short, empty, an error page): a list read in part would
// show timers as gone that the receiver still has.
std::optional<QList<ReceiverTimer>> read(QByteArrayView page);

} // namespace TimerList
