/*
 * Builds the response bodies a simulated receiver sends: XML documents for the Enigma2 web
 * interfaces and HTML pages for Enigma1. Every e2 function takes a WebInterface and uses it to
 * switch whitespace, escaping and content type between the OpenWebif variant and the other one.
 * Service data comes from Channel and ServiceEntry values. parseReference supplies the numeric
 * fields of a reference, from which ids and video sizes are derived. The functions keep no state
 * and return bytes that the HTTP layer sends as a body.
 */
#include "Pages.h"

#include "Http.h"
#include "Internal.h"

#include <QDateTime>

namespace receiversim::detail {

namespace {

// Every XML body starts with this declaration and its newline; some variants add more blank lines
// after it.
const char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool owif(WebInterface wi)
{
    return wi == WebInterface::OpenWebif;
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray pidOrNA(int pid)
{
    // A negative PID prints as N/A; any other PID prints in decimal.
    return pid < 0 ? QByteArray("N/A") : number(pid);
}

// OpenWebif's getcurrent writes the service name HTML-escaped by filterName() and then escaped
// once more by its template ("CineStar A&amp;amp;T").
QByteArray doubleEscaped(const QString &text)
{
    // The first pass escapes & < > and quotes, and xmlEscape then escapes the ampersands again:
    // "A&T" becomes "A&amp;T" and then "A&amp;amp;T". '&' must be replaced first, or the entities
    // made by the later replacements would have their own ampersands escaped in the same pass.
    QString once = text;
    once.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return xmlEscape(once);
}

// OpenWebif's getcurrent reference: urllib.quote(ref, safe=" ~@#$&()*!+=:;,.?/'").
QByteArray owifQuoted(const QString &reference)
{
    // ASCII letters and digits plus these bytes pass through. Every other UTF-8 byte becomes %XX
    // in upper-case hex, so a newline becomes "%0A" and 'é' becomes "%C3%A9". The result is then
    // XML-escaped, so '&' appears as &amp;.
    static const QByteArray safe = " ~@#$&()*!+=:;,.?/'_-";
    QByteArray out;
    for (char ch : reference.toUtf8()) {
        const auto c = quint8(ch);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            safe.contains(ch))
            out += ch;
        else
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return xmlEscape(QString::fromUtf8(out));
}

struct VideoInfo
{
    QByteArray width = "N/A";
    QByteArray height = "N/A";
    bool video = false;
};

VideoInfo videoInfo(const Channel &channel)
{
    VideoInfo v;
    const ReferenceFields f = parseReference(channel.reference);
    // Only a channel with a video PID and reference type 1 reports video. Otherwise width and
    // height stay N/A and video stays false.
    if (channel.pids.video < 0 || f.type != 1)
        return v;
    v.video = true;
    // The size comes from the first data field: 0x19 gives 1280x720, 0x1f gives 3840x2160, and
    // anything else gives 720x576.
    switch (f.data[0]) {
    case 0x19:
        v.width = "1280";
        v.height = "720";
        break;
    case 0x1f:
        v.width = "3840";
        v.height = "2160";
        break;
    default:
        v.width = "720";
        v.height = "576";
        break;
    }
    return v;
}

} // namespace

QByteArray e2ContentType(WebInterface wi)
{
    return owif(wi) ? QByteArray("text/xml") : QByteArray("application/xhtml+xml; charset=UTF-8");
}

QByteArray e2ServiceList(WebInterface wi, const QList<ServiceEntry> &entries)
{
    QByteArray out;
    out.reserve(64 + entries.size() * 160);
    out += XmlDeclaration;
    out += "<e2servicelist>\n";
    // The non-OpenWebif variant puts a newline before each entry and a tab after it, and closes
    // with "\n</e2servicelist>\t\n". The OpenWebif variant writes the entries back to back.
    for (const ServiceEntry &e : entries) {
        if (!owif(wi))
            out += '\n';
        out += "\t<e2service>\n\t\t<e2servicereference>";
        out += xmlEscape(e.reference);
        out += "</e2servicereference>\n\t\t<e2servicename>";
        out += xmlEscape(e.name);
        out += "</e2servicename>\n\t</e2service>\n";
        if (!owif(wi))
            out += '\t';
    }
    out += owif(wi) ? "</e2servicelist>\n" : "\n</e2servicelist>\t\n";
    return out;
}

QByteArray e2SubServices(WebInterface wi, const QList<ServiceEntry> &entries)
{
    QByteArray out = XmlDeclaration;
    out += "<e2servicelist>\n";
    for (const ServiceEntry &e : entries) {
        out += "\t<e2service>\n\t\t<e2servicereference>" + xmlEscape(e.reference) +
               "</e2servicereference>\n\t\t<e2servicename>" + xmlEscape(e.name) +
               "</e2servicename>\n\t</e2service>\n";
        // Here the non-OpenWebif variant adds a "\t\n" line after each entry and nothing before
        // it, and both variants close the list the same way.
        if (!owif(wi))
            out += "\t\n";
    }
    out += "</e2servicelist>\n";
    return out;
}

QByteArray e2CurrentService(WebInterface wi, const Channel *channel, double now)
{
    const bool o = owif(wi);
    // A null channel is rendered as a default Channel, so the document still has every element,
    // filled from that Channel's default values.
    Channel empty;
    const Channel &c = channel ? *channel : empty;
    const VideoInfo v = videoInfo(c);
    const ReferenceFields f = parseReference(c.reference);
    const qint64 nowSeconds = qint64(now);

    QByteArray out = XmlDeclaration;
    out += "<e2currentserviceinformation>";
    if (!o)
        out += QByteArray(30, '\t');
    out += '\n';
    out += "\t<e2service>\n";
    // The OpenWebif variant percent-quotes the reference and double-escapes the name; the other
    // variant XML-escapes both once. The event elements below escape once on both variants.
    out += "\t\t<e2servicereference>" + (o ? owifQuoted(c.reference) : xmlEscape(c.reference)) +
           "</e2servicereference>\n";
    out += "\t\t<e2servicename>" + (o ? doubleEscaped(c.name) : xmlEscape(c.name)) +
           "</e2servicename>\n";
    out += "\t\t<e2providername>" + xmlEscape(c.provider) + "</e2providername>\n";
    out += "\t\t<e2videowidth>" + v.width + "</e2videowidth>\n";
    out += "\t\t<e2videoheight>" + v.height + "</e2videoheight>\n";
    out += "\t\t<e2servicevideosize>" + v.width + 'x' + v.height + "</e2servicevideosize>\n";
    if (o)
        out += QByteArray("\t\t<e2iswidescreen>\n") + (v.video ? '1' : '0') +
               "\t\t</e2iswidescreen>\n";
    else
        out += "\t\t<e2iswidescreen></e2iswidescreen>\n";
    out += "\t\t<e2apid>" + pidOrNA(c.pids.audio) + "</e2apid>\n";
    out += "\t\t<e2vpid>" + pidOrNA(c.pids.video) + "</e2vpid>\n";
    out += "\t\t<e2pcrpid>" + pidOrNA(c.pids.pcr) + "</e2pcrpid>\n";
    out += "\t\t<e2pmtpid>" + pidOrNA(c.pids.pmt) + "</e2pmtpid>\n";
    out += "\t\t<e2txtpid>" + pidOrNA(c.pids.teletext) + "</e2txtpid>\n";
    // The ids come from the reference's data fields, printed in decimal: tsid is data[2], onid
    // data[3], sid data[1]. For "1:0:19:2B8E:3F2:1:C00000:0:0:0:" that gives 1010, 1 and 11150.
    out += "\t\t<e2tsid>" + number(f.data[2]) + "</e2tsid>\n";
    out += "\t\t<e2onid>" + number(f.data[3]) + "</e2onid>\n";
    out += "\t\t<e2sid>" + number(f.data[1]) + "</e2sid>" + (o ? "" : "\t\t") + "\n";
    out += "\t</e2service>\n";
    out += "\t<e2eventlist>\n";
    // The OpenWebif variant shows whole seconds. The other variant keeps the fraction, with up to
    // 12 significant digits, so 1234567890.25 prints as "1234567890.25".
    const QByteArray currentTime = o ? number(nowSeconds) : QByteArray::number(now, 'g', 12);
    // Exactly two event elements are always written, for the first two entries of c.events,
    // whether or not the channel has them.
    for (int i = 0; i < 2; ++i) {
        const bool has = i < c.events.size();
        const Event e = has ? c.events[i] : Event();
        QByteArray id, name, start, duration, remaining, time = currentTime;
        if (has) {
            // Event ids derive from the sid and the position. For sid 11150: (11150*16 + 0 + 1000)
            // & 0xffff = 48328, and the second event gets 48329.
            id = number((f.data[1] * 16 + quint32(i) + 1000) & 0xffff);
            name = xmlEscape(e.title);
            start = number(e.start);
            duration = number(e.durationSeconds);
            // Remaining is the end time minus now, clamped at 0; for example, start 1000, duration
            // 600 and now 1300 give 300. The non-OpenWebif variant gives the second event its full
            // duration instead.
            remaining = (o || i == 0)
                            ? number(std::max<qint64>(0, e.start + e.durationSeconds - nowSeconds))
                            : number(e.durationSeconds);
        } else if (o) {
            name = "N/A";
            start = duration = remaining = time = "0";
        }
        out += "\t\t<e2event>\n";
        out += "\t\t\t<e2eventservicereference>" + xmlEscape(c.reference) +
               "</e2eventservicereference>\n";
        out += "\t\t\t<e2eventservicename>" + xmlEscape(c.name) + "</e2eventservicename>" +
               (!o && i == 1 ? "\t\t" : "") + "\n";
        out += "\t\t\t<e2eventprovidername>" + xmlEscape(c.provider) + "</e2eventprovidername>\n";
        out += "\t\t\t<e2eventid>" + id + "</e2eventid>" + (!o && i == 0 ? "\t" : "") + "\n";
        out += "\t\t\t<e2eventname>" + name + "</e2eventname>\n";
        out += "\t\t\t<e2eventtitle>" + name + "</e2eventtitle>\n";
        out += "\t\t\t<e2eventdescription>" + xmlEscape(e.description) + "</e2eventdescription>\n";
        out += "\t\t\t<e2eventstart>" + start + "</e2eventstart>\n";
        out += "\t\t\t<e2eventduration>" + duration + "</e2eventduration>\n";
        out += "\t\t\t<e2eventremaining>" + remaining + "</e2eventremaining>\n";
        out += "\t\t\t<e2eventcurrenttime>" + time + "</e2eventcurrenttime>\n";
        out += "\t\t\t<e2eventdescriptionextended>" + xmlEscape(e.extendedDescription) +
               "</e2eventdescriptionextended>" + (!o && i == 0 ? "\t\t\t" : "") + "\n";
        if (o)
            out += "\t\t\t<e2eventgenre id=\"0\"></e2eventgenre>\n";
        out += "\t\t</e2event>\n";
    }
    out += o ? "\t</e2eventlist>\n" : "\t</e2eventlist>\t\n";
    out += "</e2currentserviceinformation>\n";
    return out;
}

QByteArray e2SimpleResult(WebInterface wi, bool state, const QString &text)
{
    const QByteArray s = state ? "True" : "False";
    // The two variants differ only in blank lines and a tab before the closing tags; the state is
    // written as True or False with a capital.
    if (owif(wi))
        return XmlDeclaration + QByteArray("<e2simplexmlresult>\n\t<e2state>") + s +
               "</e2state>\n\t<e2statetext>" + xmlEscape(text) +
               "</e2statetext>\n</e2simplexmlresult>\n";
    return XmlDeclaration + QByteArray("\n\n<e2simplexmlresult>\n\t<e2state>") + s +
           "</e2state>\n\t<e2statetext>" + xmlEscape(text) +
           "</e2statetext>\t\n</e2simplexmlresult>\n\n";
}

QByteArray e2PowerState(WebInterface wi, bool inStandby)
{
    const QByteArray s = inStandby ? "true" : "false";
    // The value is lower-case true or false here, unlike e2SimpleResult. The OpenWebif variant
    // puts it after a newline; the other variant puts it before one.
    if (owif(wi))
        return XmlDeclaration + QByteArray("<e2powerstate>\n\t<e2instandby>\n") + s +
               "\t</e2instandby>\n</e2powerstate>\n";
    return XmlDeclaration + QByteArray("<e2powerstate>\n\t<e2instandby>") + s +
           "\n\t</e2instandby>\n</e2powerstate>\n";
}

QByteArray e2RemoteControl(WebInterface wi, bool result, const QString &text)
{
    // Only the non-OpenWebif variant has a blank line after the declaration.
    return XmlDeclaration + QByteArray(owif(wi) ? "" : "\n") + "<e2remotecontrol>\n\t<e2result>" +
           (result ? "True" : "False") + "</e2result>\n\t<e2resulttext>" + xmlEscape(text) +
           "</e2resulttext>\n</e2remotecontrol>\n";
}

QByteArray e2NotFound(WebInterface wi)
{
    if (owif(wi))
        return "<html><head><title>404 - No Such Resource</title></head><body><h1>No Such "
               "Resource</h1><p>File not found.</p></body></html>";
    return "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>";
}

QByteArray e2StreamPlaylist(WebInterface wi, const QString &name, int program,
                            const QByteArray &address)
{
    // The blanks after the first lines are the web interfaces' own.
    if (!owif(wi))
        return "#EXTM3U \n#EXTVLCOPT--http-reconnect=true \n" + address + '\n';
    // The OpenWebif variant adds an EXTINF name line and a program option only when program is not
    // negative. The other variant ignores name and program entirely.
    QByteArray out = "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n";
    if (program >= 0)
        out += "#EXTINF:-1," + name.toUtf8() +
               "\n#EXTVLCOPT:program=" + QByteArray::number(program) + '\n';
    return out + address + '\n';
}

QByteArray e2StreamPlaylistContentType(WebInterface wi)
{
    return owif(wi) ? QByteArray("application/x-mpegurl") : QByteArray("application/text");
}

// Enigma1 --------------------------------------------------------------------------------

namespace {

// Fixed start of the PDA page. It ends inside the table row that holds the volume LEDs, which
// e1PdaPage writes next.
const char PdaHead[] =
    "<html>\n"
    "\t<head>\n"
    "\t\t<title>Enigma PDA Web Interface</title>\n"
    "\t\t<link rel=\"stylesheet\" type=\"text/css\" href=\"webif_small.css\">\n"
    "\t\t<script language=\"javascript\" type=\"text/javascript\" src=\"window.js\"></script>\n"
    "\t\t<script language=\"javascript\" type=\"text/javascript\" src=\"index.js\"></script>\n"
    "\t\t<script language=\"javascript\" type=\"text/javascript\" src=\"timer.js\"></script>\n"
    "\t\t<script language=\"javascript\" type=\"text/javascript\" scr=\"epg.js\"></script>\n"
    "\t\t<script>\n"
    "\t\t\tfunction deleteMovie(channel)\n"
    "\t\t\t{\n"
    "\t\t\t\tif (window.confirm('Do you really want to delete this movie?'))\n"
    "\t\t\t\t\tdocument.location = \"/cgi-bin/deleteMovie?ref=\" + channel;\n"
    "\t\t\t}\n"
    "\t\t</script>\n"
    "\t</head>\n"
    "\t<body leftmargin=0 topmargin=0 marginwidth=0 marginheight=0 id=\"mainbody\">\n"
    "\t\t<table align=\"center\" width=\"240px\" height=\"100%\" border=0 cellpadding=0 "
    "cellspacing=0 id=\"megatable\">\n"
    "\t\t<tr>\n"
    "\t\t\t<td colspan=\"2\" height=\"28px\" background=\"topbalk_small.png\" valign=\"top\">\n"
    "\t\t\t\t<table border=0 cellspacing=0 cellpadding=5>\n"
    "\t\t\t\t<tr>\n"
    "\t\t\t\t\t<td width=\"60px\">&nbsp;</td>\n"
    "\t\t\t\t\t<td valign=\"top\">\n"
    "\t\t\t\t\t\t<table border=0 cellspacing=0 cellpadding=0>\n"
    "\t\t\t\t\t\t<tr>\n";

// Top and left navigation. It ends inside the content cell that e1PdaPage fills, and PdaTail then
// closes the cell and the page.
const char PdaLeftNavi[] =
    "\t\t<tr>\n"
    "\t\t\t<td id=\"topnavi\" height=\"14px\" width=\"60px\">&nbsp;</td>\t\n"
    "\t\t\t<td id=\"topnavi\" height=\"14px\"><a href=\"?mode=zap\"><span "
    "class=\"button\">ZAP</span></a>&nbsp;<a href=\"?mode=timers\"><span "
    "class=\"button\">TIMERS</span></a>&nbsp;<a href=\"?mode=control\"><span "
    "class=\"button\">CONTROL</span></a>&nbsp;<a href=\"?mode=help\"><span "
    "class=\"button\">HELP</span></a>&nbsp;</td>\n"
    "\t\t</tr>\n"
    "\t\t<tr>\n"
    "\t\t\t<td align=\"right\" valign=\"top\" width=\"55px\" id=\"leftnavi\">\n"
    "\t\t\t\t<a href=\"?mode=zap&path=0:7:1:0:0:0:0:0:0:0:\"><span "
    "class=\"button\">TV</span></a>&nbsp;<br><a href=\"?mode=zap&path=0:7:2:0:0:0:0:0:0:0:\"><span "
    "class=\"button\">Radio</span></a>&nbsp;<br><a "
    "href=\"?mode=zap&path=0:7:6:0:0:0:0:0:0:0:\"><span "
    "class=\"button\">Data</span></a>&nbsp;<br><a href=\"?mode=zap&path=2:47:0:0:0:0:%2f\"><span "
    "class=\"button\">Root</span></a>&nbsp;<br><a "
    "href=\"?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:\"><span "
    "class=\"button\">Movies</span></a>&nbsp;\n"
    "\t\t\t</td>\n"
    "\t\t\t<td align=\"left\" valign=\"top\" id=\"contentcell\">\n";

const char PdaTail[] = "\n"
                       "\t\t\t</td>\n"
                       "\t\t</tr>\n"
                       "\t\t</table>\n"
                       "\t</body>\n"
                       "</html>\n";

// enigma1's filter_string(): a quotation mark becomes an apostrophe.
QByteArray e1Text(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    return t.toUtf8();
}

QByteArray e1EventRow(const Event *e)
{
    QByteArray cell;
    if (e) {
        // The start is shown as HH:mm in the host's local time and the duration in whole minutes,
        // so 5400 s gives "(90)". A missing event leaves only the empty bold tag.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(e->start);
        cell = start.toString(QStringLiteral("HH:mm")).toUtf8() + " (" +
               QByteArray::number(e->durationSeconds / 60) + ") <B>" + e1Text(e->title) + "</B>";
    } else {
        cell = "  <B></B>";
    }
    return "\t<TR>\n\t\t<TD WIDTH=100%>" + cell + "</TD>\n\t</TR>\n";
}

} // namespace

QByteArray e1PdaPage(const Channel *current, const QList<E1Row> &rows)
{
    QByteArray out;
    out.reserve(6000 + rows.size() * 330);
    out += PdaHead;
    out += "\t\t\t\t\t\t\t";
    // There are ten LED cells, for levels 9, 15, ... 63. With volume 43 the first six (9 to 39)
    // are lit and the last four are off.
    const int volume = 63 - 20; // attenuation 20, not muted
    for (int i = 9; i <= 63; i += 6) {
        out += "<td width=\"15\" height=\"8\"><a href=\"javascript:setVol(" +
               QByteArray::number(i) + ")\">";
        out += i <= volume ? "<img src=\"led_on.gif\" border=\"0\" width=\"15\" height=\"8\">"
                           : "<img src=\"led_off.gif\" border=\"0\" width=\"15\" height=\"8\">";
        out += "</a></td>";
    }
    out += "\n\t\t\t\t\t\t\t<td><a href=\"javascript:toggleMute(0)\"><img src=\"speak_on.gif\" "
           "border=0></a></td>\n"
           "\t\t\t\t\t\t</tr>\n"
           "\t\t\t\t\t\t</table>\n"
           "\t\t\t\t\t</td>\n"
           "\t\t\t\t</tr>\n"
           "\t\t\t\t</table>\n"
           "\t\t\t</td>\n"
           "\t\t</tr>\n"
           "\t\t<tr>\n"
           "\t\t\t<td id=\"channavi\" height=\"14px\" width=\"60px\">&nbsp;</td>\n"
           "\t\t\t<td id=\"channavi\" height=\"14px\">";
    // The Audio, Video, EPG and Record buttons appear only when a channel is current.
    if (current)
        out += "<a href=\"javascript:selectAudio()\"><span class=\"button\">Audio</span></a>&nbsp;"
               "<a href=\"javascript:selectSubChannel()\"><span "
               "class=\"button\">Video</span></a>&nbsp;<a href=\"javascript:openEPG('')\"><span "
               "class=\"button\">EPG</span></a>&nbsp;<a "
               "href=\"javascript:DVRrecord('record')\"><span "
               "class=\"button\">Record</span></a>&nbsp;";
    out += "</td>\n\t\t</tr>\n";
    out += PdaLeftNavi;
    out +=
        "\t\t\t\t<h1>ZAP</h1><h2>" + (current ? e1Text(current->name) : QByteArray()) + "</h2>\n";
    out += "<TABLE WIDTH=100% BORDER=0 CELLPADDING=0 CELLSPACING=0>\n";
    // Two event rows are always written; a row is empty when the channel or that event is missing.
    const QList<Event> events = current ? current->events : QList<Event>();
    out += e1EventRow(events.size() > 0 ? &events[0] : nullptr);
    out += e1EventRow(events.size() > 1 ? &events[1] : nullptr);
    out += "\t<TR>\n\t\t<TD>&nbsp;</TD>\n\t</TR>\n</TABLE>\n";
    out += "<table width=\"100%\" cellspacing=\"2\" cellpadding=\"1\" border=\"0\">\n";
    int num = 0;
    for (const E1Row &row : rows) {
        // Rows alternate colours by position: the first row (num 0) gets #D9E0E7 and the second
        // #F4F4EC.
        out += (num & 1) ? "<tr bgcolor=\"#F4F4EC\">" : "<tr bgcolor=\"#D9E0E7\">";
        out += "<td width=30 align=center>";
        const QByteArray path = row.path.toUtf8();
        // Services link to the single EPG and directories to the multi EPG, while empty
        // directories get a blank cell. Every row then links its name to zap, with the row's path
        // inserted as given.
        switch (row.kind) {
        case E1Row::Service:
            out += "<a href=\"javascript:openEPG('" + path +
                   "')\"><span class=\"button\">EPG</span></a>&nbsp;";
            break;
        case E1Row::Directory:
            out += "<a href=\"javascript:openMultiEPG('" + path +
                   "')\"><span class=\"button\">EPG</span></a>&nbsp;";
            break;
        case E1Row::EmptyDirectory:
            out += "&#160;";
            break;
        }
        out += "</td><td><a href=\"/?mode=zap&path=" + path + "\">" + e1Text(row.name) +
               "</a></td></tr>\n";
        ++num;
    }
    out += "</table>\n";
    out += PdaTail;
    return out;
}

QByteArray e1PleaseWait()
{
    return "<html><body>Please wait...<script "
           "language=\"javascript\">window.close();</script></body></html>";
}

QByteArray e1DesktopPage()
{
    return "<html>\n"
           "<head>\n"
           "\t<title>Enigma Web Interface</title>\n"
           "\t<link rel=\"stylesheet\" type=\"text/css\" href=\"webif.css\">\n"
           "\t<script language=\"javascript\" type=\"text/javascript\" src=\"index.js\"></script>\n"
           "\t<script language=\"javascript\" type=\"text/javascript\" src=\"zap.js\"></script>\n"
           "</head>\n"
           "<body id=\"mainbody\" onLoad=\"init()\">\n"
           "\t<div id=\"topnavi\"></div>\n"
           "\t<div id=\"leftnavi\"></div>\n"
           "\t<div id=\"content\"><iframe name=\"zapframe\" src=\"javascript:'';\" width=\"100%\" "
           "height=\"100%\" frameborder=\"0\"></iframe></div>\n"
           "\t<script language=\"javascript\" type=\"text/javascript\">\n"
           "\t\tloadChannels(zapMode, zapSubMode);\n"
           "\t</script>\n"
           "</body>\n"
           "</html>\n";
}

QString e1PidText(int pid)
{
    // A negative PID prints as "ffffffffh (-1d)" whatever its value. Other PIDs print as four hex
    // digits plus decimal, so 100 gives "0064h (100d)".
    if (pid < 0)
        return QStringLiteral("ffffffffh (-1d)");
    return QStringLiteral("%1h (%2d)").arg(pid, 4, 16, QLatin1Char('0')).arg(pid);
}

QByteArray e1StreamInfo(const Channel *current)
{
    Channel empty;
    const Channel &c = current ? *current : empty;
    const ReferenceFields f = parseReference(c.reference);
    auto hex4 = [](quint32 v) { return QStringLiteral("%1h").arg(v, 4, 16, QLatin1Char('0')); };
    // The video format only tells data[0] 0x19 apart from everything else, and is n/a without a
    // video PID; unlike videoInfo, there is no 3840 case.
    QString format = QStringLiteral("n/a");
    if (c.pids.video >= 0)
        format = f.data[0] == 0x19 ? QStringLiteral("1280x720 16:9 50 fps")
                                   : QStringLiteral("720x576 4:3 25 fps");
    QByteArray out = "<html><META http-equiv=Content-Type content=\"text/html; charset=UTF-8\">\n"
                     "<head><title>Stream Info</title><link rel=\"stylesheet\" type=\"text/css\" "
                     "href=\"/webif.css\"></head><body bgcolor=#ffffff><!-- ";
    // The reference is written as given into an HTML comment before the table.
    out += c.reference.toUtf8() + "-->\n";
    out += "<table cellspacing=5 cellpadding=0 border=0>";
    // Each row passes its value through e1Text, which turns quotation marks into apostrophes and
    // does no other escaping.
    auto row = [&out](const char *label, const QString &value) {
        out += QByteArray("<tr><td>") + label + "</td><td>" + e1Text(value) + "</td></tr>";
    };
    row("Name:", c.name);
    row("Provider:", c.provider);
    row("Service reference:", c.reference);
    row("VPID:", e1PidText(c.pids.video));
    row("APID:", e1PidText(c.pids.audio));
    row("PCRPID:", e1PidText(c.pids.pcr));
    row("TPID:", e1PidText(c.pids.teletext));
    // Ids are printed as at least four lower-case hex digits followed by h, so 0x3F2 gives
    // "03f2h".
    row("TSID:", hex4(f.data[2]));
    row("ONID:", hex4(f.data[3]));
    row("SID:", hex4(f.data[1]));
    // PMT uses the bare "ffffffffh" for a missing PID, without the decimal part that e1PidText
    // would add.
    row("PMT:", c.pids.pmt < 0 ? QStringLiteral("ffffffffh") : hex4(quint32(c.pids.pmt)));
    out += "<tr><td>Video Format:<td>" + format.toUtf8() + "</td></tr></table></body></html>";
    return out;
}

QByteArray e1Admin(const QString &command, const QString &result)
{
    // The command fills the title and the result fills the body, both passed only through e1Text.
    return "<html><META http-equiv=Content-Type content=\"text/html; "
           "charset=UTF-8\"><head><title>" +
           e1Text(command) + "</title></head><body>" + e1Text(result) + "</body></html>";
}

QByteArray e1NotFound()
{
    return "<html><head><title>404 Not Found</title></head><body>404 Not Found</body></html>";
}

} // namespace receiversim::detail
