// The simulator's inside, shared by its sources: each service (web pages, streams, telnet) and
// the fault list live in their own file; ReceiverSim.cpp holds the set-up, the records, the
// receiver's state and the public functions.
#pragma once

#include "receiversim/ReceiverSim.h"

#include "Http.h"
#include "TsLoop.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <memory>

namespace receiversim {

using detail::HttpRequest;
using detail::HttpResponse;
using detail::TsLoop;

class ReceiverSim::Private : public QObject
{
public:
    explicit Private(ReceiverSim *owner) : q(owner) {}

    struct HttpConn
    {
        QPointer<QTcpSocket> socket;
        Service service = Service::Web;
        bool secure = false; // on the HTTPS port
        int id = 0;
        QByteArray buffer;
        bool handled = false;
    };

    struct StreamConn
    {
        QPointer<QTcpSocket> socket;
        int id = 0;
        bool enigma1 = false;
        qint64 startUs = 0;
        qint64 pass = 0;
        int index = 0;
        qint64 limit = -1; // Truncate: bytes of stream data still to send; -1 = unlimited
        int programNumber = -1; // the channel's service id written into the program tables
    };

    struct TelnetConn
    {
        QPointer<QTcpSocket> socket;
        int id = 0;
        QByteArray buffer; // received bytes not yet split into lines
        TelnetLine::Phase phase = TelnetLine::Login;
        QString user;
        bool silent = false;    // Hang fault: record lines, never answer
        bool pendingCr = false; // the last line ended in a lone CR
    };

    // A web page: fills the answer (its content type already set to the dialect's own).
    using PageHandler = void (Private::*)(const ReceivedRequest &, HttpResponse &);
    // The pages of one web-interface dialect: adding a page is adding a row.
    struct WebDialect
    {
        QByteArray contentType;
        QHash<QString, PageHandler> routes; // decoded path -> page
        PageHandler notFound = nullptr;     // every other path (status 404)
    };

    // The ports the simulator listens on. The web interface may be on two (plain and TLS),
    // both recorded as Service::Web.
    enum Listener { WebPort, StreamPort, TelnetPort, RelayPort, HttpsPort, ListenerCount };
    static constexpr Listener AllListeners[] = {WebPort, StreamPort, TelnetPort, RelayPort,
                                                HttpsPort};
    static Service serviceOf(Listener l);

    ReceiverSim *q;
    Scenario scenario;
    QString current;
    bool standby = false;
    bool pda = false;
    QList<Fault> faults;
    QString sessionId; // the web interface's session of the streaming account (64 hex digits)

    QHostAddress address;
    std::array<int, ListenerCount> ports{};
    std::array<QTcpServer *, ListenerCount> servers{};
    bool running = false;
    QString error;
    QElapsedTimer clock;

    QList<ReceivedRequest> records;
    qint64 recordBase = 0; // sequence number of records[0]
    qint64 nextRecord = 0;
    QList<TelnetLine> lines;
    int nextConnection = 1;

    TsLoop ts;
    bool tsLoaded = false;
    QList<StreamConn> streams;
    QTimer streamTimer;

    // --- set-up (ReceiverSim.cpp) --------------------------------------------------------------
    int defaultPort(Listener l) const;
    bool offered(Listener l) const; // whether this receiver has the port at all
    bool listen(Listener l);
    void updateListeners();
    void accept(Listener l);
    void stopAll();
    QSslConfiguration tls; // the HTTPS port's certificate and key
    bool loadTls();

    // --- records (ReceiverSim.cpp) -------------------------------------------------------------
    qint64 addRecord(const ReceivedRequest &r);
    void setRecordStatus(qint64 seq, int status);

    // --- the receiver's state (ReceiverSim.cpp) ------------------------------------------------
    double now() const;
    const Channel *currentInfo() const { return scenario.findChannel(current); }
    bool setCurrent(const QString &reference);
    void setStandbyState(bool on);
    bool zapRelative(int step);

    // --- faults (Faults.cpp) -------------------------------------------------------------------
    bool serviceRefused(Service s) const;
    // Finds the fault for a request and uses it up by one; false when none applies.
    bool takeFault(Service s, const QString &path, const QMap<QString, QString> &query, Fault *out);
    // Whether the request still changes the receiver under this fault (a zap still zaps).
    static bool takesEffect(const Fault *fault);
    void reset(QTcpSocket *socket); // the connection ends with RST

    // --- HTTP on the web and stream ports (HttpService.cpp) ------------------------------------
    void startHttp(QTcpSocket *socket, Service s, bool secure, int id);
    void readHttp(const std::shared_ptr<HttpConn> &conn);
    void handleRequest(const std::shared_ptr<HttpConn> &conn, const HttpRequest &request);
    void answer(const std::shared_ptr<HttpConn> &conn, const ReceivedRequest &r, qint64 seq,
                const Fault *fault);
    QByteArray httpVersion(Service s) const;
    bool loginAccepted(const ReceivedRequest &r) const;
    QByteArray realm() const;
    void writeSimple(QTcpSocket *socket, const QByteArray &version, int status,
                     const QByteArray &contentType, const QByteArray &body, qint64 seq);
    void writeResponse(QTcpSocket *socket, const QByteArray &version, const HttpResponse &r,
                       qint64 seq);

    // --- web pages (WebPages.cpp; the dialects' tables in Enigma2Pages.cpp, Enigma1Pages.cpp) --
    const WebDialect &webDialect() const;
    HttpResponse webPage(const ReceivedRequest &r);

