// ReceiverSim: a simulated Enigma1 or Enigma2 satellite receiver on real sockets.
//
// It runs in the thread that creates it, on that thread's event loop (no threads of its own),
// so a test can start it and talk to it from the same thread, also from nested event loops.
// Wait with the event loop running (QTRY_*, QSignalSpy::wait, a QEventLoop); a blocking call
// such as QTcpSocket::waitForReadyRead() in the same thread stops the simulator too.
//
//   using namespace receiversim;
//   ReceiverSim sim(Scenario::fromFile(path));         // or Scenario::exampleEnigma2()
//   QVERIFY2(sim.start(QHostAddress("127.0.0.5")), qPrintable(sim.errorString()));
//   ... the program under test talks to 127.0.0.5:80, :23, :8001 ...
//   QTRY_VERIFY(sim.requestCount(Service::Web, "/web/zap") == 1);
//   QCOMPARE(sim.currentChannel(), QString("1:0:19:2B66:3F3:1:C00000:0:0:0:"));
//
// Services and ports (defaults are the receiver's own; Ports overrides; 0 = any free port):
//   web    80     Enigma2 /web/getservices[?sRef=], /web/getallservices (Scenario::
//                 allServicesPage = false: 404), /web/subservices, /web/getcurrent,
//                 /web/zap?sRef=, /web/powerstate[?newstate=], /web/remotecontrol?command=,
//                 /web/stream.m3u?ref=REF&name=NAME (the channel's stream address, below),
//                 alternatives (Channel::alternatives, "1:134:..." entries) in getservices,
//                 getservices?sRef=GROUP (its services), zap to a group (its first service);
//                 /web/getlocations, /web/movielist[?dirname=], /web/moviedelete?sRef=,
//                 /file?file=PATH (a recording's bytes; "Range: bytes=FROM-[TO]" -> 206 with
//                 Content-Range, beyond the end 416; Truncate faults cut it);
//                 Enigma1 /pda, /?mode=zap&path=..., /cgi-bin/streaminfo,
//                 /cgi-bin/admin?command=...
//   stream 8001   Enigma2: GET /<service reference, URL-decoded> -> 200 video/mpeg (the sample
//                 looped at its own bit rate, time stamps continued), 400 for an unknown or
//                 unplayable reference (a marker, an alternative group).
//          31339  Enigma1: GET /0,PMT,VPID,APID[,PCR] (4 hex digits each, as the stream-info page
//                 prints them; audio "0000" is accepted) -> 200 only for the current channel,
//                 404 otherwise.
//   https  443    Enigma2 with Scenario::https (certificate and key files): the web port's pages
//                 over TLS, recorded as Service::Web with ReceivedRequest::secure; asks for the
//                 web login unless https.login is false. Faults on Service::Web apply to it.
//   relay  17999  Enigma2 with Scenario::relayWhitelist: GET /<reference> as on the stream port,
//                 for the whitelisted channels only (others: 404); recorded as Service::Relay.
//   telnet 23     "<host> login: ", "Password: ", then a shell prompt; every line is recorded;
//                 "killall streamts" ends the Enigma1 stream connections (or answers
//                 "killall: streamts: no process killed").
// The stream playlist /web/stream.m3u (Enigma2; Scenario::streamPlaylist = false: 404):
//   newer web interface (OpenWebif):
//     "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,NAME\n#EXTVLCOPT:program=SID\n"
//     "http://[USER@]ADDRESS:STREAMPORT/REF\n"
//     SID = the reference's service id in decimal. A channel on the relay whitelist gets
//     RELAYPORT (relayPort()) instead of STREAMPORT and no USER. USER only when auth.stream is on:
//     the web session "-sid:" + sessionId() for the root account or when the web port asks for no
//     login, "user:password" of the web login for other accounts.
//   older web interface (WebInterface):
//     "#EXTM3U \n#EXTVLCOPT--http-reconnect=true \nhttp://ADDRESS:STREAMPORT/REF\n"
//     REF echoed as sent; no name, no program number.
//   ADDRESS and STREAMPORT are always the simulator's own (address(), streamPort()).
// HTTP Basic authentication: 401 with WWW-Authenticate when the scenario asks for it and the
// request has no or wrong credentials. The web port asks for auth.user/auth.password (when
// auth.web), the stream port for its own login (when auth.stream: auth.streamUser and
// auth.streamPassword, or the web login's when streamUser is empty), the relay for the stream
// port's login only when auth.relay is on. The stream port never
// takes the playlist's web session "-sid:SESSION", as a receiver's stream server checks only
// its system accounts: a client must put the stream login in its place. Qt's client answers
// a 401 by retrying with the URL's user info, so such a request shows up twice in requests():
// first with status 401.
#pragma once

#include "receiversim/Scenario.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace receiversim {

// One request received on the web or stream port.
struct ReceivedRequest
{
    Service service = Service::Web;
    int connection = 0;           // id of the TCP connection (counts from 1)
    QByteArray method;            // "GET"
    QByteArray target;            // the request target as sent, e.g. "/web/zap?sRef=1%3A0..."
    QString path;                 // target before "?", percent-decoded
    QByteArray rawQuery;          // target after "?", as sent
    QMap<QString, QString> query; // decoded query items ("+" = blank; the last one wins)
    QList<QPair<QByteArray, QByteArray>> headers;
    bool hasCredentials = false; // an "Authorization: Basic" header came with it
    QString user;                // its user name and password, decoded
    QString password;
    bool authorized = false; // credentials given and right (or none needed)
    QDateTime received;      // wall-clock time of arrival (UTC)
    qint64 elapsedMs = 0;    // milliseconds since the simulator was made, monotonic
    int status = 0;          // HTTP status answered; 0 = not (yet) answered
    bool secure = false;     // came to the web interface over HTTPS
};

