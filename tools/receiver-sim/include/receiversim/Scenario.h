// The scenario of a simulated receiver: what it holds (bouquets, channels, programme
// information), how it behaves (firmware, authentication, telnet login) and where it fails on
// purpose (faults). Load one from a JSON file (format in tools/receiver-sim/README.md and the
// shipped files in tools/receiver-sim/scenarios/) or build it in code.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace receiversim {

enum class Firmware { Enigma1, Enigma2 };

// Which Enigma2 web interface writes the pages. Both use the same elements; they differ in
// white space, number formats and escaping (see shared/receiver-pages/SOURCES.md).
enum class WebInterface { OpenWebif, DreamWebInterface };

// The services of a receiver. Relay: the stream relay of encrypted channels (Enigma2, only
// when the scenario has a relay whitelist).
enum class Service { Web, Stream, Telnet, Relay };

// Packet identifiers of a channel; -1 = absent (written "N/A" by Enigma2, "ffffffffh (-1d)" by
// Enigma1).
struct Pids
{
    int pmt = -1;
    int video = -1;
    int audio = -1;
    int pcr = -1;
    int teletext = -1;
};

// One programme. `start` is in seconds since the epoch.
struct Event
{
    QString title;
    QString description;
    QString extendedDescription;
    qint64 start = 0;
    int durationSeconds = 0;
};

struct Channel
{
    QString name;
    // The service reference exactly as the receiver writes it in its pages:
    // Enigma2 "1:0:19:2B8E:3F2:1:C00000:0:0:0:" (markers "1:64:N:0:0:0:0:0:0:0::name"),
    // Enigma1 "1:0:1:6dca:44d:1:c00000:0:0:0:" (markers "1:64:N:0:0:0:0:0:0:0:").
    QString reference;
    QString provider;
    bool marker = false; // a separator line of the bouquet: listed, never playable
    // Enigma2 alternatives: a bouquet entry whose reference begins "1:134:" stands for these
    // services (the receiver picks the first); the stream port cannot play the entry itself.
    // A missing reference is made as the receiver names the group, from its first service
    // (":" as "_"): 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "alternatives.1_0_19_..._.tv" ORDER BY
    // bouquet.
    QList<Channel> alternatives;
    bool isAlternativeGroup() const { return !alternatives.isEmpty(); }
    Pids pids;
    QList<Event> events; // events[0] is "now", events[1] is "next"; fewer means no EPG
};

// A recording the receiver is told to make (Enigma2). Times in seconds since the epoch.
struct Timer
{
    QString reference; // the channel as the timer was given it
    QString name;
    QString description;
    qint64 begin = 0;
    qint64 end = 0;
    qint64 eventId = -1; // the programme it was made from; -1: made by hand
    bool disabled = false;
    int repeated = 0; // the weekdays it repeats on (bit 0 Monday); 0: once
};

// A recording on the receiver's disk (Enigma2): listed by /web/movielist, served by /file.
// Its content is the stream sample's bytes repeated up to `size`, so a test can know every
// byte without a file (ReceiverSim::recordingData).
struct Recording
{
    QString fileName; // the full path on the receiver, "/media/hdd/movie/NAME.ts"
    QString title;
    QString description;
    QString extendedDescription;
    QString channelName;
    QString tags;
    qint64 time = 0;       // when it began, seconds since the epoch
    int lengthSeconds = 0; // written "M:SS" in the list
    qint64 size = 0;       // bytes; 0: one pass of the sample

    // "1:0:0:0:0:0:0:0:0:0:" + the path, as the receiver names a recording.
    QString serviceReference() const { return QStringLiteral("1:0:0:0:0:0:0:0:0:0:") + fileName; }
};

struct Bouquet
{
    QString name;
    // Enigma2: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "userbouquet.NAME.tv" ORDER BY bouquet
    // Enigma1: 4097:7:0:ID:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2eID%2etv
    QString reference;
    QList<Channel> channels;
};

enum class FaultKind {
    Refuse,   // whole service (empty path or "*"): the port is closed, connecting is refused;
              // one path: the connection is reset (RST) without an answer.
    Hang,     // the request is read and never answered; the connection stays open.
    Delay,    // answered normally after delayMs.
    Truncate, // answered normally but only truncateAt bytes of the body are sent, then close.
    Status,   // answered with the HTTP status `status` (and `body`) instead of the page.
    Replace,  // answered normally, but with `body` (and `contentType`) instead of the page.
};

// A failure on purpose. It applies to the requests on `service` whose decoded path matches
// `path` ("" or "*": every request; "/web/*": every path that starts with "/web/"; otherwise
// the exact path, e.g. "/web/getcurrent" or "/" for Enigma1's "/?mode=zap&path=...") and whose
// decoded query holds every item of `query`. The first matching fault of the list wins.
// Refuse, Hang and Status keep the request from taking effect (no zap, no power change);
// Delay, Truncate and Replace let it take effect. Telnet knows Refuse, Hang and Delay (before
// the login prompt). `delayMs` also works with the other kinds: the action comes after it.
struct Fault
{
    Service service = Service::Web;
    QString path;
    QMap<QString, QString> query;
    FaultKind kind = FaultKind::Hang;
    int delayMs = 0;
    int truncateAt = -1;            // Truncate: body bytes sent; -1 = half the body
    bool announceFullLength = true; // Truncate: Content-Length of the whole body (the client
                                    // notices); false: no Content-Length (it cannot)
    int status = 500;               // Status: the HTTP status
    QByteArray body;                // Replace: the new body; Status: the error page (optional)
    QByteArray contentType;         // Replace: optional Content-Type (default: the page's own)
    int remaining = -1;             // -1: for ever; N: for the next N matching requests only