    static QHash<QString, PageHandler> enigma2Routes();
    static const WebDialect &openWebifDialect();
    static const WebDialect &dreamWebInterfaceDialect();
    void pageGetServices(const ReceivedRequest &r, HttpResponse &resp);
    void pageGetAllServices(const ReceivedRequest &r, HttpResponse &resp);
    void pageSubServices(const ReceivedRequest &r, HttpResponse &resp);
    void pageGetCurrent(const ReceivedRequest &r, HttpResponse &resp);
    void pageZap(const ReceivedRequest &r, HttpResponse &resp);
    void pagePowerState(const ReceivedRequest &r, HttpResponse &resp);
    void pageRemoteControl(const ReceivedRequest &r, HttpResponse &resp);
    void pageE2NotFound(const ReceivedRequest &r, HttpResponse &resp);
    void pageStreamPlaylist(const ReceivedRequest &r, HttpResponse &resp);
    void pagePlainStreamPlaylist(const ReceivedRequest &r, HttpResponse &resp);
    // "http://[userPart@]address:port/reference" with the simulator's own address.
    QByteArray streamAddress(const QString &userPart, int port, const QString &reference) const;
    // programme guide pages (EpgPages.cpp)
    static QHash<QString, PageHandler> enigma2EpgRoutes(WebInterface wi);
    void pageEpgNow(const ReceivedRequest &r, HttpResponse &resp);
    void pageEpgNext(const ReceivedRequest &r, HttpResponse &resp);
    void pageEpgNowNext(const ReceivedRequest &r, HttpResponse &resp);
    void pageEpgSearch(const ReceivedRequest &r, HttpResponse &resp);
    void pageEpgService(const ReceivedRequest &r, HttpResponse &resp);
    void bouquetEpg(const ReceivedRequest &r, HttpResponse &resp, bool withNow, bool withNext);
    // The programme of a channel with this event id (as the pages number them), from now on.
    bool findEvent(const QString &reference, qint64 id, Event *event) const;
    // timer pages (TimerPages.cpp)
    static QHash<QString, PageHandler> enigma2TimerRoutes();
    void pageTimerList(const ReceivedRequest &r, HttpResponse &resp);
    void pageTimerAdd(const ReceivedRequest &r, HttpResponse &resp);
    void pageTimerAddByEventId(const ReceivedRequest &r, HttpResponse &resp);
    void pageTimerDelete(const ReceivedRequest &r, HttpResponse &resp);
    void pageTimerChange(const ReceivedRequest &r, HttpResponse &resp);
    // Answers the first of `names` missing from the query as the receiver does; false if none.
    bool missingArgument(const ReceivedRequest &r, const QStringList &names, HttpResponse &resp);
    // Answers the conflict when `candidate` (enabled) does not fit beside the other timers.
    bool refuseConflict(const Timer &candidate, const Timer *ignored, HttpResponse &resp);
    void addTimer(const Timer &t, HttpResponse &resp);

    // recordings (RecordingPages.cpp) and their file address (FileDownloads.cpp)
    static QHash<QString, PageHandler> enigma2RecordingRoutes();
    void pageGetLocations(const ReceivedRequest &r, HttpResponse &resp);
    void pageMovieList(const ReceivedRequest &r, HttpResponse &resp);
    void pageMovieDelete(const ReceivedRequest &r, HttpResponse &resp);
    const Recording *findRecording(const QString &fileName) const;
    mutable QByteArray recordingPattern; // the bytes every recording repeats
    bool loadRecordingPattern() const;
    qint64 recordingSize(const Recording &r) const;
    QByteArray recordingBytes(qint64 offset, qint64 length) const;
    void answerFile(QTcpSocket *socket, const ReceivedRequest &r, qint64 seq, const Fault *fault);

    static const WebDialect &enigma1Dialect();
    void pageE1Root(const ReceivedRequest &r, HttpResponse &resp);
    void pageE1Pda(const ReceivedRequest &r, HttpResponse &resp);
    void pageE1StreamInfo(const ReceivedRequest &r, HttpResponse &resp);
    void pageE1Admin(const ReceivedRequest &r, HttpResponse &resp);
    void pageE1NotFound(const ReceivedRequest &r, HttpResponse &resp);
    QByteArray e1PdaContent(const QMap<QString, QString> &query);

    // --- streams (Streams.cpp) -----------------------------------------------------------------
    void answerStream(QTcpSocket *socket, int id, const ReceivedRequest &r, qint64 seq,
                      const Fault *fault);
    bool e2StreamAllowed(const QString &path) const;
    bool relayServes(const QString &reference) const; // on the relay's whitelist
    bool e1StreamAllowed(const QString &path) const;
    bool loadSample();
    qint64 nowUs() const { return clock.nsecsElapsed() / 1000; }
    void startStream(QTcpSocket *socket, int id, qint64 seq, qint64 limit, int programNumber);
    void pumpStreams();
    int killStreams(); // Enigma1's "killall streamts"; the number of connections ended

    // --- telnet (Telnet.cpp) -------------------------------------------------------------------
    void startTelnet(QTcpSocket *socket, int id);
    void readTelnet(const std::shared_ptr<TelnetConn> &t);
    void lineReceived(const std::shared_ptr<TelnetConn> &t, const QByteArray &raw,
                      const QByteArray &terminator);
    void runCommand(const std::shared_ptr<TelnetConn> &t, const QString &command);
    void send(TelnetConn &t, const QByteArray &bytes);
    QByteArray loginPrompt() const;
    QByteArray shellPrompt() const;
};

} // namespace receiversim
