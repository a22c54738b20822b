/*
 * Builds a simulated receiver's scenario from JSON and fills in whatever the file leaves out.
 * fromFile reads the file and resolves relative file names against the file's folder. fromJson
 * reads, in order, the firmware, the web interface, the options, the bouquets, a generated
 * bouquet, recordings, faults and timers; it stops at the first error and stores its text in
 * loadError. completeScenario then gives bouquets, markers and alternative groups their
 * references, assigns missing PIDs and settles the current channel; addGeneratedBouquet runs the
 * same step. Channel and bouquet lookups compare references after percent-decoding and
 * lower-casing them.
 */
#include "receiversim/Scenario.h"

#include "Http.h"
#include "Internal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace receiversim {

using namespace detail;

// Each factory sets the service, the path, the kind and only the one extra field that its kind
// uses; every other field keeps Fault's defaults.
Fault Fault::refuse(Service service, const QString &path)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Refuse;
    return f;
}

Fault Fault::hang(Service service, const QString &path)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Hang;
    return f;
}

Fault Fault::delay(Service service, const QString &path, int ms)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Delay;
    f.delayMs = ms;
    return f;
}

Fault Fault::truncate(Service service, const QString &path, int bytes)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Truncate;
    f.truncateAt = bytes;
    return f;
}

Fault Fault::httpError(Service service, const QString &path, int httpStatus)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Status;
    f.status = httpStatus;
    return f;
}

Fault Fault::replace(Service service, const QString &path, const QByteArray &body)
{
    Fault f;
    f.service = service;
    f.path = path;
    f.kind = FaultKind::Replace;
    f.body = body;
    return f;
}