    static Fault refuse(Service service, const QString &path = QString());
    static Fault hang(Service service, const QString &path = QString());
    static Fault delay(Service service, const QString &path, int ms);
    static Fault truncate(Service service, const QString &path, int bytes = -1);
    static Fault httpError(Service service, const QString &path, int httpStatus);
    static Fault replace(Service service, const QString &path, const QByteArray &body);

    bool isWholeService() const { return path.isEmpty() || path == QLatin1String("*"); }
};

struct Scenario
{
    Firmware firmware = Firmware::Enigma2;
    WebInterface webInterface = WebInterface::OpenWebif;
    QString hostName = QStringLiteral("dreambox"); // telnet prompt "dreambox login: "

    QList<Bouquet> bouquets;
    QString currentChannel; // a reference of `bouquets`; empty = the first playable channel
    bool standby = false;
    bool pdaMode = false; // Enigma1: small-screen pages without a preceding "/pda"

    struct Auth
    {
        bool web = false;    // HTTP Basic authentication on the web port
        bool stream = false; // ... and on the stream port
        QString user = QStringLiteral("root");
        QString password = QStringLiteral("dreambox");
        QString realm; // empty: the firmware's own
        // The stream port's own login, independent of the web port's (a receiver checks it
        // against its system accounts). Empty streamUser: the same user and password as the
        // web port. A web session user part ("-sid:...") is never accepted there.
        QString streamUser;
        QString streamPassword;

        // true: the stream relay asks for the stream port's login too (a receiver's relay asks
        // for none, and the newer web interface writes no user part into a relay address).
        bool relay = false;

        const QString &streamLoginUser() const { return streamUser.isEmpty() ? user : streamUser; }
        const QString &streamLoginPassword() const
        {
            return streamUser.isEmpty() ? password : streamPassword;
        }
    } auth;

    struct Telnet
    {
        QString user = QStringLiteral("root");
        QString password = QStringLiteral("dreambox");
        bool negotiate = true; // send IAC DO/WILL bytes before the prompt, as busybox telnetd
        bool echo = true;      // echo received lines (not the password), as a terminal does
        QString banner;        // text before the login prompt
    } telnet;

    QList<Fault> faults;

    // Enigma2's /web/stream.m3u; false: the page is absent (404), as on the oldest receivers.
    bool streamPlaylist = true;
    // Enigma2's /web/getallservices (every bouquet with its channels); false: absent (404).
    bool allServicesPage = true;
    // The web interface over HTTPS (Enigma2; port 443): on when both files are given. The
    // certificate and its key in PEM (the key unencrypted, RSA or EC). Files named in a
    // scenario file are relative to it.
    struct Https
    {
        QString certificateFile;
        QString keyFile;
        bool login = true; // the HTTPS port asks for the web login (auth.user, auth.password)
                           // whatever auth.web says, as receivers usually do
        bool isOn() const { return !certificateFile.isEmpty() && !keyFile.isEmpty(); }
    } https;

    // The channels the stream relay serves (references in any spelling). Not empty: the relay
    // listens (Enigma2, port 17999) and the newer web interface's playlist gives their
    // address on the relay port. Other channels: 404 from the relay.
    QStringList relayWhitelist;

    // The recording folders (/web/getlocations; the first is the default of /web/movielist)
    // and the recordings in them (a recording belongs to each folder its path begins with).
    QStringList recordingLocations = {QStringLiteral("/media/hdd/movie/")};
    QList<Recording> recordings;

    QString streamFile;  // MPEG-TS looped on the stream port; empty = the built-in sample
    qint64 fixedNow = 0; // seconds since the epoch used as "now" in pages; 0 = the real clock
    // Programme guide: channels without events of their own get a made-up schedule from the
    // start of yesterday to the end of this many days from today (titles with umlauts, "&"
    // and "<"); 0 = none.
    int generatedEventDays = 0;

    // Timers (Enigma2): the receiver's list, and how many recordings it makes at once. A timer
    // that would overlap with more enabled timers than that is refused as a conflict.
    QList<Timer> timers;
    int tuners = 1;

    // Set by fromFile()/fromJson() when the text could not be read; start() refuses then.
    QString loadError;
    bool isValid() const { return loadError.isEmpty(); }

    // Relative times ("startOffset" of events) are taken relative to `now` (default: the
    // current time).
    static Scenario fromFile(const QString &path);
    static Scenario fromJson(const QByteArray &json, qint64 now = 0);

    // Adds one bouquet of `count` generated channels (speed tests: 10,000). Names mix plain
    // text, umlauts, "&" and Cyrillic; every 100th entry is a marker. Returns its reference.
    QString addGeneratedBouquet(int count, const QString &name = QString());

    // The channel with this reference (":" or "%3A" form, any letter case), or nullptr; also
    // finds alternative groups and the services in them.
    const Channel *findChannel(const QString &reference) const;
    // The service a reference plays: the channel itself, or an alternative group's first
    // service; nullptr for markers and unknown references.
    const Channel *resolveChannel(const QString &reference) const;
    const Bouquet *findBouquet(const QString &reference) const;
    QList<const Channel *> playableChannels() const; // alternative groups: their services

    // The default bouquet reference for a name or id in the firmware's form.
    static QString enigma2BouquetReference(const QString &fileStem);
    static QString enigma1BouquetReference(const QString &id);

    // Ready-made scenarios for tests (the same data as the shipped files).
    static Scenario exampleEnigma2();
    static Scenario exampleEnigma1();
};

} // namespace receiversim
