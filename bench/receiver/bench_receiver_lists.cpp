// Speed of the receiver lists (a benchmark, not a test).
//
//   bench_receiver_lists scaling
//       The page readers on Enigma2 and Enigma1 channel pages of 1,250 to 80,000 channels, as the
//       simulated receiver writes them: time per page and per byte, best of five.
//   bench_receiver_lists click CHANNELS RUNS
//       A bouquet of CHANNELS generated channels on the simulated receiver (its own process, as a
//       receiver is its own machine). Side by side, RUNS times each, alternating, each after a
//       pause that leaves the receiver idle: a plain HTTP fetch of the bouquet's page with Qt's
//       client in this process, the same with curl (a process per fetch, when it is installed),
//       and the window from the click on the bouquet to the filled, scrolled-to-the-end channel
//       list. Also the window's memory before and after.
#include "ReceiverBench.h"

#include "platform/MemoryRelease.h"

#include "receiver/E1Lists.h"
#include "receiver/E2Lists.h"
#include "receiver/PageText.h"
#include "receiversim/ReceiverSim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace bench;
using namespace receiversim;

namespace {

// Best of five, in milliseconds.
template <typename Work> double bestOfFive(Work work)
{
    double best = 1e100;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// The channel page of a generated bouquet, as the simulated receiver sends it.
QByteArray generatedPage(Firmware firmware, int channels)
{
    Scenario scenario;
    scenario.firmware = firmware;
    scenario.pdaMode = true;
    const QString reference = scenario.addGeneratedBouquet(channels);
    ReceiverSim sim(scenario);
    if (!sim.start(QHostAddress::LocalHost, Ports{0, 0, 0}))
        qFatal("simulator: %s", qPrintable(sim.errorString()));
    QNetworkAccessManager manager;
    const QString path = firmware == Firmware::Enigma2
                             ? QStringLiteral("/web/getservices?sRef=") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(reference))
                             : QStringLiteral("/?mode=zap&path=") + reference;
    return fetch(manager, QUrl(sim.webUrl().toString() + path, QUrl::TolerantMode));
}

int scaling()
{
    out(QStringLiteral("| page | channels | bytes | read ms | ns/byte | listed |"));
    out(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
    for (const Firmware firmware : {Firmware::Enigma2, Firmware::Enigma1}) {
        for (int channels = 1250; channels <= 80000; channels *= 2) {
            const QByteArray bytes = generatedPage(firmware, channels);
            qsizetype listed = 0;
            // Each reader as the window calls it: Enigma2 channels from the bytes as they came,
            // Enigma1 channels from the decoded page.
            const double ms = bestOfFive([&] {
                listed = firmware == Firmware::Enigma2
                             ? E2Lists::channels(bytes).names.size()
                             : E1Lists::channels(
                                   PageText::unescapeAmpersands(PageText::decodeUtf8(bytes)))
                                   .size();
            });
            out(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                    .arg(firmware == Firmware::Enigma2 ? QStringLiteral("Enigma2 channels")
                                                       : QStringLiteral("Enigma1 channels"))
                    .arg(channels)
                    .arg(bytes.size())
                    .arg(ms, 0, 'f', 2)
                    .arg(ms * 1e6 / double(bytes.size()), 0, 'f', 2)
                    .arg(listed));
        }
    }
    // A hostile page: no entry is closed, so every search for a closing tag runs to the end.
    for (int channels = 1250; channels <= 80000; channels *= 2) {
        QByteArray bytes = generatedPage(Firmware::Enigma2, channels);
        bytes.replace("</e2servicename>", "");
        bytes.replace("</e2servicereference>", "");
        qsizetype listed = 0;
        const double ms = bestOfFive([&] { listed = E2Lists::channels(bytes).names.size(); });
        out(QStringLiteral("| Enigma2 without closing tags | %1 | %2 | %3 | %4 | %5 |")
                .arg(channels)
                .arg(bytes.size())
                .arg(ms, 0, 'f', 2)
                .arg(ms * 1e6 / double(bytes.size()), 0, 'f', 2)
                .arg(listed));
    }
    return 0;
}

int click(int channels, int runs)
{
    const ReceiverProcess receiver(channels);
    WindowOnReceiver bench(receiver);
    Form1 *window = bench.window.get();
    QNetworkAccessManager plain;
    const QUrl pageUrl(QStringLiteral("http://") + receiver.address() +
                           QStringLiteral("/web/getservices?sRef=") +
                           QString::fromLatin1(QUrl::toPercentEncoding(receiver.bouquetReference())),
                       QUrl::TolerantMode);
    const QPoint where = bench.bouquetPoint;

    // curl, the plain HTTP client as users run it: a program of its own per fetch. Its own
    // account of the transfer (without starting the program) is kept as well.
    const QString curlProgram = QStandardPaths::findExecutable(QStringLiteral("curl"));
    auto fetchWithCurl = [&](double *ownMs) {
        QProcess curl;
        curl.start(curlProgram,
                   {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    QStringLiteral("-w"), QStringLiteral("%{time_total}"),
                    QString::fromLatin1(pageUrl.toEncoded())});
        if (!curl.waitForFinished() || curl.exitCode() != 0)
            qFatal("curl failed");
        *ownMs = curl.readAllStandardOutput().toDouble() * 1000;
    };

    const MemoryFigures before = memoryFigures();
    QList<double> fetchMs, curlMs, curlOwnMs, clickMs, fetchFaults, clickFaults;
    qsizetype pageBytes = 0;
    // Pages of memory the process touched for the first time (or again after giving them
    // back), each a trip into the kernel: what keeping less memory costs the next request.
    auto minorFaults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_minflt);
    };
    for (int run = 0; run < runs + 1; ++run) { // the first round warms up all of them
        // Each request finds the receiver idle, as a user's click does.
        QTest::qWait(50);
        QElapsedTimer clock;
        double faults = minorFaults();
        clock.start();
        pageBytes = fetch(plain, pageUrl).size();
        const double fetched = clock.nsecsElapsed() / 1e6;
        const double fetchFaulted = minorFaults() - faults;

        double curled = 0, curlOwn = 0;
        if (!curlProgram.isEmpty()) {
            QTest::qWait(50);
            clock.restart();
            fetchWithCurl(&curlOwn);
            curled = clock.nsecsElapsed() / 1e6;
        }

        QTest::qWait(50);
        faults = minorFaults();
        clock.restart();
        QTest::mouseClick(window->List2->viewport(), Qt::LeftButton, {}, where);
        window->List4->scrollToBottom();
        QCoreApplication::processEvents(); // lay out and paint the list where it now stands
        const double clicked = clock.nsecsElapsed() / 1e6;
        const double clickFaulted = minorFaults() - faults;
        if (window->List4->count() != channels)
            qFatal("the channel list holds %d entries", int(window->List4->count()));
        // The titles beside the channels follow the list with two requests of their own; the
        // next round's fetches wait for them, so that each finds the receiver idle.
        if (!QTest::qWaitFor([&] { return !window->List4->detailText(1).isEmpty(); }, 5000))
            qFatal("the titles beside the channels did not come");
        if (run > 0) {
            fetchMs << fetched;
            clickMs << clicked;
            fetchFaults << fetchFaulted;
            clickFaults << clickFaulted;
            curlMs << curled;
            curlOwnMs << curlOwn;
        }
    }
    // The window at rest: a moment after the titles it gives back the memory of reading them.
    QTest::qWait(2500);
    const MemoryFigures after = memoryFigures();