namespace detail {

// Two references match when they are equal after percentDecode and lower-casing. For example,
// "1:0:19:7000:..." and "1:0:19:7000:..." written in upper-case hex compare equal.
QString normalizedReference(const QString &reference)
{
    return percentDecode(reference.toUtf8(), false).toLower();
}

// Splits on ":". Field 0 becomes type, field 1 becomes flags, and fields 2 to 9 are read as hex
// into data[0..7]. Missing or non-numeric fields become 0, so "1:0:19:7000:300" gives data[0]
// 0x19, data[1] 0x7000 and data[3..7] 0.
ReferenceFields parseReference(const QString &reference)
{
    ReferenceFields fields;
    const QStringList parts = reference.split(QLatin1Char(':'));
    fields.type = parts.value(0).toInt();
    fields.flags = parts.value(1).toInt();
    for (int i = 0; i < 8; ++i)
        fields.data[i] = parts.value(i + 2).toUInt(nullptr, 16);
    return fields;
}

namespace {

// Enigma2 writes ":" and "%" of a marker's name as "%3a" and "%25".
QString escapeMarkerName(const QString &name)
{
    QString out;
    for (QChar c : name) {
        if (c == QLatin1Char(':'))
            out += QLatin1String("%3a");
        else if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

void completeScenario(Scenario &scenario)
{
    const bool e1 = scenario.firmware == Firmware::Enigma1;
    // PMT PIDs chosen in the file are collected first, so that generated PMTs step past them.
    QSet<int> usedPmts;
    for (const Bouquet &b : std::as_const(scenario.bouquets))
        for (const Channel &c : b.channels)
            if (c.pids.pmt >= 0)
                usedPmts.insert(c.pids.pmt);

    // Generated PMTs start at 0x40 and advance by 0x10, which leaves room for each channel's
    // derived PIDs. A PMT of 0x40 gives video 0x41, audio 0x42 and teletext 0x43.
    int nextPmt = 0x40;
    auto completePids = [&](Channel &c) {
        // data[0] is the third field of the reference. Values 2 and 0xa mark radio, which gets no
        // video or teletext PID and takes its PCR from audio.
        const bool radio =
            parseReference(c.reference).data[0] == 2 || parseReference(c.reference).data[0] == 0xa;
        if (c.pids.pmt < 0) {
            while (usedPmts.contains(nextPmt))
                nextPmt += 0x10;
            // Past 0x1f00 the counter restarts at 0x40.
            if (nextPmt > 0x1f00)
                nextPmt = 0x40;
            c.pids.pmt = nextPmt;
            usedPmts.insert(nextPmt);
            nextPmt += 0x10;
        }
        if (c.pids.video < 0 && !radio)
            c.pids.video = c.pids.pmt + 1;
        if (c.pids.audio < 0)
            c.pids.audio = c.pids.pmt + 2;
        // The PCR is set after video and audio, so it copies their final values. A TV channel with
        // PMT 0x50 gets PCR 0x51; a radio channel with the same PMT gets 0x52.
        if (c.pids.pcr < 0)
            c.pids.pcr = radio ? c.pids.audio : c.pids.video;
        if (c.pids.teletext < 0 && !radio)
            c.pids.teletext = c.pids.pmt + 3;
    };

    // markerNumber runs across all bouquets, so markers in a later bouquet continue the numbering.
    // bouquetNumber is the 1-based position and counts bouquets that already have a reference.
    int markerNumber = 0;
    int bouquetNumber = 0;
    for (Bouquet &b : scenario.bouquets) {
        ++bouquetNumber;
        if (b.reference.isEmpty()) {
            // The Enigma1 id is 0x1000 + n*0x111 in hex: bouquet 1 gets "1111" and bouquet 2 gets
            // "1222".
            if (e1)
                b.reference = Scenario::enigma1BouquetReference(
                    QString::number(0x1000 + bouquetNumber * 0x111, 16));
            else
                b.reference = Scenario::enigma2BouquetReference(
                    QStringLiteral("bouquet%1").arg(bouquetNumber));
        }
        for (Channel &c : b.channels) {
            // A group's own reference is built from its first alternative's reference with ":"
            // turned into "_". Only the alternatives receive PIDs; the group itself gets none.
            if (c.isAlternativeGroup()) {
                if (c.reference.isEmpty())
                    c.reference = QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                                 "\"alternatives.%1.tv\" ORDER BY bouquet")
                                      .arg(QString(c.alternatives.first().reference)
                                               .replace(QLatin1Char(':'), QLatin1Char('_')));
                for (Channel &a : c.alternatives)
                    completePids(a);
                continue;
            }
            if (c.marker) {
                ++markerNumber;
                if (c.reference.isEmpty()) {
                    // Enigma1 marker references carry the number in lower-case hex and no name.
                    // Enigma2 references use upper-case hex and put the escaped name last, so the
                    // tenth marker "News: A" becomes "1:64:A:0:0:0:0:0:0:0::News%3a A".
                    if (e1)
                        c.reference =
                            QStringLiteral("1:64:%1:0:0:0:0:0:0:0:").arg(markerNumber, 0, 16);
                    else
                        c.reference = QStringLiteral("1:64:%1:0:0:0:0:0:0:0::%2")
                                          .arg(QString::number(markerNumber, 16).toUpper(),
                                               escapeMarkerName(c.name));
                }
                continue;
            }
            completePids(c);
        }
    }
    // A resolvable current channel is rewritten to the stored reference, which for a group is its
    // first alternative's. If it is empty, unknown or a marker, the first playable channel is
    // taken instead, or an empty string when there is none.
    if (const Channel *c = scenario.resolveChannel(scenario.currentChannel)) {
        scenario.currentChannel = c->reference;
    } else {
        const auto playable = scenario.playableChannels();
        scenario.currentChannel = playable.isEmpty() ? QString() : playable.first()->reference;
    }
}

} // namespace detail

// The stem "bouquet1" yields a query naming "userbouquet.bouquet1.tv".
QString Scenario::enigma2BouquetReference(const QString &fileStem)
{
    return QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.%1.tv\" ORDER BY bouquet")
        .arg(fileStem);
}

QString Scenario::enigma1BouquetReference(const QString &id)
{
    // enigma1's httpEscape: every byte that is not a letter or digit as "%" and its
    // hexadecimal value, lower case, not padded.
    const QByteArray path = "/var/tuxbox/config/enigma/userbouquet." + id.toUtf8() + ".tv";
    QString escaped;
    for (char ch : path) {
        const auto c = quint8(ch);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            escaped += QLatin1Char(ch);
        else
            escaped += QLatin1Char('%') + QString::number(c, 16);
    }
    // For id "1111" this gives
    // "4097:7:0:1111:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2e1111%2etv".
    return QStringLiteral("4097:7:0:%1:0:0:0:0:0:0:%2").arg(id, escaped);
}

// An empty reference matches nothing. Top-level channels in all bouquets are searched before any
// alternative, so a reference that is both a channel and an alternative returns the channel. Among
// duplicates, the first in bouquet order wins. The pointer refers into the bouquets' lists.
const Channel *Scenario::findChannel(const QString &reference) const
{
    const QString wanted = normalizedReference(reference);
    if (wanted.isEmpty())
        return nullptr;
    for (const Bouquet &b : bouquets)
        for (const Channel &c : b.channels)
            if (normalizedReference(c.reference) == wanted)
                return &c;
    for (const Bouquet &b : bouquets)
        for (const Channel &c : b.channels)
            for (const Channel &a : c.alternatives)
                if (normalizedReference(a.reference) == wanted)
                    return &a;
    return nullptr;
}

// A group stands for its first alternative. Markers and unknown references both give null.
const Channel *Scenario::resolveChannel(const QString &reference) const
{
    const Channel *c = findChannel(reference);
    if (c && c->isAlternativeGroup())
        c = &c->alternatives.first();
    return c && !c->marker ? c : nullptr;
}

// Unlike findChannel, this does not reject an empty reference: it returns the first bouquet whose
// reference normalizes to empty, if there is one.
const Bouquet *Scenario::findBouquet(const QString &reference) const
{
    const QString wanted = normalizedReference(reference);
    for (const Bouquet &b : bouquets)
        if (normalizedReference(b.reference) == wanted)
            return &b;
    return nullptr;
}

// Keeps bouquet order and skips markers and the group entries themselves, while still listing each
// group's alternatives. Each normalized reference appears once, at the place it is first met, so a
// channel found in two bouquets is listed once.
QList<const Channel *> Scenario::playableChannels() const
{
    QList<const Channel *> list;
    QSet<QString> seen;
    auto add = [&](const Channel &c) {
        if (!c.marker && !seen.contains(normalizedReference(c.reference))) {
            seen.insert(normalizedReference(c.reference));
            list.append(&c);
        }
    };
    for (const Bouquet &b : bouquets)
        for (const Channel &c : b.channels) {
            if (!c.isAlternativeGroup())
                add(c);
            for (const Channel &a : c.alternatives)
                add(a);
        }
    return list;
}

// Appends a bouquet of `count` entries in which positions 99, 199 and so on are markers, so 250
// entries give 248 channels and 2 markers. It then completes the whole scenario, which assigns
// PIDs and may reset the current channel, and returns the new bouquet's reference.
QString Scenario::addGeneratedBouquet(int count, const QString &name)
{
    const bool e1 = firmware == Firmware::Enigma1;
    Bouquet b;
    b.name = name.isEmpty() ? QStringLiteral("Alle Sender (%1)").arg(count) : name;
    // The Enigma1 id is "9e" plus the count in hex, so 300 gives "9e12c"; Enigma2 uses the stem
    // "generated_300".
    b.reference = e1 ? enigma1BouquetReference(QStringLiteral("9e%1").arg(count, 0, 16))
                     : enigma2BouquetReference(QStringLiteral("generated_%1").arg(count));
    static const char *const patterns[] = {"Sender %1", "Fernsehen Süd %1", "Sport & Doku %1",
                                           "Канал %1", "Télé Öster %1"};
    b.channels.reserve(count);
    for (int i = 0; i < count; ++i) {
        Channel c;
        // The number is i+1 padded to five digits, so i 0 gives "00001". Names cycle through the
        // five patterns by position.
        const QString number = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (i % 100 == 99) {
            c.marker = true;
            // The marker at i 99 is named "--- Gruppe 1 ---".
            c.name = QStringLiteral("--- Gruppe %1 ---").arg(i / 100 + 1);
            b.channels.append(c);
            continue;
        }
        c.name = QString::fromUtf8(patterns[i % 5]).arg(number);
        // The service id is 0x7000+i and the transport stream id is 0x300+i/64, so every 64
        // positions share a stream; i 130 gives 0x7082 and 0x302. Marker positions use up an i
        // too, so service ids skip there.
        const quint32 sid = 0x7000 + quint32(i);
        const quint32 tsid = 0x300 + quint32(i / 64);
        c.reference =
            e1 ? QStringLiteral("1:0:1:%1:%2:1:c00000:0:0:0:")
                     .arg(QString::number(sid, 16), QString::number(tsid, 16))
               : QStringLiteral("1:0:19:%1:%2:1:C00000:0:0:0:")
                     .arg(QString::number(sid, 16).toUpper(), QString::number(tsid, 16).toUpper());
        c.provider = QStringLiteral("Generator");
        b.channels.append(c);
    }
    bouquets.append(b);
    detail::completeScenario(*this);
    return b.reference;
}

namespace {

// Integral JSON numbers are taken as they are. Strings use C prefixes ("0x1ff") or a trailing "h"
// for hex, so "1FFh" gives 511. Anything else, including a missing key, gives -1, which
// completeScenario fills in.
int readPid(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInt(-1);
    if (v.isString()) {
        QString s = v.toString().trimmed();
        bool ok = false;
        int n = -1;
        if (s.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
            n = s.chopped(1).toInt(&ok, 16);
        else
            n = s.toInt(&ok, 0);
        return ok ? n : -1;
    }
    return -1;
}

// The match ignores case, and missing or empty text means web. Unknown text returns false and
// leaves *service untouched.
bool readService(const QString &text, Service *service)
{
    const QString t = text.toLower();
    if (t.isEmpty() || t == QLatin1String("web"))
        *service = Service::Web;
    else if (t == QLatin1String("stream"))
        *service = Service::Stream;
    else if (t == QLatin1String("telnet"))
        *service = Service::Telnet;
    else if (t == QLatin1String("relay"))
        *service = Service::Relay;
    else
        return false;
    return true;
}

// The lookup ignores case and has no default, so empty text fails.
bool readFaultKind(const QString &text, FaultKind *kind)
{
    static const QHash<QString, FaultKind> kinds = {
        {QStringLiteral("refuse"), FaultKind::Refuse},
        {QStringLiteral("hang"), FaultKind::Hang},
        {QStringLiteral("delay"), FaultKind::Delay},
        {QStringLiteral("truncate"), FaultKind::Truncate},
        {QStringLiteral("status"), FaultKind::Status},
        {QStringLiteral("replace"), FaultKind::Replace},
    };
    const auto it = kinds.find(text.toLower());
    if (it == kinds.end())
        return false;
    *kind = *it;
    return true;
}

// Reads one channel or alternative; the caller appends alternatives separately. An event without
// "start" begins at now plus "startOffset", and a missing duration gives 0.
Channel readChannel(const QJsonObject &co, qint64 now)
{
    Channel c;
    c.name = co.value(QLatin1String("name")).toString();
    c.reference = co.value(QLatin1String("reference")).toString();
    c.provider = co.value(QLatin1String("provider")).toString();
    c.marker = co.value(QLatin1String("marker")).toBool(false);
    const QJsonObject po = co.value(QLatin1String("pids")).toObject();
    c.pids.pmt = readPid(po.value(QLatin1String("pmt")));
    c.pids.video = readPid(po.value(QLatin1String("video")));
    c.pids.audio = readPid(po.value(QLatin1String("audio")));
    c.pids.pcr = readPid(po.value(QLatin1String("pcr")));
    c.pids.teletext = readPid(po.value(QLatin1String("teletext")));
    for (const QJsonValue &ev : co.value(QLatin1String("events")).toArray()) {
        const QJsonObject eo = ev.toObject();
        Event e;
        e.title = eo.value(QLatin1String("title")).toString();
        e.description = eo.value(QLatin1String("description")).toString();
        e.extendedDescription = eo.value(QLatin1String("extended")).toString();
        e.durationSeconds = eo.value(QLatin1String("duration")).toInt(0);
        if (eo.contains(QLatin1String("start")))
            e.start = qint64(eo.value(QLatin1String("start")).toDouble());
        else
            e.start = now + qint64(eo.value(QLatin1String("startOffset")).toDouble());
        c.events.append(e);
    }
    return c;
}

} // namespace

// If the file cannot be opened, the result is a scenario that carries only loadError. Parse errors
// get the path as a prefix. Relative stream, certificate and key names are resolved against the
// file's folder, while ":" names are Qt resources; "ts/a.ts" next to "/s/x.json" becomes
// "/s/ts/a.ts".
Scenario Scenario::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Scenario s;
        s.loadError = QStringLiteral("cannot read scenario %1: %2").arg(path, file.errorString());
        return s;
    }
    Scenario s = fromJson(file.readAll());
    if (!s.isValid()) {
        s.loadError = path + QStringLiteral(": ") + s.loadError;
        return s;
    }
    // Files it names are relative to the scenario file.
    for (QString *file : {&s.streamFile, &s.https.certificateFile, &s.https.keyFile})
        if (!file->isEmpty() && !file->startsWith(QLatin1Char(':')) &&
            QFileInfo(*file).isRelative())
            *file = QFileInfo(path).absoluteDir().filePath(*file);
    return s;
}

