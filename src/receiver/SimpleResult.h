#pragma once

#include <QByteArrayView>
#include <QString>

// The receiver's answer to a command of its web interface ("<e2simplexmlresult>": deleting a
// recording, setting a timer): whether it did it, in its own words.
struct SimpleResult
{
    bool understood = false; // false: not such an answer (cut, empty, an error page)
    bool done = false;       // the receiver says it did it
    QString text;            // its own words

    static SimpleResult read(QByteArrayView page);
};
