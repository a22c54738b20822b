// The timers of a scenario file: "tuners" and "timers" (times absolute or relative to now).
#include "Internal.h"

#include <QJsonArray>
#include <QJsonObject>

namespace receiversim::detail {

namespace {

// "begin" in seconds since the epoch, or "beginOffset" from now.
qint64 readTime(const QJsonObject &o, QLatin1String absolute, QLatin1String offset, qint64 now)
{
    if (o.contains(absolute))
        return qint64(o.value(absolute).toDouble());
    return now + qint64(o.value(offset).toDouble());
}

} // namespace

void readTimers(const QJsonObject &o, qint64 now, Scenario &s)
{
    // A missing "tuners" keeps the scenario's count, and zero or negative values become 1.
    s.tuners = std::max(1, o.value(QLatin1String("tuners")).toInt(s.tuners));
    for (const QJsonValue &v : o.value(QLatin1String("timers")).toArray()) {
        const QJsonObject to = v.toObject();
        Timer t;
        t.reference = to.value(QLatin1String("reference")).toString();
        t.name = to.value(QLatin1String("name")).toString();
        t.description = to.value(QLatin1String("description")).toString();
        t.begin = readTime(to, QLatin1String("begin"), QLatin1String("beginOffset"), now);
        // "duration" takes precedence over "end" and "endOffset" and is added to begin, whether
        // begin was absolute or an offset. Begin 1000 with duration 600 gives end 1600.
        t.end = to.contains(QLatin1String("duration"))
                    ? t.begin + to.value(QLatin1String("duration")).toInt()
                    : readTime(to, QLatin1String("end"), QLatin1String("endOffset"), now);
        // An absent eventId reads as -1, and absent "repeated" reads as 0.
        t.eventId = to.value(QLatin1String("eventId")).toInteger(-1);
        t.disabled = to.value(QLatin1String("disabled")).toBool(false);
        t.repeated = to.value(QLatin1String("repeated")).toInt(0);
        s.timers.append(t);
    }
}

} // namespace receiversim::detail
