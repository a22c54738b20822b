// The transfer controls against a small scripted HTTP server on loopback.
#include "receiver/HttpTransfer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Answers each request with what the test scripted; keeps the request heads it received.
class ScriptedServer : public QObject
{
public:
    using Answer = std::function<void(QTcpSocket *socket, const QByteArray &head)>;

    explicit ScriptedServer(Answer answer) : m_answer(std::move(answer))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    QByteArray &buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    const qsizetype end = buffer.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer.left(end);
                    buffer.remove(0, end + 4);
                    heads.append(head);
                    m_answer(socket, head);
                });
            }
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(m_server.serverPort())
            .arg(QLatin1String(path));
    }
    QList<QByteArray> heads;

    static void reply(QTcpSocket *socket, int status, const QByteArray &body,
                      const QByteArray &extraHeaders = {})
    {
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " Status\r\nContent-Type: text/xml\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    Answer m_answer;
};

// Sends the header and then one byte every 100 ms, never finishing.
void trickle(QTcpSocket *socket)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
    timer->start(100);
}

} // namespace

class TestHttpTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fetchesThePage()
    {
        ScriptedServer server([](QTcpSocket *s, const QByteArray &) {
            ScriptedServer::reply(s, 200, "<e2servicelist/>");
        });
        HttpTransfer inet;
        const HttpResult result = inet.OpenURL(server.url("/web/getservices"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.body, QByteArray("<e2servicelist/>"));
        QVERIFY(server.heads.value(0).startsWith("GET /web/getservices HTTP/1.1"));
        QVERIFY(!inet.StillExecuting());
    }

    // A reader sees the page while it comes, always from its first byte, and the body is what
    // it saw and the rest; after a redirection it sees only the page redirected to.
    void pageSeenWhileItArrives_data()
    {
        QTest::addColumn<bool>("redirected");
        QTest::newRow("direct") << false;
        QTest::newRow("redirected") << true;
    }
    void pageSeenWhileItArrives()
    {
        QFETCH(bool, redirected);
        const QByteArray page = QByteArray("<e2servicelist>") + QByteArray(30000, 'x') +
                                QByteArray("</e2servicelist>");
        ScriptedServer server([&page](QTcpSocket *s, const QByteArray &head) {
            if (head.startsWith("GET /moved ")) {
                ScriptedServer::reply(s, 302, "moved away", "Location: /web/getservices\r\n");
                return;
            }
            // The page in three parts, a moment apart.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) +
                     "\r\n\r\n" + page.first(10000));
            for (int part = 1; part < 3; ++part)
                QTimer::singleShot(60 * part, s, [s, &page, part] {
                    s->write(page.sliced(10000 * part, part == 2 ? page.size() - 20000 : 10000));
                });
        });
        HttpTransfer inet;
        QList<QByteArray> seen;
        const HttpResult result =
            inet.OpenURL(server.url(redirected ? "/moved" : "/web/getservices"),
                         [&seen](QByteArrayView received) { seen << received.toByteArray(); });
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.body, page);
        // The pages asked for, in order. (Under a heavy load Qt's client at times sends the
        // request that is redirected twice on its connection; the reader still sees one page.)
        QStringList asked;
        for (const QByteArray &head : std::as_const(server.heads)) {
            const QString path = QString::fromLatin1(head.split(' ').value(1));
            if (asked.isEmpty() || asked.last() != path)
                asked << path;
        }
        const QStringList expectedPaths = redirected
                                              ? QStringList{"/moved", "/web/getservices"}
                                              : QStringList{"/web/getservices"};
        QCOMPARE(asked, expectedPaths);
        // Parts sent a moment apart can still come together on a busy machine.
        QVERIFY2(seen.size() >= 2, QByteArray::number(seen.size()).constData());
        QVERIFY(seen.first().size() < page.size()); // seen before the whole page was there
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QVERIFY(page.startsWith(seen.at(i)));
            QVERIFY(i == 0 || seen.at(i).size() > seen.at(i - 1).size());
        }
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
        QTest::newRow("unauthorized") << 401;
    }
    void failures()
    {
        QFETCH(int, status);
        ScriptedServer server([status](QTcpSocket *s, const QByteArray &) {
            ScriptedServer::reply(s, status, "error page");
        });
        HttpTransfer inet;
        const QString url =
            server.url("/web/getservices")
                .replace(QStringLiteral("http://"), QStringLiteral("http://root:Geheim7@"));
        bool errorPageRead = false;
        const HttpResult result =
            inet.OpenURL(url, [&](QByteArrayView) { errorPageRead = true; });
        QVERIFY(!errorPageRead); // a reader of the page never sees an error page
        QVERIFY(!result.ok);
        QVERIFY(result.body.isEmpty());
        // The reason names the status, and never the address with its password.
        QVERIFY2(result.error.startsWith(QStringLiteral("HTTP status %1").arg(status)),
                 qPrintable(result.error));
        QVERIFY(!result.error.contains(QStringLiteral("Geheim7")));
    }

    void refusedConnection()
    {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        HttpTransfer inet;
        QElapsedTimer clock;
        clock.start();
        const HttpResult result =
            inet.OpenURL(QStringLiteral("http://127.0.0.1:%1/pda").arg(closedPort));
        QVERIFY(!result.ok);
        QVERIFY(clock.elapsed() < 5000);
    }

    // The deadline covers the whole request: a server that keeps sending a byte now and then
    // is cut off just as one that sends nothing.
    void deadlineForTheWholeRequest_data()
    {
        QTest::addColumn<bool>("trickling");
        QTest::newRow("silent") << false;
        QTest::newRow("trickling") << true;
    }
    void deadlineForTheWholeRequest()
    {
        QFETCH(bool, trickling);
        ScriptedServer server([trickling](QTcpSocket *s, const QByteArray &) {
            if (trickling)
                trickle(s);
        });
        HttpTransfer inet;
        inet.setRequestTimeout(1);
        QElapsedTimer clock;
        clock.start();
        const HttpResult result = inet.OpenURL(server.url("/web/getcurrent"));
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!result.ok);
        QVERIFY(!result.cancelled);
        QVERIFY2(elapsed >= 950 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(!inet.StillExecuting());
    }

    void pageOverTheSizeCap_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced length") << true;
        QTest::newRow("no length, closed at the end") << false;
    }
    void pageOverTheSizeCap()
    {
        QFETCH(bool, announced);
        ScriptedServer server([announced](QTcpSocket *s, const QByteArray &) {
            const QByteArray body(5000, 'x');
            if (announced) {
                ScriptedServer::reply(s, 200, body);
            } else {
                s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            }
        });
        HttpTransfer inet;
        inet.setMaximumPageSize(1000);
        const HttpResult result = inet.OpenURL(server.url("/web/getservices"));
        QVERIFY(!result.ok);
        QVERIFY(result.body.isEmpty());
        inet.setMaximumPageSize(HttpTransfer::DefaultMaximumPageSize);
        QVERIFY(inet.OpenURL(server.url("/web/getservices")).ok);
    }

    // Cancel on one control ends its own request only; the other keeps waiting for its answer.
    void cancelEndsOnlyItsOwnRequest()
    {
        ScriptedServer server([](QTcpSocket *s, const QByteArray &head) {
            if (head.startsWith("GET /slow"))
                QTimer::singleShot(600, s, [s] { ScriptedServer::reply(s, 200, "slow page"); });
            // "/hang" never answers
        });
        HttpTransfer inet1, inet2;
        HttpResult second;
        bool stillExecutingWhileWaiting = false;
        QTimer::singleShot(100, &inet1, [&] {
            second = inet2.OpenURL(server.url("/slow")); // runs while inet1 waits
        });
        QTimer::singleShot(200, &inet1, [&] {
            stillExecutingWhileWaiting = inet1.StillExecuting();
            inet1.Cancel();
        });
        QElapsedTimer clock;
        clock.start();
        const HttpResult first = inet1.OpenURL(server.url("/hang"));
        QVERIFY(!first.ok);
        QVERIFY(first.cancelled);
        QVERIFY(stillExecutingWhileWaiting);
        QVERIFY2(second.ok, qPrintable(second.error));
        QCOMPARE(second.body, QByteArray("slow page"));
        QVERIFY(clock.elapsed() < 5000);
    }

    // A handler that runs while a request waits may use the same control: the waiting request
    // ends as cancelled, the new one gets its answer.
    void newRequestOnTheSameControlWhileOneWaits()
    {
        ScriptedServer server([](QTcpSocket *s, const QByteArray &head) {
            if (head.startsWith("GET /power"))
                ScriptedServer::reply(s, 200, "done");
        });
        HttpTransfer inet1;
        HttpResult power;
        QTimer::singleShot(100, &inet1, [&] {
            inet1.Cancel();
            power = inet1.OpenURL(server.url("/power"));
        });
        const HttpResult waiting = inet1.OpenURL(server.url("/hang"));
        QVERIFY(!waiting.ok);
        QVERIFY(waiting.cancelled);
        QVERIFY(power.ok);
        QCOMPARE(power.body, QByteArray("done"));
    }

    // Credentials in the address answer the receiver's Basic authentication, decoded.
    void basicAuthenticationFromTheAddress()
    {
        ScriptedServer server([](QTcpSocket *s, const QByteArray &head) {
            const QByteArray expected =
                "\r\nAuthorization: Basic " + QByteArray("root:p@ss:w/rd").toBase64();
            if (head.contains(expected))
                ScriptedServer::reply(s, 200, "welcome");
            else
                ScriptedServer::reply(s, 401, "who are you",
                                      "WWW-Authenticate: Basic realm=\"dreambox\"\r\n");
        });
        HttpTransfer inet;
        const QString url =
            server.url("/web/powerstate")
                .replace(QStringLiteral("http://"), QStringLiteral("http://root:p%40ss%3Aw%2Frd@"));
        const HttpResult result = inet.OpenURL(url);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.body, QByteArray("welcome"));

        HttpTransfer other;
        const QString wrong =
            server.url("/web/powerstate")
                .replace(QStringLiteral("http://"), QStringLiteral("http://root:nope@"));
        QVERIFY(!other.OpenURL(wrong).ok);
    }
};

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "test_http_transfer.moc"
