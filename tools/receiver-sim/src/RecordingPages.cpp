// The receiver's recordings (Enigma2): its recording folders, the recordings in a folder and
// their deletion, as both web interfaces write the pages.
#include "Http.h"
#include "Pages.h"
#include "SimPrivate.h"

#include <algorithm>

namespace receiversim {

using detail::xmlEscape;

namespace {

const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool owif(WebInterface wi)
{
    return wi == WebInterface::OpenWebif;
}

// "M:SS", minutes not limited to an hour, as the receiver writes a recording's length.
QByteArray lengthText(int seconds)
{
    // E.g. 3725 seconds gives "62:05".
    return QByteArray::number(seconds / 60) + ':' +
           QByteArray::number(seconds % 60).rightJustified(2, '0');
}

QByteArray movieEntry(WebInterface wi, const Recording &r, qint64 size)
{
    // The newer web interface indents each entry one tab more than the older.
    const QByteArray in = owif(wi) ? "\t\t\t" : "\t\t";
    auto element = [&in](const char *tag, const QByteArray &value) -> QByteArray {
        return in + '<' + tag + '>' + value + "</" + tag + ">\n";
    };
    // chopped(1) drops one tab, so the element sits one level left of its children.
    QByteArray out = in.chopped(1) + "<e2movie>\n";
    out += element("e2servicereference", xmlEscape(r.serviceReference()));
    out += element("e2title", xmlEscape(r.title));
    out += element("e2description", xmlEscape(r.description));
    out += element("e2descriptionextended", xmlEscape(r.extendedDescription));
    out += element("e2servicename", xmlEscape(r.channelName));
    out += element("e2time", QByteArray::number(r.time));
    out += element("e2length", lengthText(r.lengthSeconds));
    out += element("e2tags", xmlEscape(r.tags));
    out += element("e2filename", xmlEscape(r.fileName));
    out += element("e2filesize", QByteArray::number(size));
    out += in.chopped(1) + "</e2movie>\n";
    // The older interface follows each entry with a tab-only line.
    if (!owif(wi))
        out += "\t\n";
    return out;
}

QString withSlash(const QString &folder)
{
    // The slash keeps a folder from matching a sibling with a longer name, e.g. /media/hdd/movie
    // against /media/hdd/movies.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// Maps request paths to the recording page methods below.
QHash<QString, ReceiverSim::Private::PageHandler> ReceiverSim::Private::enigma2RecordingRoutes()
{
    return {
        {QStringLiteral("/web/getlocations"), &Private::pageGetLocations},
        {QStringLiteral("/web/movielist"), &Private::pageMovieList},
        {QStringLiteral("/web/moviedelete"), &Private::pageMovieDelete},
    };
}

const Recording *ReceiverSim::Private::findRecording(const QString &fileName) const
{
    for (const Recording &r : scenario.recordings)
        if (r.fileName == fileName)
            return &r;
    return nullptr;
}

void ReceiverSim::Private::pageGetLocations(const ReceivedRequest &, HttpResponse &resp)
{
    const WebInterface wi = scenario.webInterface;
    // The older interface leaves a blank line after the opening tag and a tab-only line after each
    // location.
    resp.body = XmlDeclaration + QByteArray(owif(wi) ? "<e2locations>\n" : "<e2locations>\n\n");
    for (const QString &location : std::as_const(scenario.recordingLocations))
        resp.body +=
            "\t<e2location>" + xmlEscape(location) + "</e2location>\n" + (owif(wi) ? "" : "\t\n");
    resp.body += "</e2locations>\n";
}

// The recordings whose path begins with the folder asked for (the first location without
// one), newest first as the receiver sorts them.
void ReceiverSim::Private::pageMovieList(const ReceivedRequest &r, HttpResponse &resp)
{
    const WebInterface wi = scenario.webInterface;
    const QString asked = r.query.value(QStringLiteral("dirname"));
    // With no dirname and no locations, value(0) is empty and the folder becomes "/", which
    // matches every absolute file name.
    const QString folder =
        withSlash(asked.isEmpty() ? scenario.recordingLocations.value(0) : asked);
    QList<const Recording *> listed;
    for (const Recording &rec : std::as_const(scenario.recordings))
        if (rec.fileName.startsWith(folder))
            listed << &rec;
    // stable_sort keeps the scenario's order among recordings with the same time.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Recording *a, const Recording *b) { return a->time > b->time; });
    resp.body = XmlDeclaration + QByteArray("<e2movielist>\n");
    for (const Recording *rec : std::as_const(listed))
        resp.body += movieEntry(wi, *rec, recordingSize(*rec));
    if (owif(wi))
        resp.body += "\t<e2locations>\n\t</e2locations>\n";
    resp.body += "</e2movielist>\n";
}

void ReceiverSim::Private::pageMovieDelete(const ReceivedRequest &r, HttpResponse &resp)
{
    const WebInterface wi = scenario.webInterface;
    // An sRef that is present but empty is not treated as missing; it goes on to the search.
    if (!r.query.contains(QStringLiteral("sRef"))) {
        resp.body =
            detail::e2SimpleResult(wi, false, QStringLiteral("Missing mandatory parameter 'sRef'"));
        return;
    }
    const QString sRef = r.query.value(QStringLiteral("sRef"));
    // Only the first recording with that reference is removed, and later movielist pages no longer
    // show it.
    for (qsizetype i = 0; i < scenario.recordings.size(); ++i) {
        if (scenario.recordings.at(i).serviceReference() != sRef)
            continue;
        const QString title = scenario.recordings.at(i).title;
        scenario.recordings.removeAt(i);
        resp.body = detail::e2SimpleResult(
            wi, true, QStringLiteral("The movie '%1' has been deleted successfully").arg(title));
        return;
    }
    resp.body = detail::e2SimpleResult(
        wi, false, QStringLiteral("Could not delete Movie '%1' / service error").arg(sRef));
}

} // namespace receiversim
