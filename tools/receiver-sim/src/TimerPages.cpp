// Enigma2's timer pages: the list, adding by hand or from a programme, deleting, and changing
// (enabling and disabling), as both web interfaces answer them. A timer that overlaps with more
// enabled timers than the receiver has tuners is refused with the names of the timers involved.
#include "Http.h"
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using detail::normalizedReference;
using detail::xmlEscape;

namespace {

// The receiver's default recording margins: three minutes before, five after.
constexpr qint64 MarginBefore = 3 * 60;
constexpr qint64 MarginAfter = 5 * 60;

bool owif(WebInterface wi)
{
    return wi == WebInterface::OpenWebif;
}

// A timer is identified by its normalized reference and its exact begin and end; the name plays no
// part.
bool sameTimer(const Timer &t, const QString &reference, qint64 begin, qint64 end)
{
    return normalizedReference(t.reference) == normalizedReference(reference) && t.begin == begin &&
           t.end == end;
}

// The enabled timers that `candidate` would overlap with, when at some moment of it more
// recordings would run than there are tuners; empty when it fits. `ignored` (a timer being
// changed) does not count.
QList<const Timer *> conflictsOf(const Timer &candidate, const QList<Timer> &timers, int tuners,
                                 const Timer *ignored = nullptr)
{
    QList<const Timer *> overlapping;
    // Overlap is strict: a timer ending exactly when the candidate begins is not counted, and
    // disabled timers never are.
    for (const Timer &t : timers)
        if (&t != ignored && !t.disabled && t.begin < candidate.end && candidate.begin < t.end)
            overlapping << &t;
    // The most recordings at once begin at the candidate's start or at one of the others'.
    QList<qint64> moments{candidate.begin};
    for (const Timer *t : std::as_const(overlapping))
        if (t->begin > candidate.begin)
            moments << t->begin;
    // Take one tuner, a candidate from 20:00 to 21:00, A from 19:30 to 20:15 and B from 20:30 to
    // 21:30. The checks run at 20:00 and 20:30; at 20:00 two recordings run, so both A and B are
    // returned. With two tuners each moment has two and the candidate fits.
    for (const qint64 at : std::as_const(moments)) {
        // The candidate itself takes one tuner.
        int running = 1;
        for (const Timer *t : std::as_const(overlapping))
            running += t->begin <= at && at < t->end ? 1 : 0;
        if (running > tuners)
            return overlapping;
    }
    return {};
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

} // namespace

QHash<QString, ReceiverSim::Private::PageHandler> ReceiverSim::Private::enigma2TimerRoutes()
{
    return {
        {QStringLiteral("/web/timerlist"), &Private::pageTimerList},
        {QStringLiteral("/web/timeradd"), &Private::pageTimerAdd},
        {QStringLiteral("/web/timeraddbyeventid"), &Private::pageTimerAddByEventId},
        {QStringLiteral("/web/timerdelete"), &Private::pageTimerDelete},
        {QStringLiteral("/web/timerchange"), &Private::pageTimerChange},
    };
}

// Lists every timer in scenario order, enabled or not. Most fields are fixed values, and `o` picks
// the few that differ by interface.
void ReceiverSim::Private::pageTimerList(const ReceivedRequest &, HttpResponse &resp)
{
    const bool o = owif(scenario.webInterface);
    const qint64 at = qint64(now());
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2timerlist>\n";
    for (const Timer &t : std::as_const(scenario.timers)) {
        auto field = [&out](const char *tag, const QByteArray &value) {
            out += QByteArray("\t\t<") + tag + '>' + value + "</" + tag + ">\n";
        };
        const Channel *c = scenario.findChannel(t.reference);
        // Traced with now 1000: a timer from 900 to 1100 gives 2, one ending at 1000 gives 3, and
        // one beginning at 1001 gives 0.
        const int state = t.end <= at ? 3 : t.begin <= at ? 2 : 0;
        out += "\t<e2timer>\n";
        field("e2servicereference", xmlEscape(t.reference));
        // A reference with no channel in the scenario shows N/A as its name.
        field("e2servicename", c ? xmlEscape(c->name) : QByteArray("N/A"));
        field("e2eit", t.eventId < 0 ? QByteArray("None") : number(t.eventId));
        field("e2name", xmlEscape(t.name));
        field("e2description", xmlEscape(t.description));
        // OpenWebif repeats the description even when it is empty; the other interface shows N/A
        // for an empty one.
        field("e2descriptionextended",
              o || !t.description.isEmpty() ? xmlEscape(t.description) : QByteArray("N/A"));
        field("e2disabled", t.disabled ? "1" : "0");
        field("e2timebegin", number(t.begin));
        field("e2timeend", number(t.end));
        field("e2duration", number(t.end - t.begin));
        field("e2startprepare", number(t.begin - 20));
        field("e2justplay", "0");
        field("e2afterevent", "3");
        field("e2location", "None");
        field("e2tags", {});
        field("e2logentries", "[]");
        field("e2filename", {});
        field("e2backoff", "0");
        field("e2nextactivation", {});
        field("e2firsttryprepare", "True");
        field("e2state", number(state));
        field("e2repeated", number(t.repeated));
        field("e2dontsave", "0");
        field("e2cancled", "False");
        // The toggle fields offer the opposite of the current state.
        field("e2toggledisabled", t.disabled ? "0" : "1");
        field("e2toggledisabledimg", t.disabled ? "on" : "off");
        if (o) {
            field("e2alwayszap", "0");
            field("e2pipzap", "0");
        }
        out += "\t</e2timer>\n";
    }
    out += "</e2timerlist>\n";
    resp.body = out;
}

// Reports only the first absent name, in the order given. Presence is all that counts, so an empty
// value passes. Returns true once it has written the failure answer.
bool ReceiverSim::Private::missingArgument(const ReceivedRequest &r, const QStringList &names,
                                           HttpResponse &resp)
{
    for (const QString &name : names) {
        if (!r.query.contains(name)) {
            resp.body = detail::e2SimpleResult(
                scenario.webInterface, false,
                QStringLiteral("Missing mandatory parameter '%1'").arg(name));
            return true;
        }
    }
    return false;
}

bool ReceiverSim::Private::refuseConflict(const Timer &candidate, const Timer *ignored,
                                          HttpResponse &resp)
{
    // A disabled timer takes no tuner, so it is never refused.
    if (candidate.disabled)
        return false;
    const QList<const Timer *> others =
        conflictsOf(candidate, scenario.timers, scenario.tuners, ignored);
    if (others.isEmpty())
        return false;
    // Both name the new timer first, then the ones it collides with.
    QStringList names{candidate.name};
    for (const Timer *t : others)
        names << t->name;
    // For a new timer News that collides with Film and Sport, OpenWebif answers "Conflicting
    // Timer(s) detected! News / Film / Sport". The other interface also puts " / " right after the
    // lead.
    const QString lead = owif(scenario.webInterface)
                             ? QStringLiteral("Conflicting Timer(s) detected! ")
                             : QStringLiteral("Conflicting Timer(s) detected!  / ");
    resp.body = detail::e2SimpleResult(scenario.webInterface, false,
                                       lead + names.join(QStringLiteral(" / ")));
    return true;
}

// The timer is appended only when it fits the tuners. An equal timer already in the list counts as
// one more overlapping recording.
void ReceiverSim::Private::addTimer(const Timer &t, HttpResponse &resp)
{
    if (refuseConflict(t, nullptr, resp))
        return;
    scenario.timers.append(t);
    resp.body = detail::e2SimpleResult(scenario.webInterface, true,
                                       QStringLiteral("Timer '%1' added").arg(t.name));
}

void ReceiverSim::Private::pageTimerAdd(const ReceivedRequest &r, HttpResponse &resp)
{
    if (missingArgument(r,
                        {QStringLiteral("sRef"), QStringLiteral("begin"), QStringLiteral("end"),
                         QStringLiteral("name")},
                        resp))
        return;
    Timer t;
    t.reference = r.query.value(QStringLiteral("sRef"));
    t.name = r.query.value(QStringLiteral("name"));
    t.description = r.query.value(QStringLiteral("description"));
    // Values that do not parse become 0. Left out, description is empty, disabled off and repeated
    // 0.
    t.begin = r.query.value(QStringLiteral("begin")).toLongLong();
    t.end = r.query.value(QStringLiteral("end")).toLongLong();
    t.disabled = r.query.value(QStringLiteral("disabled")).toInt() != 0;
    t.repeated = r.query.value(QStringLiteral("repeated")).toInt();
    addTimer(t, resp);
}

void ReceiverSim::Private::pageTimerAddByEventId(const ReceivedRequest &r, HttpResponse &resp)
{
    if (missingArgument(r, {QStringLiteral("sRef"), QStringLiteral("eventid")}, resp))
        return;
    const QString reference = r.query.value(QStringLiteral("sRef"));
    const qint64 id = r.query.value(QStringLiteral("eventid")).toLongLong();
    Event e;
    // The event is looked up on the given channel; an unknown id adds nothing.
    if (!findEvent(reference, id, &e)) {
        resp.body = detail::e2SimpleResult(scenario.webInterface, false,
                                           QStringLiteral("EventId not found"));
        return;
    }
    Timer t;
    t.reference = reference;
    t.name = e.title;
    // The newer web interface prefers the long text, the older one the short.
    const bool longFirst = owif(scenario.webInterface);
    const QString &first = longFirst ? e.extendedDescription : e.description;
    // When the preferred text is empty, the other one is used.
    t.description = !first.isEmpty() ? first : longFirst ? e.description : e.extendedDescription;
    // The margins widen the event: a start of 72000 with 3600 seconds gives begin 71820 and end
    // 75900.
    t.begin = e.start - MarginBefore;
    t.end = e.start + e.durationSeconds + MarginAfter;
    // Keeping the event id lets the list show it instead of None.
    t.eventId = id;
    addTimer(t, resp);
}

void ReceiverSim::Private::pageTimerDelete(const ReceivedRequest &r, HttpResponse &resp)
{
    if (missingArgument(r, {QStringLiteral("sRef"), QStringLiteral("begin"), QStringLiteral("end")},
                        resp))
        return;
    const QString reference = r.query.value(QStringLiteral("sRef"));
    const qint64 begin = r.query.value(QStringLiteral("begin")).toLongLong();
    const qint64 end = r.query.value(QStringLiteral("end")).toLongLong();
    // Only the first matching timer is removed, and its name is read from the entry taken out.
    for (qsizetype i = 0; i < scenario.timers.size(); ++i) {
        if (sameTimer(scenario.timers[i], reference, begin, end)) {
            const QString name = scenario.timers.takeAt(i).name;
            resp.body = detail::e2SimpleResult(
                scenario.webInterface, true,
                QStringLiteral("The timer '%1' has been deleted successfully").arg(name));
            return;
        }
    }
    resp.body = detail::e2SimpleResult(scenario.webInterface, false,
                                       QStringLiteral("No matching Timer found"));
}

// The timer named by channelOld, beginOld and endOld takes the new values; arguments left out
// keep the old ones.
void ReceiverSim::Private::pageTimerChange(const ReceivedRequest &r, HttpResponse &resp)
{
    if (missingArgument(r,
                        {QStringLiteral("sRef"), QStringLiteral("begin"), QStringLiteral("end"),
                         QStringLiteral("channelOld"), QStringLiteral("beginOld"),
                         QStringLiteral("endOld")},
                        resp))
        return;
    Timer *old = nullptr;
    // The loop does not stop at a match, so among equal timers the last one is changed.
    for (Timer &t : scenario.timers)
        if (sameTimer(t, r.query.value(QStringLiteral("channelOld")),
                      r.query.value(QStringLiteral("beginOld")).toLongLong(),
                      r.query.value(QStringLiteral("endOld")).toLongLong()))
            old = &t;
    // Read before the lookup so the not-found answer can quote it; it is empty when name is left
    // out.
    const QString name = r.query.value(QStringLiteral("name"));
    if (!old) {
        resp.body = detail::e2SimpleResult(
            scenario.webInterface, false,
            QStringLiteral("Could not find timer '%1' with given start and end time!").arg(name));
        return;
    }
    Timer changed = *old;
    // sRef, begin and end are mandatory, so they are always replaced.
    changed.reference = r.query.value(QStringLiteral("sRef"));
    changed.begin = r.query.value(QStringLiteral("begin")).toLongLong();
    changed.end = r.query.value(QStringLiteral("end")).toLongLong();
    if (r.query.contains(QStringLiteral("name")))
        changed.name = name;
    if (r.query.contains(QStringLiteral("description")))
        changed.description = r.query.value(QStringLiteral("description"));
    if (r.query.contains(QStringLiteral("disabled")))
        changed.disabled = r.query.value(QStringLiteral("disabled")).toInt() != 0;
    if (r.query.contains(QStringLiteral("repeated")))
        changed.repeated = r.query.value(QStringLiteral("repeated")).toInt();
    // On a conflict the stored timer stays as it was.
    if (refuseConflict(changed, old, resp))
        return;
    *old = changed;
    resp.body = detail::e2SimpleResult(scenario.webInterface, true,
                                       QStringLiteral("Timer '%1' changed").arg(changed.name));
}

} // namespace receiversim
