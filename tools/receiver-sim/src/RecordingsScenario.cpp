// The recordings of a scenario file.
#include "Internal.h"

#include <QJsonArray>

namespace receiversim::detail {

// Fills the recording list and the recording locations of `scenario` from the parsed file. It
// returns an empty string on success, or the text of the first error; recordings read before the
// failing one stay appended.
QString readRecordings(const QJsonObject &o, qint64 now, Scenario &scenario)
{
    // The file's locations replace the scenario's list only when the key is present. An absent key
    // keeps the list as it was.
    if (o.contains(QLatin1String("recordingLocations"))) {
        scenario.recordingLocations.clear();
        for (const QJsonValue &v : o.value(QLatin1String("recordingLocations")).toArray())
            scenario.recordingLocations.append(v.toString());
    }
    for (const QJsonValue &v : o.value(QLatin1String("recordings")).toArray()) {
        const QJsonObject ro = v.toObject();
        Recording r;
        r.fileName = ro.value(QLatin1String("fileName")).toString();
        // A file name that does not begin with "/" stops the whole read, and so does a negative
        // size (checked below).
        if (!r.fileName.startsWith(QLatin1Char('/')))
            return QStringLiteral("recording \"%1\": \"fileName\" must be a full path")
                .arg(r.fileName);
        r.title = ro.value(QLatin1String("title")).toString();
        r.description = ro.value(QLatin1String("description")).toString();
        r.extendedDescription = ro.value(QLatin1String("extended")).toString();
        r.channelName = ro.value(QLatin1String("channel")).toString();
        r.tags = ro.value(QLatin1String("tags")).toString();
        // "time" is absolute, in seconds since the epoch. Otherwise "timeOffset" counts from now,
        // so an offset of -3600 gives a recording made an hour ago, and with neither key the time
        // is now itself.
        r.time = ro.contains(QLatin1String("time"))
                     ? qint64(ro.value(QLatin1String("time")).toDouble())
                     : now + qint64(ro.value(QLatin1String("timeOffset")).toDouble());
        r.lengthSeconds = ro.value(QLatin1String("length")).toInt();
        r.size = qint64(ro.value(QLatin1String("size")).toDouble());
        if (r.size < 0)
            return QStringLiteral("recording \"%1\": \"size\" must not be negative")
                .arg(r.fileName);
        scenario.recordings.append(r);
    }
    return {};
}

} // namespace receiversim::detail
