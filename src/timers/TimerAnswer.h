#pragma once

#include "receiver/SimpleResult.h"

#include <QStringList>

// The receiver's answer to a timer request.
struct TimerAnswer : SimpleResult
{
    // When it refused a timer for a conflict: the timers it names, the new one first.
    QStringList conflicting;

    static TimerAnswer read(QByteArrayView page);
};