Scenario Scenario::fromJson(const QByteArray &json, qint64 now)
{
    Scenario s;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        s.loadError = parseError.error != QJsonParseError::NoError
                          ? QStringLiteral("JSON error at offset %1: %2")
                                .arg(parseError.offset)
                                .arg(parseError.errorString())
                          : QStringLiteral("the scenario is not a JSON object");
        return s;
    }
    const QJsonObject o = doc.object();
    // Returns a copy of `s` with loadError set, so each check can end the parse with a single
    // return.
    auto fail = [&s](const QString &text) {
        s.loadError = text;
        return s;
    };

    // Case does not matter, and a missing firmware fails.
    const QString firmware = o.value(QLatin1String("firmware")).toString().toLower();
    if (firmware == QLatin1String("enigma1") || firmware == QLatin1String("e1"))
        s.firmware = Firmware::Enigma1;
    else if (firmware == QLatin1String("enigma2") || firmware == QLatin1String("e2"))
        s.firmware = Firmware::Enigma2;
    else
        return fail(QStringLiteral("\"firmware\" must be \"enigma1\" or \"enigma2\""));

    // A missing "webInterface" means OpenWebif.
    const QString web = o.value(QLatin1String("webInterface")).toString().toLower();
    if (web.isEmpty() || web == QLatin1String("openwebif"))
        s.webInterface = WebInterface::OpenWebif;
    else if (web == QLatin1String("webinterface"))
        s.webInterface = WebInterface::DreamWebInterface;
    else
        return fail(QStringLiteral("\"webInterface\" must be \"openwebif\" or \"webinterface\""));

    s.hostName = o.value(QLatin1String("hostName")).toString(s.hostName);
    s.standby = o.value(QLatin1String("standby")).toBool(false);
    s.pdaMode = o.value(QLatin1String("pdaMode")).toBool(false);
    s.fixedNow = qint64(o.value(QLatin1String("now")).toDouble(0));
    s.streamFile = o.value(QLatin1String("streamFile")).toString();
    s.generatedEventDays = o.value(QLatin1String("generatedEventDays")).toInt(0);
    s.streamPlaylist = o.value(QLatin1String("streamPlaylist")).toBool(true);
    s.allServicesPage = o.value(QLatin1String("allServicesPage")).toBool(true);
    // The defaults given to toBool here apply only when the block exists; without it, https, auth
    // and telnet keep Scenario's own defaults.
    if (o.contains(QLatin1String("https"))) {
        const QJsonObject h = o.value(QLatin1String("https")).toObject();
        s.https.certificateFile = h.value(QLatin1String("certificate")).toString();
        s.https.keyFile = h.value(QLatin1String("key")).toString();
        s.https.login = h.value(QLatin1String("login")).toBool(true);
    }
    for (const QJsonValue &v : o.value(QLatin1String("relayWhitelist")).toArray())
        s.relayWhitelist.append(v.toString());
    // A zero `now` takes the file's "now" if it has one, otherwise the wall clock. Every offset
    // below counts from this value, so a fixed "now" makes times repeatable.
    if (now == 0)
        now = s.fixedNow ? s.fixedNow : QDateTime::currentSecsSinceEpoch();

    if (o.contains(QLatin1String("auth"))) {
        const QJsonObject a = o.value(QLatin1String("auth")).toObject();
        s.auth.web = a.value(QLatin1String("web")).toBool(true);
        s.auth.stream = a.value(QLatin1String("stream")).toBool(true);
        s.auth.user = a.value(QLatin1String("user")).toString(s.auth.user);
        s.auth.password = a.value(QLatin1String("password")).toString(s.auth.password);
        s.auth.realm = a.value(QLatin1String("realm")).toString();
        s.auth.relay = a.value(QLatin1String("relay")).toBool(false);
        s.auth.streamUser = a.value(QLatin1String("streamUser")).toString();
        s.auth.streamPassword = a.value(QLatin1String("streamPassword")).toString();
    }
    if (o.contains(QLatin1String("telnet"))) {
        const QJsonObject t = o.value(QLatin1String("telnet")).toObject();
        s.telnet.user = t.value(QLatin1String("user")).toString(s.telnet.user);
        s.telnet.password = t.value(QLatin1String("password")).toString(s.telnet.password);
        s.telnet.negotiate = t.value(QLatin1String("negotiate")).toBool(true);
        s.telnet.echo = t.value(QLatin1String("echo")).toBool(true);
        s.telnet.banner = t.value(QLatin1String("banner")).toString();
    }

    const QJsonArray bouquets = o.value(QLatin1String("bouquets")).toArray();
    for (const QJsonValue &bv : bouquets) {
        const QJsonObject bo = bv.toObject();
        Bouquet b;
        b.name = bo.value(QLatin1String("name")).toString();
        b.reference = bo.value(QLatin1String("reference")).toString();
        // An explicit reference wins; otherwise "id" builds one for the firmware. With neither,
        // completeScenario numbers the bouquet later.
        if (b.reference.isEmpty() && bo.contains(QLatin1String("id")))
            b.reference = s.firmware == Firmware::Enigma1
                              ? enigma1BouquetReference(bo.value(QLatin1String("id")).toString())
                              : enigma2BouquetReference(bo.value(QLatin1String("id")).toString());
        for (const QJsonValue &cv : bo.value(QLatin1String("channels")).toArray()) {
            const QJsonObject co = cv.toObject();
            Channel c = readChannel(co, now);
            for (const QJsonValue &av : co.value(QLatin1String("alternatives")).toArray())
                c.alternatives.append(readChannel(av.toObject(), now));
            for (const Channel &a : std::as_const(c.alternatives))
                if (a.marker || a.reference.isEmpty())
                    return fail(QStringLiteral("an alternative of \"%1\" is a marker or has no "
                                               "reference")
                                    .arg(c.name));
            // Markers and groups may lack a reference, because completeScenario makes one, but
            // other channels must have one.
            if (!c.marker && !c.isAlternativeGroup() && c.reference.isEmpty())
                return fail(QStringLiteral("channel \"%1\" of bouquet \"%2\" has no reference")
                                .arg(c.name, b.name));
            b.channels.append(c);
        }
        s.bouquets.append(b);
    }
    s.currentChannel = o.value(QLatin1String("currentChannel")).toString();

    if (o.contains(QLatin1String("generate"))) {
        const QJsonObject g = o.value(QLatin1String("generate")).toObject();
        const int count = g.value(QLatin1String("channels")).toInt(0);
        // Values outside 1 to 100000, as well as a missing or non-integer value, fail the parse.
        if (count < 1 || count > 100000)
            return fail(QStringLiteral("\"generate\": \"channels\" must be 1 to 100000"));
        s.addGeneratedBouquet(count, g.value(QLatin1String("bouquet")).toString());
    }

    if (const QString error = detail::readRecordings(o, now, s); !error.isEmpty())
        return fail(error);

    for (const QJsonValue &fv : o.value(QLatin1String("faults")).toArray()) {
        const QJsonObject fo = fv.toObject();
        Fault f;
        if (!readService(fo.value(QLatin1String("service")).toString(), &f.service))
            return fail(QStringLiteral("fault: \"service\" must be web, stream, telnet or relay"));
        if (!readFaultKind(fo.value(QLatin1String("kind")).toString(), &f.kind))
            return fail(QStringLiteral("fault: \"kind\" must be refuse, hang, delay, truncate, "
                                       "status or replace"));
        f.path = fo.value(QLatin1String("path")).toString();
        const QJsonObject q = fo.value(QLatin1String("query")).toObject();
        for (auto it = q.begin(); it != q.end(); ++it)
            f.query.insert(it.key(), it.value().toString());
        f.delayMs = fo.value(QLatin1String("delayMs")).toInt(0);
        f.truncateAt = fo.value(QLatin1String("truncateAt")).toInt(-1);
        f.announceFullLength = fo.value(QLatin1String("announceFullLength")).toBool(true);
        f.status = fo.value(QLatin1String("status")).toInt(500);
        // "bodyBase64" takes precedence over "body". Absent keys give truncateAt -1, status 500,
        // count -1 and announceFullLength true.
        if (fo.contains(QLatin1String("bodyBase64")))
            f.body =
                QByteArray::fromBase64(fo.value(QLatin1String("bodyBase64")).toString().toLatin1());
        else
            f.body = fo.value(QLatin1String("body")).toString().toUtf8();
        f.contentType = fo.value(QLatin1String("contentType")).toString().toUtf8();
        f.remaining = fo.value(QLatin1String("count")).toInt(-1);
        s.faults.append(f);
    }

    detail::readTimers(o, now, s);
    // completeScenario fills only empty references and negative PIDs, so it leaves the bouquet
    // already completed by addGeneratedBouquet as it is.
    detail::completeScenario(s);
    // The file's own value is checked here, because completeScenario has already replaced an
    // unknown current channel with the first playable one.
    if (!o.value(QLatin1String("currentChannel")).toString().isEmpty() &&
        !s.findChannel(o.value(QLatin1String("currentChannel")).toString()))
        return fail(QStringLiteral("\"currentChannel\" is not a channel of the bouquets"));
    return s;
}

// The example scenario is loaded from Qt resources; if it fails to load, the result carries
// loadError like any other file.
Scenario Scenario::exampleEnigma2()
{
    return fromFile(QStringLiteral(":/receiver-sim/scenarios/enigma2.json"));
}

Scenario Scenario::exampleEnigma1()
{
    return fromFile(QStringLiteral(":/receiver-sim/scenarios/enigma1.json"));
}

} // namespace receiversim
