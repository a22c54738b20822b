// Helpers shared by the simulator's sources (not part of the public interface).
#pragma once

#include "receiversim/Scenario.h"

#include <QJsonObject>
#include <QString>

class QJsonObject;

namespace receiversim::detail {

// A reference in a form that compares equal for every spelling the program may send:
// percent-decoded once, lower case.
QString normalizedReference(const QString &reference);

// Completes a scenario built in code or read from JSON: bouquet and marker references that
// are missing, PIDs that are missing (distinct per channel), the current channel.
void completeScenario(Scenario &scenario);

// The scenario file's "recordingLocations" and "recordings" (`now` for "timeOffset"); an
// error text, or empty text when they are fine.
QString readRecordings(const QJsonObject &o, qint64 now, Scenario &scenario);

// The fields of a service reference ("1:0:19:2B8E:3F2:1:C00000:0:0:0:"): type, flags, then the
// hexadecimal data fields. Missing fields read as 0.
struct ReferenceFields
{
    int type = 0;
    int flags = 0;
    quint32 data[8] = {};
};
ReferenceFields parseReference(const QString &reference);

// Reads "tuners" and "timers" of a scenario file into `scenario`; relative times from `now`.
void readTimers(const QJsonObject &o, qint64 now, Scenario &scenario);

} // namespace receiversim::detail