    out(QStringLiteral("channels: %1, page: %2 bytes, runs: %3")
            .arg(channels)
            .arg(pageBytes)
            .arg(runs));
    auto line = [](const QString &what, const QList<double> &ms) {
        out(QStringLiteral("%1 median %2 ms (min %3, max %4)")
                .arg(what, -44)
                .arg(median(ms), 0, 'f', 1)
                .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1));
    };
    line(QStringLiteral("plain HTTP fetch, Qt's client in-process:"), fetchMs);
    if (!curlProgram.isEmpty()) {
        line(QStringLiteral("plain HTTP fetch, curl (a process each):"), curlMs);
        line(QStringLiteral("  curl's own transfer time (time_total):"), curlOwnMs);
    }
    line(QStringLiteral("click to filled, scrolled list:"), clickMs);
    out(QStringLiteral("minor page faults (median): %1 per fetch, %2 per click")
            .arg(median(fetchFaults), 0, 'f', 0)
            .arg(median(clickFaults), 0, 'f', 0));
    // Each round's click against the fetches of the same round, so that the machine's speed,
    // which drifts over a run, counts the same on both sides; the median of those.
    auto pairedRatio = [&](const QList<double> &fetches) {
        QList<double> ratios;
        for (qsizetype i = 0; i < clickMs.size(); ++i)
            ratios << clickMs.at(i) / fetches.at(i);
        return median(ratios);
    };
    out(QStringLiteral("ratio to Qt's in-process fetch: %1 (medians), %2 (round by round)")
            .arg(median(clickMs) / median(fetchMs), 0, 'f', 2)
            .arg(pairedRatio(fetchMs), 0, 'f', 2));
    if (!curlProgram.isEmpty()) {
        out(QStringLiteral("ratio to curl: %1 (medians), %2 (round by round)")
                .arg(median(clickMs) / median(curlMs), 0, 'f', 2)
                .arg(pairedRatio(curlMs), 0, 'f', 2));
        out(QStringLiteral("ratio to curl's own transfer time: %1 (medians), %2 (round by round)")
                .arg(median(clickMs) / median(curlOwnMs), 0, 'f', 2)
                .arg(pairedRatio(curlOwnMs), 0, 'f', 2));
    }
    // Where the memory goes: what is in use, and what malloc keeps of what was freed (the
    // pages' high-water mark among it), before and after giving back what it can.
    out(QStringLiteral("window memory: %1 kB before the first click, %2 kB after %3 clicks (%4 "
                       "bytes per channel)")
            .arg(before.resident)
            .arg(after.resident)
            .arg(runs + 1)
            .arg(double(after.resident - before.resident) * 1024 / channels, 0, 'f', 0));
    out(QStringLiteral("| memory | | kB before | kB after | bytes per channel |"));
    out(QStringLiteral("|---|---|---:|---:|---:|"));
    reportMemory(QStringLiteral("after the rounds"), before, after, channels);
    QElapsedTimer trimClock;
    trimClock.start();
    malloc_trim(0);
    const double trimMs = trimClock.nsecsElapsed() / 1e6;
    reportMemory(QStringLiteral("after malloc_trim(0)"), before, memoryFigures(), channels);
    out(QStringLiteral("malloc_trim(0) here took %1 ms").arg(trimMs, 0, 'f', 2));
    bench.window.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    MemoryRelease::useOneHeap(); // as the program's main does
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("scaling"))
        return scaling();
    if (arguments.value(0) == QLatin1String("click"))
        return click(arguments.value(1, QStringLiteral("10000")).toInt(),
                     arguments.value(2, QStringLiteral("15")).toInt());
    std::fprintf(stderr, "usage: bench_receiver_lists scaling | click CHANNELS RUNS\n");
    return 1;
}