// One line received on the telnet port.
struct TelnetLine
{
    enum Phase { Login, Password, Shell };
    int connection = 0;
    Phase phase = Login;   // what the simulator was waiting for when the line came
    QString text;          // the line without its end, telnet commands removed, UTF-8
    QByteArray raw;        // the bytes of the line, without its end and telnet commands
    QByteArray terminator; // "\n", "\r\n", "\r\0" or "\r"
    QDateTime received;
    qint64 elapsedMs = 0;
};

struct Ports
{
    int web = -1;    // -1: the receiver's default (80)
    int telnet = -1; // -1: 23
    int stream = -1; // -1: 8001 (Enigma2) or 31339 (Enigma1)
    int relay = -1;  // -1: 17999 (only with Scenario::relayWhitelist)
    int https = -1;  // -1: 443 (only with Scenario::https)
};

class ReceiverSim : public QObject
{
    Q_OBJECT
public:
    explicit ReceiverSim(Scenario scenario, QObject *parent = nullptr);
    ~ReceiverSim() override;

    // Binds the three ports on `address`. False (and errorString()) when the scenario is
    // invalid or a port cannot be bound; then nothing stays bound. A service with a
    // whole-service Refuse fault is not listened on (its port is still reserved in webPort()
    // etc. when it was 0: a free port that refuses).
    bool start(const QHostAddress &address, Ports ports = {});
    void stop(); // closes every port and connection (the destructor does too)
    bool isRunning() const;
    QString errorString() const;

    QHostAddress address() const;
    int webPort() const;
    int streamPort() const;
    int telnetPort() const;
    int relayPort() const; // 0 when the scenario has no relay
    int httpsPort() const; // 0 when the scenario has no HTTPS
    // "http://[user:password@]address[:port]" + path, for tests' own requests (the stream URL
    // with the stream port's login).
    QUrl webUrl(const QString &pathAndQuery = QString(), bool withCredentials = false) const;
    QUrl streamUrl(const QString &pathAndQuery = QString(), bool withCredentials = false) const;
    QUrl relayUrl(const QString &pathAndQuery = QString(), bool withCredentials = false) const;
    // "https://[user:password@]address[:port]" + path on the HTTPS port.
    QUrl httpsUrl(const QString &pathAndQuery = QString(), bool withCredentials = false) const;

    const Scenario &scenario() const;

    // The newer web interface's session of the streaming account (64 hexadecimal digits, new
    // for every simulator): what it writes as "-sid:SESSION" in the stream playlist's address.
    QString sessionId() const;

    // What the receiver shows now. setCurrentChannel() is what its remote control does: it takes
    // a reference in any form (":" or "%3A", any letter case) of a playable channel and returns
    // false (changing nothing) for an unknown one.
    QString currentChannel() const;
    const Channel *currentChannelInfo() const;
    bool setCurrentChannel(const QString &reference);
    bool zapRelative(int step); // +1 channel up, -1 down, within the current channel's bouquet
    bool inStandby() const;
    void setStandby(bool standby);
    bool pdaMode() const; // Enigma1: "/pda" switched to the small-screen pages
    void setPdaMode(bool on);

    // Faults, in addition to (and before) the scenario's. A whole-service Refuse closes the port
    // at once; clearing it listens again on the same port.
    void addFault(const Fault &fault);
    void clearFaults(); // also the scenario's
    QList<Fault> faults() const;

    // Programme information of a channel (replaces its events; [0] now, [1] next).
    void setEvents(const QString &reference, const QList<Event> &events);

    // The recordings on the receiver's disk now (a deletion through the web interface removes
    // one), and the bytes /file serves for one: `length` from `offset` (-1: to its end); empty
    // for a file the receiver does not have.
    QList<Recording> recordings() const;
    QByteArray recordingData(const QString &fileName, qint64 offset = 0, qint64 length = -1) const;

    // Everything received, in order of arrival.
    QList<ReceivedRequest> requests() const;
    QList<ReceivedRequest> requests(Service service, const QString &path = QString()) const;
    int requestCount(Service service, const QString &path = QString()) const;
    QList<TelnetLine> telnetLines() const;
    void clearRecords();

    int activeStreamCount() const;       // stream connections being served now
    qint64 streamBytesPerSecond() const; // the sample's own rate

signals:
    void requestReceived(const receiversim::ReceivedRequest &request); // on arrival (status 0)
    void requestAnswered(const receiversim::ReceivedRequest &request); // with its status
    void telnetConnected(int connection);
    void telnetLineReceived(const receiversim::TelnetLine &line);
    void currentChannelChanged(const QString &reference);
    void standbyChanged(bool standby);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Text for logs and test messages.
QString serviceName(Service service);

} // namespace receiversim

Q_DECLARE_METATYPE(receiversim::ReceivedRequest)
Q_DECLARE_METATYPE(receiversim::TelnetLine)
