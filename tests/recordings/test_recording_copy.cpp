// The copy of a recording against the simulated receiver, where the window tests do not reach:
// a file that takes the name during the copy, a receiver that refuses the file or keeps
// breaking off without sending anything, a receiver that is not there.
#include "receiversim/ReceiverSim.h"
#include "recordings/CopyTarget.h"
#include "recordings/RecordingCopy.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace receiversim;

namespace {

const QString Path = QStringLiteral("/media/hdd/movie/copy test.ts");
constexpr qint64 Size = 2'000'000;

// This program's receivers: 127.0.23.x.
std::unique_ptr<ReceiverSim> startSimulator()
{
    Scenario s = Scenario::exampleEnigma2();
    Recording r;
    r.fileName = Path;
    r.title = QStringLiteral("Copy test");
    r.size = Size;
    s.recordings = {r};
    for (int host = 1; host < 60; ++host) {
        auto sim = std::make_unique<ReceiverSim>(s);
        if (sim->start(QHostAddress(QStringLiteral("127.0.23.%1").arg(host)), Ports{0, 0, 0, 0, 0}))
            return sim;
    }
    return nullptr;
}

QUrl fileUrl(const ReceiverSim &sim)
{
    return QUrl(sim.webUrl(QStringLiteral("/file?file=") +
                           QString::fromLatin1(QUrl::toPercentEncoding(Path)))
                    .toString(),
                QUrl::TolerantMode);
}

struct Outcome
{
    bool ok = false;
    QString text;
};

// Runs a started copy to its end.
Outcome waitForEnd(RecordingCopy &copy)
{
    Outcome outcome;
    QSignalSpy finished(&copy, &RecordingCopy::finished);
    if (copy.isRunning() && !finished.wait(30000))
        return {false, QStringLiteral("<no end>")};
    outcome.ok = finished.first().at(0).toBool();
    outcome.text = finished.first().at(1).toString();
    return outcome;
}

QStringList files(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestRecordingCopy : public QObject
{
    Q_OBJECT

private slots:
    void aFileThatTakesTheNameMeanwhile_keepsIt()
    {
        auto sim = startSimulator();
        QVERIFY(sim);
        // Held back a moment, so that another program can write the name first.
        sim->addFault(Fault::delay(Service::Web, QStringLiteral("/file"), 300));
        QTemporaryDir dir;
        const QString target = CopyTarget::freePath(dir.path(), QStringLiteral("a.ts"));
        RecordingCopy copy;
        QString error;
        QVERIFY2(copy.start(fileUrl(*sim), target, Size, &error), qPrintable(error));
        {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("other");
        }
        const Outcome end = waitForEnd(copy);
        QVERIFY2(end.ok, qPrintable(end.text));
        QCOMPARE(end.text, QDir(dir.path()).filePath(QStringLiteral("a (2).ts")));
        QCOMPARE(files(dir), QStringList({QStringLiteral("a (2).ts"), QStringLiteral("a.ts")}));
        QFile other(target);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("other"));
    }

    // A partial file of that name is someone else's too.
    void aPartialFileInTheWay_refusesToStart()
    {
        QTemporaryDir dir;
        QFile part(dir.filePath(QStringLiteral("a.ts.part")));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write("theirs");
        part.close();
        RecordingCopy copy;
        QString error;
        QVERIFY(!copy.start(QUrl(QStringLiteral("http://127.0.23.250:9/x")),
                            dir.filePath(QStringLiteral("a.ts")), -1, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!copy.isRunning());
        QVERIFY(part.open(QIODevice::ReadOnly));
        QCOMPARE(part.readAll(), QByteArray("theirs"));
    }

    void failures_removeThePartialFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("why");
        QTest::newRow("not found") << "404"
                                   << "HTTP status 404 Not Found";
        QTest::newRow("breaks off before the first byte every time")
            << "nothing"
            << "the receiver stopped sending after 0 of 2000000 bytes";
        QTest::newRow("no receiver") << "refuse"
                                     << "the receiver stopped sending after 0 of";
    }
    void failures_removeThePartialFile()
    {
        QFETCH(QString, fault);
        QFETCH(QString, why);
        auto sim = startSimulator();
        QVERIFY(sim);
        if (fault == QLatin1String("404"))
            sim->addFault(Fault::httpError(Service::Web, QStringLiteral("/file"), 404));
        else if (fault == QLatin1String("nothing"))
            sim->addFault(Fault::truncate(Service::Web, QStringLiteral("/file"), 0));
        const QUrl url = fileUrl(*sim);
        if (fault == QLatin1String("refuse"))
            sim->stop();
        QTemporaryDir dir;
        RecordingCopy copy;
        QString error;
        QVERIFY2(copy.start(url, dir.filePath(QStringLiteral("a.ts")), Size, &error),
                 qPrintable(error));
        const Outcome end = waitForEnd(copy);
        QVERIFY(!end.ok);
        QVERIFY2(end.text.startsWith(why), qPrintable(end.text));
        QCOMPARE(files(dir), QStringList());
        // Given up after its attempts (Qt's client may send a request once more by itself when
        // a connection closes before any byte of the body).
        if (fault == QLatin1String("nothing")) {
            const int asked = sim->requestCount(Service::Web, QStringLiteral("/file"));
            QVERIFY2(asked >= RecordingCopy::MaxAttemptsWithoutProgress &&
                         asked <= 2 * RecordingCopy::MaxAttemptsWithoutProgress,
                     qPrintable(QString::number(asked)));
        }
    }

    // A broken connection, each time a little further: every attempt asks for the rest.
    void breaksOffRepeatedly_eachAttemptGoesOn()
    {
        auto sim = startSimulator();
        QVERIFY(sim);
        sim->addFault(Fault::truncate(Service::Web, QStringLiteral("/file"), 300'000));
        QTemporaryDir dir;
        RecordingCopy copy;
        QSignalSpy resumed(&copy, &RecordingCopy::resuming);
        QString error;
        QVERIFY(copy.start(fileUrl(*sim), dir.filePath(QStringLiteral("a.ts")), Size, &error));
        const Outcome end = waitForEnd(copy);
        QVERIFY2(end.ok, qPrintable(end.text));
        QCOMPARE(resumed.size(), 6); // 7 pieces of 300,000 bytes, the last one shorter
        QCOMPARE(resumed.last().at(0).toLongLong(), 1'800'000);
        QFile file(end.text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == sim->recordingData(Path));
        QCOMPARE(copy.progress().bytes, Size);
    }
};

QTEST_MAIN(TestRecordingCopy)
#include "test_recording_copy.moc"
