#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The receiver's answer to a timer request (<e2simplexmlresult>).
struct TimerAnswer
{
    bool understood = false; // false: not such an answer (cut, empty, an error page)
    bool done = false;       // the receiver says it did it
    QString text;            // its own words
    // When it refused a timer for a conflict: the timers it names, the new one first.
    QStringList conflicting;

    static TimerAnswer read(QByteArrayView page);
};
